<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="Lists" type="DropSite">
			<id>3002</id>
			<Property name="widget">
				<label>
					<x>20</x>
					<y>100</y>
					<width>200</width>
					<height>20</height>
					<z>1</z>
					<text>Title</text>
				</label>
				<dropsite>
					<id>0</id>
					<x>20</x>
					<y>120</y>
					<width>200</width>
					<height>60</height>
					<z>1</z>
					<type>DropList</type>
					<title>&lt;b&gt;x&lt;/b&gt;</title>
					<scale>1.5</scale>
				</dropsite>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
