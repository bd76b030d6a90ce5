<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="Wall" type="Image">
			<id>4001</id>
			<Property name="widget">
				<image>
					<x>0</x>
					<y>0</y>
					<width>120</width>
					<height>30</height>
					<z>0</z>
					<path>@PICTURE@</path>
					<backgroundFillMode>1</backgroundFillMode>
				</image>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="Box" type="Frame">
			<id>4002</id>
			<Property name="widget">
				<frame>
					<x>20</x>
					<y>20</y>
					<width>200</width>
					<height>300</height>
					<z>1</z>
					<fieldcolor>#ff8080ff</fieldcolor>
					<bordercolor>#ff000000</bordercolor>
				</frame>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
