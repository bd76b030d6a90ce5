<?xml version="1.0" encoding="UTF-8"?>
<QVX>
	<Controls>
		<Control name="L1" type="Label">
			<id>4001</id>
			<Property name="widget">
				<label>
					<x>0</x>
					<y>0</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L1</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L2" type="Label">
			<id>4002</id>
			<Property name="widget">
				<label>
					<x>35</x>
					<y>0</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L2</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L3" type="Label">
			<id>4003</id>
			<Property name="widget">
				<label>
					<x>70</x>
					<y>0</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L3</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L4" type="Label">
			<id>4004</id>
			<Property name="widget">
				<label>
					<x>105</x>
					<y>0</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L4</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L5" type="Label">
			<id>4005</id>
			<Property name="widget">
				<label>
					<x>0</x>
					<y>15</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L5</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L6" type="Label">
			<id>4006</id>
			<Property name="widget">
				<label>
					<x>35</x>
					<y>15</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L6</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L7" type="Label">
			<id>4007</id>
			<Property name="widget">
				<label>
					<x>70</x>
					<y>15</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L7</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L8" type="Label">
			<id>4008</id>
			<Property name="widget">
				<label>
					<x>105</x>
					<y>15</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L8</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L9" type="Label">
			<id>4009</id>
			<Property name="widget">
				<label>
					<x>0</x>
					<y>30</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L9</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L10" type="Label">
			<id>4010</id>
			<Property name="widget">
				<label>
					<x>35</x>
					<y>30</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L10</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L11" type="Label">
			<id>4011</id>
			<Property name="widget">
				<label>
					<x>70</x>
					<y>30</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L11</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L12" type="Label">
			<id>4012</id>
			<Property name="widget">
				<label>
					<x>105</x>
					<y>30</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L12</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L13" type="Label">
			<id>4013</id>
			<Property name="widget">
				<label>
					<x>0</x>
					<y>45</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L13</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L14" type="Label">
			<id>4014</id>
			<Property name="widget">
				<label>
					<x>35</x>
					<y>45</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L14</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L15" type="Label">
			<id>4015</id>
			<Property name="widget">
				<label>
					<x>70</x>
					<y>45</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L15</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L16" type="Label">
			<id>4016</id>
			<Property name="widget">
				<label>
					<x>105</x>
					<y>45</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L16</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L17" type="Label">
			<id>4017</id>
			<Property name="widget">
				<label>
					<x>0</x>
					<y>60</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L17</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L18" type="Label">
			<id>4018</id>
			<Property name="widget">
				<label>
					<x>35</x>
					<y>60</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L18</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L19" type="Label">
			<id>4019</id>
			<Property name="widget">
				<label>
					<x>70</x>
					<y>60</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L19</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
		<Control name="L20" type="Label">
			<id>4020</id>
			<Property name="widget">
				<label>
					<x>105</x>
					<y>60</y>
					<width>30</width>
					<height>12</height>
					<z>1</z>
					<text>L20</text>
				</label>
			</Property>
			<Property name="attributes">
			</Property>
		</Control>
	</Controls>
</QVX>
