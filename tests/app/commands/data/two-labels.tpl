<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="A" type="Label">
			<id>2001</id>
			<Property name="widget">
				<label>
					<x>0</x>
					<y>0</y>
					<width>40</width>
					<height>30</height>
					<z>1</z>
					<xfract>0</xfract>
					<yfract>0</yfract>
					<widthfract>1</widthfract>
					<heightfract>1</heightfract>
					<text>A</text>
					<align>CENTER</align>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="B" type="Label">
			<id>2002</id>
			<Property name="widget">
				<label>
					<x>0</x>
					<y>60</y>
					<width>40</width>
					<height>30</height>
					<z>1</z>
					<xfract>0</xfract>
					<yfract>0</yfract>
					<widthfract>1</widthfract>
					<heightfract>1</heightfract>
					<text>B</text>
					<align>CENTER</align>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
