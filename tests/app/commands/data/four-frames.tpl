<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="A" type="Frame">
			<id>3001</id>
			<Property name="widget">
				<frame>
					<x>10</x>
					<y>10</y>
					<width>60</width>
					<height>40</height>
					<z>1</z>
					<fieldcolor>#ffff0000</fieldcolor>
					<bordercolor>#ffff0000</bordercolor>
					<borderwidth>1</borderwidth>
					<hasBorder>1</hasBorder>
				</frame>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="B" type="Frame">
			<id>3002</id>
			<Property name="widget">
				<frame>
					<x>30</x>
					<y>30</y>
					<width>60</width>
					<height>40</height>
					<z>1</z>
					<fieldcolor>#ff00ff00</fieldcolor>
					<bordercolor>#ff00ff00</bordercolor>
					<borderwidth>1</borderwidth>
					<hasBorder>1</hasBorder>
				</frame>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="C" type="Frame">
			<id>3003</id>
			<Property name="widget">
				<frame>
					<x>50</x>
					<y>50</y>
					<width>60</width>
					<height>40</height>
					<z>1</z>
					<fieldcolor>#ff0000ff</fieldcolor>
					<bordercolor>#ff0000ff</bordercolor>
					<borderwidth>1</borderwidth>
					<hasBorder>1</hasBorder>
				</frame>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="D" type="Frame">
			<id>3004</id>
			<Property name="widget">
				<frame>
					<x>70</x>
					<y>70</y>
					<width>60</width>
					<height>40</height>
					<z>1</z>
					<fieldcolor>#ffffff00</fieldcolor>
					<bordercolor>#ffffff00</bordercolor>
					<borderwidth>1</borderwidth>
					<hasBorder>1</hasBorder>
				</frame>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
