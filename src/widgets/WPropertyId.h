#pragma once

#include <QtGlobal>

// The numbers through which property panels and the property-edit command
// read and write widget properties. The high byte groups them by family.
using PropertyId = quint32;

namespace PropertyIds {
enum : PropertyId {
    // common
    X = 0x4001,
    Y = 0x4002,
    Width = 0x4003,
    Height = 0x4004,
    LabelText = 0x4005,
    BorderOn = 0x4006,
    OnText = 0x4007,
    OffText = 0x4008,
    // text
    Alignment = 0x4100,
    TextScale = 0x4101,
    TextColor = 0x4102,
    // range
    Minimum = 0x4200,
    Maximum = 0x4201,
    Units = 0x4202,
    KnobColor = 0x4203,
    Rotation = 0x4204,
    // buttons
    DisplayMode = 0x4300,
    OnImage = 0x4301,
    OffImage = 0x4302,
    ChannelSelectable = 0x4303,
    Channel = 0x4304,
    ToggleOffered = 0x4305,
    PulseOffered = 0x4306,
    ButtonType = 0x4307,
    CurrentTab = 0x4308,
    ChannelCount = 0x4309,
    OnOffOffered = 0x430a,
    ButtonAction = 0x430b,
    ImageSet = 0x430c,
    PartialImage = 0x430d,
    PartialText = 0x430e,
    // images
    ImagePath = 0x4400,
    BackgroundFillMode = 0x4401,
    Opacity = 0x4402,
    MaxCachedWidth = 0x4403,
    // links
    ButtonMode = 0x4500,
    TargetPanelPath = 0x4501,
    // shapes
    FillColor = 0x4600,
    BorderWidth = 0x4602,
    BorderColor = 0x4603,
    // dialer
    DialerType = 0x4800,
    PrimaryColor = 0x4801,
    Red = 0x4802,
    Green = 0x4803,
    Blue = 0x4804,
    AlwaysShowCallEnd = 0x4805,
    // room-combination texts
    Separator = 0x4900,
    SideMargins = 0x4901,
    // room tiles
    SelectedOpacity = 0x4a00,
    UnselectedOpacity = 0x4a01,
    ShowSelected = 0x4a02,
    // level buttons
    Circular = 0x4b00,
    // meters
    MarkerOn = 0x4c00,
    MarkerLevel = 0x4c01,
    PollRate = 0x4c02,
};
} // namespace PropertyIds
