<?xml version="1.0" encoding="UTF-8"?>
<QVX>
<Controls>
<Control name="Line" type="Dialer">
<block>PSTN 1</block>
<connection>Chassis|||1</connection>
<id>4001</id>
<Property name="widget">
<dialer>
<x>10</x><y>10</y><width>120</width><height>200</height><z>1</z>
<primaryColor>black</primaryColor>
<secondaryColorRed>128</secondaryColorRed>
<secondaryColorGreen>128</secondaryColorGreen>
<secondaryColorBlue>128</secondaryColorBlue>
<alwaysShowCallAndEnd>0</alwaysShowCallAndEnd>
</dialer>
</Property>
<Property name="attributes">
<range>
<index2>1</index2><struct>8</struct><minLimit>0</minLimit><maxLimit>1</maxLimit>
<minimum>0</minimum><maximum>1</maximum><step>1</step><units>0</units>
<format>s</format><transform>text</transform><callType>PSTN</callType>
</range>
</Property>
</Control>
<Control name="Voice" type="Dialer">
<block>VoIP 1</block>
<connection>Chassis|||1</connection>
<id>4002</id>
<Property name="widget">
<dialer>
<x>150</x><y>10</y><width>120</width><height>200</height><z>1</z>
<primaryColor>black</primaryColor>
<secondaryColorRed>128</secondaryColorRed>
<secondaryColorGreen>128</secondaryColorGreen>
<secondaryColorBlue>128</secondaryColorBlue>
<alwaysShowCallAndEnd>0</alwaysShowCallAndEnd>
</dialer>
</Property>
<Property name="attributes">
<range>
<index2>1</index2><struct>8</struct><minLimit>0</minLimit><maxLimit>1</maxLimit>
<minimum>0</minimum><maximum>1</maximum><step>1</step><units>0</units>
<format>s</format><transform>text</transform><callType>VoIP</callType>
</range>
</Property>
</Control>
<Control name="Lower" type="Dialer">
<block>pstn 1</block>
<connection>Chassis|||1</connection>
<id>4003</id>
<Property name="widget">
<dialer>
<x>290</x><y>10</y><width>120</width><height>200</height><z>1</z>
<primaryColor>black</primaryColor>
<secondaryColorRed>128</secondaryColorRed>
<secondaryColorGreen>128</secondaryColorGreen>
<secondaryColorBlue>128</secondaryColorBlue>
<alwaysShowCallAndEnd>0</alwaysShowCallAndEnd>
</dialer>
</Property>
<Property name="attributes">
<range>
<index2>1</index2><struct>8</struct><minLimit>0</minLimit><maxLimit>1</maxLimit>
<minimum>0</minimum><maximum>1</maximum><step>1</step><units>0</units>
<format>s</format><transform>text</transform><callType>PSTN</callType>
</range>
</Property>
</Control>
</Controls>
</QVX>
