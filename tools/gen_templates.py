#!/usr/bin/env python3
"""Writes the control templates, module lists and model lists compiled in
under ":/data/" (src/resources/data), and the table of their device
bindings (docs/control-templates.md).

Run from anywhere:  python3 tools/gen_templates.py
The output is committed; the application compiles the files, not this script.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "src", "resources", "data")
DOC = os.path.join(ROOT, "docs", "control-templates.md")
CRLF = "\r\n"

# Every binding chosen below, per template, for the document.
BINDINGS = {}


# ---------------------------------------------------------------- XML pieces

def esc(text):
    return (str(text).replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;"))


def num(value):
    """Numbers as the panel writer prints them: no trailing zeros."""
    if isinstance(value, float):
        text = ("%.6g" % value)
        return text
    return str(value)


def widget(key, props):
    """One widget element: key and a list of (name, value) children."""
    return (key, [(n, v) for n, v in props if v is not None])


def geom(x, y, w, h, z=1, fract=None, wid=None, link=None):
    out = []
    if wid:
        out.append(("id", wid))
    if link:
        out.append(("link", link))
    out += [("x", x), ("y", y), ("width", w), ("height", h), ("z", z)]
    if fract:
        out += [("xfract", fract[0]), ("yfract", fract[1]),
                ("widthfract", fract[2]), ("heightfract", fract[3])]
    return out


class Control:
    def __init__(self, name, ctype, widgets, kind=None, attrs=None,
                 param=True, pre=None):
        self.name = name
        self.type = ctype
        self.widgets = widgets          # list of (key, [(name, value)])
        self.kind = kind                # "list", "range" or None
        self.attrs = attrs or []        # list of (name, value)
        self.param = param              # offered in the palette
        self.pre = pre or []            # elements before the properties


def render(controls):
    t = "\t"
    lines = ['<?xml version="1.0" encoding="Windows-1252"?>', "<QVX>",
             t + "<Parameters>"]
    for c in controls:
        if not c.param:
            continue
        lines += [t * 2 + "<parameter>",
                  t * 3 + "<text>%s</text>" % esc(c.name),
                  t * 3 + "<type>%s</type>" % esc(c.type),
                  t * 2 + "</parameter>"]
    lines += [t + "</Parameters>", t + "<Controls>"]
    for c in controls:
        lines.append(t * 2 + '<Control name="%s" type="%s">'
                     % (esc(c.name), esc(c.type)))
        for n, v in c.pre:
            lines.append(t * 3 + "<%s>%s</%s>" % (n, esc(v), n))
        lines.append(t * 3 + '<Property name="widget">')
        for key, props in c.widgets:
            lines.append(t * 4 + "<%s>" % key)
            for n, v in props:
                text = v if n == "separator" else esc(num(v))
                lines.append(t * 5 + "<%s>%s</%s>" % (n, text, n))
            lines.append(t * 4 + "</%s>" % key)
        lines.append(t * 3 + "</Property>")
        lines.append(t * 3 + '<Property name="attributes">')
        if c.kind:
            lines.append(t * 4 + "<%s>" % c.kind)
            for n, v in c.attrs:
                lines.append(t * 5 + "<%s>%s</%s>" % (n, esc(num(v)), n))
            lines.append(t * 4 + "</%s>" % c.kind)
        lines.append(t * 3 + "</Property>")
        lines.append(t * 2 + "</Control>")
    lines += [t + "</Controls>", "</QVX>", ""]
    return CRLF.join(lines)


def write(folder, name, content):
    path = os.path.join(DATA, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = content.encode("ascii")
    with open(path, "wb") as f:
        f.write(data)


def template(folder, name, controls):
    write(folder, name, render(controls))
    BINDINGS[(folder, name)] = controls


# ----------------------------------------------------------- binding blocks

def list_attrs(index1=None, index2=None, struct=0, set_=None, fmt="s",
               transform="chrL", channel_label=None, do_not_poll=False,
               action=None):
    a = []
    if index1:
        a.append(("index1", index1))
    if index2:
        a.append(("index2", index2))
    if struct:
        a.append(("struct", struct))
    if set_:
        a.append(("set", set_))
    a.append(("format", fmt))
    a.append(("transform", transform))
    if channel_label:
        a.append(("channelLabel", channel_label))
    if do_not_poll:
        a.append(("doNotPoll", 1))
    if action:
        a.append(("action", action))
    return a


def range_attrs(index1=None, index2=None, struct=0, lo=-60, hi=12, step=0.5,
                units="pct", fmt="nn.n", transform="strV", lo_limit=None,
                hi_limit=None, channel_label=None, card_pin=None,
                call_type=None):
    a = []
    if index1:
        a.append(("index1", index1))
    if index2:
        a.append(("index2", index2))
    if struct:
        a.append(("struct", struct))
    a += [("minLimit", lo if lo_limit is None else lo_limit),
          ("maxLimit", hi if hi_limit is None else hi_limit),
          ("minimum", lo), ("maximum", hi), ("step", step),
          ("units", units), ("format", fmt), ("transform", transform)]
    if channel_label:
        a.append(("channelLabel", channel_label))
    if card_pin is not None:
        a.append(("cardPin", card_pin))
    if call_type:
        a.append(("callType", call_type))
    return a


LEVEL = dict(lo=-60, hi=12, step=0.5, units="pct", fmt="nn.n",
             transform="strV")
METER = dict(lo=-60, hi=0, step=1, units="dB", fmt="nn", transform="grpV")


# ------------------------------------------------------------ control kinds

CLEAR = "#00000000"


def frame_widget(w, h):
    return widget("frame", geom(0, 0, w, h, z=0) + [
        ("shape", "panel"), ("shadow", "raised"), ("fieldcolor", CLEAR),
        ("bordercolor", CLEAR), ("hasBorder", 0)])


def slider(name, label, attrs, param=True):
    """Frame, fader, value text and caption; fader and text link each other."""
    w, h = 80, 300
    widgets = [
        frame_widget(w, h),
        widget("slider", geom(20, 48, 40, 240, fract=(0.25, 0.16, 0.5, 0.8),
                              wid=1, link=2) + [("orient", "vertical")]),
        widget("textedit", geom(8, 24, 64, 24, fract=(0.1, 0.08, 0.8, 0.08),
                                wid=2, link=1)),
        widget("label", geom(0, 0, 80, 24, fract=(0, 0, 1, 0.08)) + [
            ("text", label), ("align", "center"), ("autosize", "true"),
            ("select", "false")]),
    ]
    return Control(name, "Slider", widgets, "range", attrs, param)


def level_button(name, label, attrs, param=True):
    widgets = [
        frame_widget(80, 160),
        widget("levelbutton", geom(0, 0, 80, 160, fract=(0, 0, 1, 1), wid=1)
               + [("text", label), ("hasBorder", 0),
                  ("isCircularEnabled", 0)]),
    ]
    return Control(name, "LevelButton", widgets, "range", attrs, param)


def level(variant, name, label, attrs):
    return (level_button if variant else slider)(name, label, attrs)


def button(name, attrs, action="alternating", target="mute", ontext=None,
           offtext=None, images=None, channel=None, index1_for_query=None,
           param=True, w=80, h=40):
    props = geom(0, 0, w, h)
    if ontext is not None:
        props += [("ontext", ontext), ("offtext", offtext)]
    if images:
        props += [("onimage", images[0]), ("offimage", images[1])]
        if len(images) > 2:
            props.append(("partialImage", images[2]))
        props.append(("imagesize", 0.8))
    props += [("hasBorder", 1), ("action", action)]
    if target != "mute":   # the button's default target
        props.append(("buttonType", target))
    if channel is not None:
        props.append(("channel", channel))
    if index1_for_query is not None:
        props.append(("index1ForQuery", index1_for_query))
    return Control(name, "Button", [widget("button", props)], "list", attrs,
                   param)


def mute(name, attrs, param=True):
    return button(name, attrs, images=("mute_on", "mute_off"), param=param)


def meter(name, text, attrs, index_offset=0, kind="range", param=True):
    props = geom(0, 0, 60, 320, fract=(0, 0, 1, 1)) + [
        ("text", text), ("unitsText", "dB"), ("minimum", -60),
        ("maximum", 0), ("colorBreakValue1", -20), ("colorBreakValue2", -6)]
    if index_offset:
        props.append(("indexOffset", index_offset))
    return Control(name, "Meter", [widget("meter", props)], kind, attrs,
                   param)


def meter_image(name, text, attrs, index_offset=0, param=True):
    props = geom(0, 0, 80, 100) + [
        ("text", text), ("minimum", -60), ("maximum", 0),
        ("colorBreakValue1", -20), ("colorBreakValue2", -6)]
    if index_offset:
        props.append(("indexOffset", index_offset))
    return Control(name, "MeterImage", [widget("meterimage", props)],
                   "range", attrs, param)


def a_meter(variant, name, text, attrs, index_offset=0):
    """The bar meter, or in the variant file the image meter whose name has
    "MeterImage" for every "Meter"."""
    if variant:
        return meter_image(name.replace("Meter", "MeterImage"), text, attrs,
                           index_offset)
    return meter(name, text, attrs, index_offset)


def drop_list(name, source, kind, attrs, param=True):
    props = geom(0, 0, 200, 40, fract=(0, 0, 1, 1), wid=1) + source + [
        ("hasBorder", 1), ("align", "left")]
    return Control(name, "DropList", [widget("droplist", props)], kind,
                   attrs, param)


def dialer(call_type):
    widgets = [
        widget("bounds", geom(0, 0, 240, 400, z=0)),
        widget("dialer", geom(0, 0, 240, 400, fract=(0, 0, 1, 1), wid=1) + [
            ("primaryColor", "black"), ("secondaryColorRed", 128),
            ("secondaryColorGreen", 128), ("secondaryColorBlue", 128),
            ("alwaysShowCallAndEnd", 0)]),
    ]
    attrs = [("index2", 1), ("struct", 8), ("minLimit", 0), ("maxLimit", 1),
             ("minimum", 0), ("maximum", 1), ("step", 1), ("units", "0"),
             ("format", "s"), ("transform", "text"), ("callType", call_type)]
    return Control("Dialer", "Dialer", widgets, "range", attrs)


def label_control(name, text, w=150, h=30, auto_key="autosize"):
    props = geom(0, 0, w, h, fract=(0, 0, 1, 1)) + [
        ("text", text), ("align", "center"), (auto_key, "true"),
        ("select", "false")]
    return Control(name, "Label", [widget("label", props)])


# ------------------------------------------------------------ NVA templates

def gain(variant):
    return [level(variant, "Level", "*LABEL*", range_attrs(index1=1, **LEVEL)),
            mute("Mute", list_attrs(index1=2, set_="F,O,T"))]


def selector(maximum):
    attrs = range_attrs(index1=1, lo=1, hi=maximum, step=1, units="0",
                        fmt="nn", transform="bin8")
    return [drop_list("List", [("item", "ItemList")], "range", attrs)]


def amm():
    out = [button("All Mute", list_attrs(index1=1, set_="F,O,T"),
                  ontext="UNMUTE ALL", offtext="MUTE ALL")]
    for n in range(1, 33):
        out.append(button("Mic %d Mute" % n,
                          list_attrs(index1=2, index2=n, struct=2,
                                     set_="F,O,T"),
                          ontext="Mic %d UNMUTE" % n,
                          offtext="Mic %d MUTE" % n))
    return out


def router(variant):
    out = []
    first = [("Program", "Program Level", "Program Mute"),
             ("Non-Mic Mix", "Non-Mic Mix Level", "Non-Mic Mix Mute"),
             ("Mic Mix", "Mic Mix Level", "Mic Mix Mute"),
             ("Master", "Master Volume", "Master Mute"),
             ("Pre-AEC Mic Mix", "Pre-AEC Mic Mix Level",
              "Pre-AEC Mic Mix Mute")]
    pairs = [(t, lv, mu) for t, lv, mu in first]
    pairs += [("Far End %d" % n, "Far End %d Level" % n,
               "Far End %d Mute" % n) for n in range(1, 9)]
    index = 1
    for text, lv, mu in pairs:
        out.append(level(variant, lv, "*LABEL* " + text,
                         range_attrs(index1=index, **LEVEL)))
        out.append(mute(mu, list_attrs(index1=index + 1, set_="F,O,T")))
        index += 2
    return out


def old_router(variant):
    """The older form, kept for panels made with it; nothing looks it up."""
    out = []
    pairs = [("Program", "Program Level", "Program Mute"),
             ("Non-Mic Mix", "Non-Mic Mix Level", "Non-Mic Mix Mute"),
             ("Mic Mix", "Mic Mix Level", "Mic Mix Mute"),
             ("Master", "Master Volume", "Master Mute")]
    pairs += [("Phone%d" % n, "Phone%d Level" % n, "Phone%d Mute" % n)
              for n in range(1, 9)]
    index = 1
    for text, lv, mu in pairs:
        out.append(level(variant, lv, "*LABEL* " + text,
                         range_attrs(index1=index, **LEVEL)))
        out.append(mute(mu, list_attrs(index1=index + 1, set_="F,O,T")))
        index += 2
    out[0].pre = [("block", "SITE0")]
    return out


def room_combiner(variant, source_by_label_list):
    if source_by_label_list:
        source = drop_list("Background Music Source",
                           [("sourceList", 1)], "list",
                           list_attrs(index1=5, fmt="nn", transform="bin8"))
    else:
        source = drop_list(
            "Background Music Source",
            [("msg", "BGM source 1,BGM source 2,BGM source 3,BGM source 4")],
            "range",
            range_attrs(index1=5, lo=1, hi=4, step=1, units="0", fmt="nn",
                        transform="bin8"))
    return [
        level(variant, "Input Level", "*LABEL* Input",
              range_attrs(index1=1, **LEVEL)),
        mute("Input Mute", list_attrs(index1=2, set_="F,O,T")),
        level(variant, "Background Music Level", "*LABEL* Music",
              range_attrs(index1=3, **LEVEL)),
        mute("Background Music Mute", list_attrs(index1=4, set_="F,O,T")),
        source,
        level(variant, "Output Level", "*LABEL* Output",
              range_attrs(index1=6, **LEVEL)),
        mute("Output Mute", list_attrs(index1=7, set_="F,O,T")),
    ]


def tone_eq(variant):
    out = []
    for band, caption in ((1, "LOW"), (2, "MID"), (3, "HIGH")):
        out.append(level(variant, "Level %d" % band, caption,
                         range_attrs(index1=2 * band - 1, lo=-15, hi=15,
                                     step=0.5, units="dB", fmt="nn.n",
                                     transform="strV")))
        out.append(button("Bypass %d" % band,
                          list_attrs(index1=2 * band, set_="F,O,T"),
                          ontext="%s BYPASSED" % caption,
                          offtext="%s BYPASS" % caption))
    return out


def logic():
    return [
        button("Toggle Channel",
               list_attrs(index1=1, index2=1, struct=2, set_="F,O"),
               action="sendOthenF", target="logicChannel",
               ontext="*Channel* Toggle", offtext="*Channel* Toggle",
               channel=1, index1_for_query=2),
        button("Set All",
               list_attrs(index1=1, index2=17, struct=2, set_="F,O",
                          action="SET"),
               action="sequence", target="logicSet",
               images=("set_all", "set_all"), channel=17),
        button("Reset All",
               list_attrs(index1=1, index2=18, struct=2, set_="F,O",
                          action="RESET"),
               action="sequence", target="logicReset",
               images=("reset_all", "reset_all"), channel=18),
    ]


def logic_io(action, target):
    out = []
    for n in range(1, 17):
        if target == "logicChannel":
            attrs = list_attrs(index1=1, index2=n, struct=2, set_="F,O")
        else:
            attrs = list_attrs(index1=n, set_="F,O")
        out.append(button("Ch%d" % n, attrs, action=action, target=target,
                          ontext="*LABEL* Ch%d ON" % n,
                          offtext="*LABEL* Ch%d OFF" % n,
                          images=("led_on", "led_off"), channel=n))
    return out


def nva_link(variant):
    out = []
    for n in range(1, 9):
        out.append(level(variant, "Level %d" % n, "*TITLE*",
                         range_attrs(index1=n, index2=1, struct=7,
                                     channel_label="?", **LEVEL)))
        out.append(mute("Mute %d" % n,
                        list_attrs(index1=n, index2=2, struct=7,
                                   set_="F,O,T", channel_label="?")))
        out.append(a_meter(variant, "Meter %d" % n, "*TITLE*",
                           range_attrs(index1=n, struct=10,
                                       channel_label="?", **METER)))
    return out


def dante(variant):
    return [a_meter(variant, "Meter %d" % n, "*CHLABEL*",
                    range_attrs(index1=n, struct=10, channel_label="?",
                                card_pin=-1, **METER))
            for n in range(1, 16)]


def audio_io(variant):
    return [level(variant, "Level", "*LABEL*", range_attrs(index1=1, **LEVEL)),
            mute("Mute", list_attrs(index1=2, set_="F,O,T")),
            a_meter(variant, "Meter", "*LABEL*",
                    range_attrs(struct=10, **METER))]


def phone_in(variant, call_type):
    return [level(variant, "Level", "*LABEL*", range_attrs(index1=1, **LEVEL)),
            mute("Mute", list_attrs(index1=2, set_="F,O,T")),
            dialer(call_type),
            a_meter(variant, "Meter", "*LABEL*",
                    range_attrs(struct=10, **METER))]


def usb(variant):
    return [level(variant, "Level", "*LABEL*", range_attrs(index1=1, **LEVEL)),
            mute("Mute", list_attrs(index1=2, set_="F,O,T")),
            a_meter(variant, "Meter 1", "*USB*",
                    range_attrs(struct=10, **METER)),
            a_meter(variant, "Meter 2", "*USB*",
                    range_attrs(struct=10, **METER), index_offset=1)]


def nva():
    f = "NVA"
    for variant, suffix in ((False, ""), (True, "1")):
        template(f, "Gain_0%s.xml" % suffix, gain(variant))
        template(f, "ConferenceRoomRouter_0%s.xml" % suffix, router(variant))
        template(f, "Conference Room Router_0%s.xml" % suffix,
                 old_router(variant))
        template(f, "GeneralPurposeRoomCombiner_0%s.xml" % suffix,
                 room_combiner(variant, True))
        template(f, "StandardRoomCombiner_0%s.xml" % suffix,
                 room_combiner(variant, False))
        template(f, "ToneEQ_0%s.xml" % suffix, tone_eq(variant))
        template(f, "NVALink_0%s.xml" % suffix, nva_link(variant))
        template(f, "Dante_0%s.xml" % suffix, dante(variant))
        for base in ("In_0", "Out_0"):
            template(f, base + suffix + ".xml", audio_io(variant))
        for base in ("Input_2", "Output_2", "TelephonyOut"):
            template(f, base + suffix + ".xml", audio_io(variant))
        template(f, "PstnIn%s.xml" % suffix, phone_in(variant, "PSTN"))
        template(f, "VoipIn%s.xml" % suffix, phone_in(variant, "VoIP"))
        template(f, "UsbIn%s.xml" % suffix, usb(variant))
    for t, maximum in enumerate((16, 4, 8, 16, 16, 16, 16)):
        template(f, "Selector_%d.xml" % t, selector(maximum))
    template(f, "AMM-GainShare_0.xml", amm())
    template(f, "AMM-Gated_0.xml", amm())
    template(f, "Logic_1.xml", logic())
    template(f, "LogicInput_0.xml", logic_io("alternating", "logicChannel"))
    template(f, "LogicOutput_0.xml", logic_io("none", "logicChannel"))
    template(f, "VirtualGPI_0.xml", logic_io("sendOthenF", "virtualGPI"))
    template(f, "VirtualGPO_0.xml", logic_io("none", "virtualGPO"))

    lines(f, "InputModules.dict", [
        "4ch Mic/Line Input\tInput_2.xml\tAnalog I/O",
        "4ch Mic/Line Input II\tInput_2.xml\tAnalog I/O",
        "4x4 Mic/Line\tInput_2.xml\tAnalog I/O",
        "4ch EDR Input\tInput_2.xml\tAnalog I/O",
        "8ch AES3 In\tIn_0.xml\tDigital I/O",
        "PSTN\tPstnIn.xml\tPSTN I/O",
        "VOIP\tVoipIn.xml\tVoIP I/O",
        "USB\tUsbIn.xml\tUSB I/O",
        # The Dante card has a blank where its first TAB belongs; Dante
        # cards find their template through their own rule.
        "Dante 64In64Out Dante_0.xml\tDante I/O",
    ], 7)
    lines(f, "OutputModules.dict", [
        "4ch Line Output II\tOutput_2.xml\tAnalog I/O",
        "4x4 Mic/Line\tOutput_2.xml\tAnalog I/O",
        "4ch EDR Output\tOutput_2.xml\tAnalog I/O",
        "4ch SDR Output\tOutput_2.xml\tAnalog I/O",
        "8ch AES3 Out\tOut_0.xml\tDigital I/O",
        "NVALink Output\tOut_0.xml\tDigital I/O",
        "PSTN\tTelephonyOut.xml\tPSTN I/O",
        "VOIP\tTelephonyOut.xml\tVoIP I/O",
        "USB\tUsbIn.xml\tUSB I/O",
    ], 8)
    lines(f, "Chassis.dict", [
        "NVA-61", "NVA-77 II", "NVA-610", "NVA-350", "NVA-930", "NVA-970",
        "TDA128", "QA-2070", "QA-23AEC", "QA-2070C", "QA-550C", "NVA-610A",
        "NVA-930A", "NVA-610AD", "NVA-930AD", "TKW-2359", "TKW-0531",
        "TKW-531"], 0)


def lines(folder, name, content, empty_lines, last_line_end=True):
    text = CRLF.join(content + [""] * empty_lines)
    if last_line_end:
        text += CRLF
    write(folder, name, text)


# ------------------------------------------------------ amplifier templates

def amp(variant):
    return [level(variant, "Level", "*LABEL*", range_attrs(index1=1, **LEVEL)),
            mute("Mute", list_attrs(index1=2, set_="F,O,T")),
            a_meter(variant, "Meter", "*LABEL*",
                    range_attrs(struct=10, **METER))]


def amp_in(variant):
    if variant:
        return amp(True)
    return [a_meter(False, "Meter", "*LABEL*",
                    range_attrs(struct=10, **METER))]


def analog(variant, family):
    out = [mute("Mute", list_attrs(index1=2, set_="F,O,T")),
           a_meter(variant, "Meter", "*LABEL*",
                   range_attrs(struct=10, **METER))]
    if variant and family == "KD":
        # The bar meter stays reachable by name for panels that ask for it.
        out.append(meter("Meter", "*LABEL*",
                         list_attrs(struct=10, fmt="nn", transform="grpV"),
                         kind="list", param=False))
    return out


def amplifiers():
    for family in ("VT", "KD"):
        for variant, suffix in ((False, ""), (True, "1")):
            template(family, "Amp_1%s.xml" % suffix, amp(variant))
            template(family, "Amp_In_1%s.xml" % suffix, amp_in(variant))
            template(family, "Analog_1%s.xml" % suffix,
                     analog(variant, family))
    lines("VT", "InputModules.dict",
          ["4x4 Mic/Line\tAmp_In_1.xml\tAmp I/O"], 11)
    lines("VT", "OutputModules.dict",
          ["4x4 Mic/Line\tAmp_1.xml\tAmp I/O"], 10)
    lines("KD", "InputModules.dict",
          ["4x4 Mic/Line\tAmp_In_1.xml\tAmp I/O",
           "4ch EDR Input\tAmp_In_1.xml\tDigital I/O"], 11)
    lines("KD", "OutputModules.dict",
          ["4x4 Mic/Line\tAmp_1.xml\tAmp I/O"], 10)
    lines("VT", "Chassis.dict", ["VT6370N", "VT6160N", "VT3370N", "VT3160N"],
          0, last_line_end=False)
    lines("KD", "Chassis.dict", ["KD707D", "KD505D", "KD-707D", "KD-505D",
                                 "QRM2305D", "QRM3505D", "QRM5905D"], 0)


# -------------------------------------------------------- Meridyn templates

GROUP_LEVEL = range_attrs(struct=5, lo=-60.5, hi=12, step=0.5, units="dB",
                          fmt="nn.n", transform="grpV")
GROUP_MUTE = list_attrs(struct=6, set_="U,M,T")


def meridyn():
    f = "Meridyn"
    template(f, "Group_0.xml", [slider("Level", "*LABEL*", GROUP_LEVEL)])
    template(f, "Group_01.xml", [level_button("Level", "*LABEL*",
                                              GROUP_LEVEL)])
    template(f, "Group_1.xml", [slider("Level", "*LABEL*", GROUP_LEVEL),
                                mute("Mute", GROUP_MUTE)])
    template(f, "Group_11.xml", [level_button("Level", "*LABEL*",
                                              GROUP_LEVEL),
                                 mute("Mute", GROUP_MUTE)])
    template(f, "Group_2.xml", [mute("Mute", GROUP_MUTE)])
    template(f, "Group_3.xml", [drop_list(
        "Selector", [("group", "Group")], "range",
        range_attrs(struct=5, lo=1, hi=16, step=1, units="0", fmt="nn",
                    transform="grpV"))])

    link_props = geom(0, 0, 120, 40) + [
        ("text", "?"), ("index", "?"), ("scale", 1.5), ("hasBorder", 1)]
    template(f, "ParamSet_0.xml", [Control(
        "Set", "TextLink", [widget("textlink", link_props)], "list",
        list_attrs(struct=4, fmt="nn", transform="bin8"), param=False)])
    template(f, "ParamList_0.xml", [drop_list(
        "Select", [("node", "ParameterSets")], "list",
        list_attrs(struct=4, fmt="nn", transform="bin8"), param=False)])
    template(f, "PSetList_0.xml", [drop_list(
        "List", [("node", "ItemAndIndexes"), ("index1ForQuery", 2)], "list",
        list_attrs(index1=1, struct=1, fmt="nn", transform="bin8"))])

    template(f, "RCGroup_0.xml", [
        label_control("RCGroup Name", "*LABEL*", auto_key="autoSize"),
        Control("Combination Control", "ComboSelector", [widget(
            "comboselector", geom(15, 0, 150, 50, fract=(0, 0, 1, 1))
            + [("sideMargins", 20)])]),
    ])
    room_polygon = "0,0 90,0 90,60 90,90 60,90 0,90 "
    template(f, "RCRoom_0.xml", [
        label_control("Room Name", "*LABEL*"),
        Control("Active Combination", "ActiveRoomCombo", [widget(
            "activeroomcombo", geom(15, 0, 200, 23, fract=(0, 0, 1, 1)) + [
                ("scale", "1.0"), ("separator", ",&#32;"),
                ("borderwidth", 1), ("autosize", "true"),
                ("sideMargins", 10)])],
            "list", list_attrs(struct=9, fmt="s", transform="passThrough")),
        Control("Room Layout", "RoomSelector", [widget(
            "roomselector", geom(0, 0, 90, 90) + [
                ("borderwidth", 4), ("polygon", room_polygon),
                ("selectedOpacity", 0.3), ("unselectedOpacity", 0.3)])],
            "list", list_attrs(struct=9, fmt="s", transform="passThrough")),
    ])
    template(f, "Link.xml", [Control(
        "Link", "PanelLink", [widget("panellink", geom(0, 0, 120, 30) + [
            ("text", "?"), ("keepImageInBounds", 1)])], param=False)])
    devices()


DEVICES = [
    ("Mimo Adapt-IQ (7 Inch)", "7", "1.778", "16:9"),
    ("Galaxy S8", "5.8", "2.056", "18.5:9"),
    ("Galaxy S8+", "6.2", "2.056", "18.5:9"),
    ("Galaxy Tab S3", "9.7", "1.333", "4:3"),
    ("Google Pixel", "5.", "1.778", "16:9"),
    ("Google Pixel 2 ", "5.", "1.778", "16:9"),
    ("Google Pixel C ", "10.2", "1.422", "1.42:1"),
    ("iPhone 8", "4.7", "1.779", "16:9"),
    ("iPhone X", "5.8", "2.165", "2.16:1"),
    ("Asus ZenPad", "9.7", "1.333", "4:3"),
    ("Galaxy S9", "5.8", "2.056", "18.5:9"),
    ("Galaxy Note 9", "6.4", "2.056", "18.5:9"),
    ("iPhone XR", "6.1", "2.165", "2.16:1"),
    ("iPhone XS", "5.8", "2.165", "2.16:1"),
    ("Google Pixel 3", "5.5", "2.", "18:9"),
    ("iPad Pro (12 Inch)", "12.9", "1.333", "4:3"),
    ("iPad Pro (11 Inch)", "11.", "1.433", "1.42:1"),
    ("iPad Pro (10 Inch)", "10.5", "1.333", "4:3"),
    ("iPad Air", "9.7", "1.333", "4:3"),
    ("iPad Mini", "7.9", "1.333", "4:3"),
    ("Galaxy Tab A (10 Inch)", "10.5", "1.600", "16:10"),
    ("Galaxy Tab A (8 Inch)", "8.", "1.778", "16:9"),
    ("Amazon Fire (7 Inch)", "7.", "1.600", "16:10"),
    ("Amazon Fire (8 Inch)", "8.", "1.600", "16:10"),
    ("Amazon Fire (10 Inch)", "10.", "1.600", "16:10"),
    ("MediaPad M5 (8 Inch)", "8.4", "1.600", "16:10"),
    ("MediaPad M5 (10 Inch)", "10.8", "1.600", "16:10"),
    ("Lenovo Tab 4 (8 Inch)", "8.", "1.600", "16:10"),
    ("Lenovo Tab 4 (10 Inch)", "10.1", "1.600", "16:10"),
    ("iPad 10th gen", "10.9", "1.6", "16:10"),
    ("iPad Air 5th gen", "10.9", "1.6", "16:10"),
    ("iPad 9th gen", "10.2", "1.333", "4:3"),
    ("iPad Mini 6th gen", "8.3", "1.5", "3:2"),
    ("iPad Pro 6th gen", "11", "1.6", "16:10"),
    ("Galaxy Tab A9", "8.7", "1.675", "16:10"),
    ("Galaxy Tab A9+", "11", "1.6", "16:10"),
    ("Galaxy Tab S9 FE", "10.9", "1.6", "16:10"),
    ("Galaxy Tab S9 FE+", "12.4", "2.05", "16:10"),
    ("Galaxy Tab S6 Lite", "10.4", "1.667", "5:3"),
    ("Mimo Adapt-IQV (MCT-70HPQ-POE)", "7", "1.6", "16:10"),
    ("iPhone 15 Pro Max", "6.7", "2.16", "2.16:1"),
    ("iPhone 15 Plus", "6.7", "2.16", "2.16:1"),
    ("iPhone 14 Pro Max", "6.7", "2.16", "2.16:1"),
    ("iPhone 15", "6.1", "2.17", "2.17:1"),
    ("iPhone 15 Pro", "6.1", "2.17", "2.17:1"),
    ("iPhone 14 Pro", "6.1", "2.17", "2.17:1"),
    ("iPhone 14", "6.1", "2.16", "2.16:1"),
    ("iPhone 13", "6.1", "2.16", "2.16:1"),
    ("Samsung Galaxy A14 5G", "6.6", "2.23", "2.23:1"),
    ("Samsung Galaxy S23+", "6.6", "2.17", "2.17:1"),
    ("Samsung Galaxy S23 Ultra", "6.8", "2.14", "2.14:1"),
    ("Samsung Galaxy S24 Ultra", "6.8", "2.167", "19.5:9"),
    ("Samsung Galaxy S24+", "6.7", "2.17", "2.17:1"),
    ("Xiaomi 13", "6.36", "2.22", "2.22:1"),
]


def devices():
    lines("Meridyn", "Devices.txt", ["\t".join(d) for d in DEVICES], 0)


# ------------------------------------------------------- Graphics templates

def graphics():
    f = "Graphics"
    template(f, "Label.xml", [Control("Label", "Label", [widget(
        "label", geom(0, 0, 120, 30, fract=(0, 0, 1, 1)) + [
            ("text", "Label"), ("align", "center")])], param=False)])
    template(f, "Image.xml", [Control("Image", "Image", [widget(
        "image", geom(0, 0, 120, 30))], param=False)])
    template(f, "Frame.xml", [Control("Frame", "Frame", [widget(
        "frame", geom(0, 0, 120, 30) + [
            ("shape", "panel"), ("shadow", "raised"),
            ("fieldcolor", "#40808080"), ("bordercolor", "#ff808080"),
            ("hasBorder", 1)])], param=False)])
    template(f, "Region.xml", [Control("Region", "Region", [widget(
        "region", geom(0, 0, 120, 120) + [
            ("fieldcolor", "#40808080"), ("bordercolor", "#ff808080"),
            ("borderwidth", 1),
            ("polygon", "0,0 120,0 120,60 60,60 60,120 0,120 ")])],
        param=False)])
    panel_button = list_attrs(index1=4, set_="F,O", do_not_poll=True)
    template(f, "ConnectionIndicator.xml", [button(
        "ConnectionIndicator", panel_button, action="showConnectionStatus",
        target="connectionIndicator",
        images=("connection_indicator_on", "connection_indicator_off",
                "connection_indicator_partial"), w=40, h=40)])
    template(f, "SettingsButton.xml", [button(
        "SettingsButton", panel_button, action="showSetupMenu",
        target="setup", images=("setup_button", "setup_button"),
        w=40, h=40)])


# ---------------------------------------------------------------- the table

FORMS = {
    0: 'SA "<block>">index1=v / GA"<block>">index1',
    1: 'SA "<block>">index1=v / GA"<block>">index1',
    2: 'SA "<block>">index1>index2=v / GA"<block>">index1>index2',
    4: 'SS <hex> / GS',
    5: 'SG <node index hex>,v / GG <node index hex>',
    6: 'SN <node index hex>,v / GN <node index hex>',
    7: 'SA"<channel label>">index2=v / GA"<channel label>">index2',
    8: 'MA "<block>">dialer command=v / GA"<block>">0>index2',
    9: 'node query (GRC n) / SRC pieces',
    10: 'GL <module slot hex>',
}


def describe(c):
    a = dict(c.attrs)
    if not c.kind or "transform" not in a:
        return None
    form = int(a.get("struct", 0))
    values = a.get("set", "")
    if c.kind == "range" and "minimum" in a:
        units = a.get("units", "")
        values = "%s..%s step %s %s" % (num(a["minimum"]), num(a["maximum"]),
                                       num(a["step"]),
                                       "" if units == "0" else units)
    extra = []
    for key in ("channelLabel", "cardPin", "callType", "action",
                "doNotPoll"):
        if key in a:
            extra.append("%s %s" % (key, a[key]))
    if c.type == "DropList":
        props = dict(c.widgets[0][1])
        for key in ("item", "node", "group", "msg", "sourceList"):
            if key in props:
                extra.append("entries from %s %s" % (key, props[key]))
    return "| %s | %s | %s | %d | %s | %s | %s | %s | %s |" % (
        c.name, c.type, c.kind, form, a.get("index1", "node"),
        a.get("index2", "-"), a["transform"], values.strip(),
        "; ".join(extra) or "-")


def collapse(rows):
    """Folds series such as "Mic 1 Mute" .. "Mic 32 Mute", or the triples of
    a link's channels, into rows for channel "n" when the name's number and
    the indexes equal to it are all that change."""
    import re

    def number(row):
        m = re.search(r"\d+", row.split("|")[1])
        return int(m.group()) if m else None

    def instance(block, k0, k, marks):
        # The block's rows with the channel number k in place of k0, in the
        # name and in the marked index columns.
        out = []
        for row in block:
            cells = row.split("|")
            cells[1] = re.sub(r"(?<!\d)%d(?!\d)" % k0, str(k), cells[1], count=1)
            for i in marks:
                if cells[i].strip() == str(k0):
                    cells[i] = " %d " % k
            out.append("|".join(cells))
        return out

    out = []
    i = 0
    while i < len(rows):
        done = False
        for period in (1, 2, 3):
            block = rows[i:i + period]
            if len(block) < period or any(number(r) is None for r in block):
                continue
            k0 = number(block[0])
            if any(number(r) != k0 for r in block):
                continue
            count, marks = 1, ()
            for candidate in ((5, 6), (5,), (6,), ()):
                n = 1
                while instance(block, k0, k0 + n, candidate) == \
                        rows[i + n * period:i + (n + 1) * period]:
                    n += 1
                if n > count:
                    count, marks = n, candidate
            if count >= 3:
                for row in instance(block, k0, -1, marks):
                    cells = row.split("|")
                    cells[1] = cells[1].replace("-1", "n").rstrip() + \
                        " (n = %d..%d) " % (k0, k0 + count - 1)
                    cells[5:7] = [c.replace("-1", "n") for c in cells[5:7]]
                    out.append("|".join(cells))
                i += count * period
                done = True
                break
        if not done:
            out.append(rows[i])
            i += 1
    return out


def document():
    out = ["# Control templates: device bindings", "",
           "Generated by tools/gen_templates.py together with the files "
           "under src/resources/data; edit the script, not the output.", "",
           "Each device control's binding block decides the processor "
           "command it produces: the struct number picks the command form, "
           "index1 and index2 fill the addressed parameter, the transform "
           "turns the widget's value into the wire value. \"node\" in the "
           "index1 column means the template leaves index1 unset so that the "
           "control takes the bound node's index when it is placed (groups, "
           "meters, dialers, parameter sets).", "",
           "Command forms used (write / request):", ""]
    for form, text in sorted(FORMS.items()):
        out.append("- %d: `%s`" % (form, text))
    out += ["", "Level faders and level buttons: -60 to 12 in 0.5 steps, shown "
            "in percent, sent as text with one decimal (strV); group levels "
            "send the level code (grpV). Mutes send F or O (chrL over F,O,T), "
            "group mutes U or M. Meters poll the module slot and never write. "
            "The variants (\"...1.xml\") bind exactly like their base file; "
            "KD/Analog_11.xml also keeps a bar \"Meter\" without a parameter "
            "(list, struct 10, grpV).", ""]
    sections = {}
    order = []
    for (folder, name), controls in sorted(BINDINGS.items()):
        if name.endswith("1.xml") and (folder, name[:-5] + ".xml") in BINDINGS:
            continue
        rows = tuple(collapse([r for r in (describe(c) for c in controls)
                               if r]))
        if not rows:
            continue
        if rows not in sections:
            sections[rows] = []
            order.append(rows)
        sections[rows].append("%s/%s" % (folder, name))
    for rows in order:
        out += ["## " + ", ".join(sections[rows]), "",
                "| control | type | kind | struct | index1 | index2 | "
                "transform | values | other |",
                "|---|---|---|---|---|---|---|---|---|"] + list(rows) + [""]
    os.makedirs(os.path.dirname(DOC), exist_ok=True)
    with open(DOC, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out))


def main():
    nva()
    amplifiers()
    meridyn()
    graphics()
    document()
    counts = {}
    for folder in sorted(os.listdir(DATA)):
        counts[folder] = len(os.listdir(os.path.join(DATA, folder)))
    print(" ".join("%s=%d" % kv for kv in sorted(counts.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
