<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="Only" type="Label">
			<id>1</id>
			<Property name="widget">
				<label>
					<x>4</x>
					<y>4</y>
					<width>50</width>
					<height>20</height>
					<text>Only</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
