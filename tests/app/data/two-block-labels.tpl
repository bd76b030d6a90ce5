<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="Lectern" type="Label">
			<block>Lectern Gain</block>
			<connection>Chassis|||1</connection>
			<id>3001</id>
			<Property name="widget">
				<label>
					<x>4</x>
					<y>10</y>
					<width>50</width>
					<height>20</height>
					<z>1</z>
					<text>Lectern Gain</text>
					<align>left</align>
					<color>#000000</color>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="Hall" type="Label">
			<block>Hall Gain</block>
			<connection>Chassis|||2</connection>
			<id>3002</id>
			<Property name="widget">
				<label>
					<x>4</x>
					<y>60</y>
					<width>50</width>
					<height>20</height>
					<z>2</z>
					<text>Hall Gain</text>
					<align>left</align>
					<color>#0000ff</color>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
