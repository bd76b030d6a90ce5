<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="Link" type="TextLink">
			<id>4001</id>
			<Property name="widget">
				<textlink>
					<x>10</x>
					<y>10</y>
					<width>80</width>
					<height>30</height>
					<z>1</z>
					<paramidx>2</paramidx>
					<title>Day</title>
					<hasBorder>1</hasBorder>
				</textlink>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="Go" type="CmdButton">
			<id>4002</id>
			<Property name="widget">
				<cmdbutton>
					<x>10</x>
					<y>60</y>
					<width>80</width>
					<height>30</height>
					<z>1</z>
					<title>Go</title>
					<hasBorder>0</hasBorder>
					<command>recall</command>
				</cmdbutton>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="List" type="DropList">
			<id>4003</id>
			<Property name="widget">
				<droplist>
					<x>10</x>
					<y>110</y>
					<width>160</width>
					<height>30</height>
					<z>1</z>
					<msg>a,b</msg>
					<align>left</align>
				</droplist>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
