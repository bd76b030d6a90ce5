<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="R" type="Region">
			<id>3001</id>
			<Property name="widget">
				<region>
					<x>100</x>
					<y>100</y>
					<width>120</width>
					<height>120</height>
					<z>1</z>
					<fieldcolor>#ff2060c0</fieldcolor>
					<bordercolor>#ff808080</bordercolor>
					<borderwidth>1</borderwidth>
					<polygon>0,0 120,0 120,60 60,60 60,120 0,120 </polygon>
				</region>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
