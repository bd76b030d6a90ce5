#!/usr/bin/env python3
"""Draws the desktop icons (menus, tool bar, project tree, palette) as 32x32
PNG files into src/resources/images with ImageMagick's convert, and the panel
images of the skins, the accent colours and the LEDs in their own sizes.

Run from the repository root: python3 tools/make_icons.py
"""
import os
import subprocess

OUT = os.path.join(os.path.dirname(__file__), "..", "src", "resources", "images")

INK = "#30343a"       # outlines
BLUE = "#2f6fd0"
LIGHTBLUE = "#9cc3f5"
YELLOW = "#f2c230"
GREEN = "#2e9e4a"
RED = "#d23a30"
ORANGE = "#ef8a1e"
PAPER = "#fbfbf6"
GREY = "#8a9099"


def d(*parts):
    return list(parts)


def rect(fill, stroke, x0, y0, x1, y1, sw=1.5):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(sw),
            "-draw", f"rectangle {x0},{y0} {x1},{y1}"]


def rrect(fill, stroke, x0, y0, x1, y1, r=3, sw=1.5):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(sw),
            "-draw", f"roundrectangle {x0},{y0} {x1},{y1} {r},{r}"]


def line(stroke, x0, y0, x1, y1, sw=2):
    return ["-fill", "none", "-stroke", stroke, "-strokewidth", str(sw),
            "-draw", f"line {x0},{y0} {x1},{y1}"]


def poly(fill, stroke, pts, sw=1.5):
    p = " ".join(f"{x},{y}" for x, y in pts)
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(sw), "-draw", f"polygon {p}"]


def polyline(stroke, pts, sw=2):
    p = " ".join(f"{x},{y}" for x, y in pts)
    return ["-fill", "none", "-stroke", stroke, "-strokewidth", str(sw), "-draw", f"polyline {p}"]


def circle(fill, stroke, cx, cy, r, sw=1.5):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(sw),
            "-draw", f"circle {cx},{cy} {cx + r},{cy}"]


def arc(stroke, x0, y0, x1, y1, a0, a1, sw=2.5):
    return ["-fill", "none", "-stroke", stroke, "-strokewidth", str(sw),
            "-draw", f"arc {x0},{y0} {x1},{y1} {a0},{a1}"]


def text(fill, size, x, y, s, font="DejaVu-Sans-Bold"):
    return ["-fill", fill, "-stroke", "none", "-font", font, "-pointsize", str(size),
            "-draw", f"text {x},{y} '{s}'"]


def page(x0=7, y0=3, x1=25, y1=29):
    return poly(PAPER, INK, [(x0, y0), (x1 - 6, y0), (x1, y0 + 6), (x1, y1), (x0, y1)])


def folder(fill=YELLOW):
    return (poly("#d9a520", INK, [(3, 8), (12, 8), (14, 11), (29, 11), (29, 27), (3, 27)])
            + poly(fill, INK, [(3, 14), (29, 14), (29, 27), (3, 27)]))


def floppy(fill=BLUE):
    return (rrect(fill, INK, 4, 4, 28, 28, 2) + rect(PAPER, INK, 9, 4, 23, 13, 1)
            + rect("#1d4a91", "none", 10, 18, 22, 27, 0))


def arrow_left(color):
    return arc(color, 9, 9, 27, 27, 180, 360) + poly(color, color, [(4, 18), (14, 18), (9, 24)], 1)


def arrow_right(color):
    return arc(color, 5, 9, 23, 27, 180, 360) + poly(color, color, [(18, 18), (28, 18), (23, 24)], 1)


def stack(front_on_top):
    back = rect(LIGHTBLUE, INK, 4, 4, 20, 20)
    front = rect(BLUE, INK, 12, 12, 28, 28)
    return back + front if front_on_top else front + back


def bars_v(x, top):
    # Three boxes aligned to a vertical guide at x.
    return []


ICONS = {
    "OpenQVX": folder() + circle(BLUE, INK, 22, 20, 5) + line(INK, 25, 23, 29, 28),
    "NewRemoteAppFile": page() + line(GREEN, 20, 18, 20, 30, 3) + line(GREEN, 14, 24, 26, 24, 3),
    "OpenRemoteAppFile": folder() + poly(PAPER, INK, [(10, 4), (22, 4), (22, 14), (10, 14)], 1),
    "SaveFile": floppy(),
    "SaveRemoteFileApp": floppy() + poly(ORANGE, INK, [(20, 28), (29, 19), (31, 21), (22, 30), (19, 31)], 1),
    "Undo": arrow_left(BLUE),
    "Redo": arrow_right(BLUE),
    "UndoList": arrow_left(BLUE) + line(INK, 10, 27, 28, 27, 2) + line(INK, 10, 30, 28, 30, 2),
    "Cut": circle("none", INK, 9, 24, 4, 2.5) + circle("none", INK, 23, 24, 4, 2.5)
           + line(GREY, 11, 20, 22, 3, 2.5) + line(GREY, 21, 20, 10, 3, 2.5),
    "Copy": page(4, 3, 20, 23) + page(12, 9, 28, 29),
    "Paste": rrect("#a8743a", INK, 5, 5, 25, 29, 2) + rect(GREY, INK, 11, 3, 19, 8, 1)
             + page(13, 12, 28, 30),
    "Delete": line(RED, 7, 7, 25, 25, 5) + line(RED, 25, 7, 7, 25, 5),
    "EditMode": poly(ORANGE, INK, [(6, 22), (21, 7), (25, 11), (10, 26)])
                + poly(INK, INK, [(6, 22), (10, 26), (4, 28)], 1) + line(RED, 21, 7, 25, 11, 3),
    "movefront": stack(True) + poly(GREEN, INK, [(26, 2), (30, 8), (22, 8)], 1),
    "moveforwards": stack(True) + line(GREEN, 26, 9, 26, 3, 2),
    "moveback": stack(False) + poly(RED, INK, [(26, 8), (30, 2), (22, 2)], 1),
    "movebackwards": stack(False) + line(RED, 26, 2, 26, 8, 2),
    "alignleft": line(RED, 4, 2, 4, 30, 2) + rect(BLUE, INK, 5, 6, 26, 13) + rect(LIGHTBLUE, INK, 5, 18, 18, 25),
    "alignright": line(RED, 28, 2, 28, 30, 2) + rect(BLUE, INK, 6, 6, 27, 13) + rect(LIGHTBLUE, INK, 14, 18, 27, 25),
    "aligntop": line(RED, 2, 4, 30, 4, 2) + rect(BLUE, INK, 6, 5, 13, 26) + rect(LIGHTBLUE, INK, 18, 5, 25, 18),
    "alignbottom": line(RED, 2, 28, 30, 28, 2) + rect(BLUE, INK, 6, 6, 13, 27) + rect(LIGHTBLUE, INK, 18, 14, 25, 27),
    "alignhcenter": line(RED, 16, 2, 16, 30, 2) + rect(BLUE, INK, 5, 6, 27, 13) + rect(LIGHTBLUE, INK, 10, 18, 22, 25),
    "alignvcenter": line(RED, 2, 16, 30, 16, 2) + rect(BLUE, INK, 6, 5, 13, 27) + rect(LIGHTBLUE, INK, 18, 10, 25, 22),
    "spaceacross": rect(BLUE, INK, 2, 10, 8, 22) + rect(BLUE, INK, 13, 10, 19, 22) + rect(BLUE, INK, 24, 10, 30, 22)
                   + line(RED, 2, 27, 30, 27, 2),
    "spacedown": rect(BLUE, INK, 10, 2, 22, 8) + rect(BLUE, INK, 10, 13, 22, 19) + rect(BLUE, INK, 10, 24, 22, 30)
                 + line(RED, 27, 2, 27, 30, 2),
    "GoOnline": circle(LIGHTBLUE, INK, 16, 16, 12) + arc(GREEN, 10, 4, 22, 28, 0, 360, 2)
                + line(GREEN, 4, 16, 28, 16, 2) + line(GREEN, 16, 4, 16, 28, 2),
    "SendToDevice": rrect(INK, INK, 16, 4, 28, 29, 2) + rect(LIGHTBLUE, "none", 18, 7, 26, 24, 0)
                    + line(GREEN, 2, 16, 12, 16, 3) + poly(GREEN, GREEN, [(11, 11), (16, 16), (11, 21)], 1),
    "CanvasSetup": rect(PAPER, INK, 6, 6, 29, 27) + rect(YELLOW, INK, 2, 2, 29, 5, 1) + rect(YELLOW, INK, 2, 2, 5, 27, 1)
                   + circle(BLUE, "none", 18, 17, 5, 0),
    "IP": rrect(BLUE, INK, 2, 6, 30, 26, 4) + text(PAPER, 15, 7, 22, "IP"),
    "PanelSetup": rect(LIGHTBLUE, INK, 3, 3, 14, 14) + rect(BLUE, INK, 18, 3, 29, 14)
                  + rect(BLUE, INK, 3, 18, 14, 29) + rect(LIGHTBLUE, INK, 18, 18, 29, 29),
    "about": circle(BLUE, INK, 16, 16, 13) + rect(PAPER, "none", 14, 13, 18, 24, 0) + circle(PAPER, "none", 16, 9, 2, 0),
    "help": circle(GREEN, INK, 16, 16, 13) + text(PAPER, 20, 10, 24, "?"),
    "SliderIcon": line(INK, 16, 3, 16, 29, 3) + rrect(BLUE, INK, 8, 13, 24, 19, 2),
    "ButtonIcon": rrect(BLUE, INK, 3, 8, 29, 24, 5) + rrect(LIGHTBLUE, "none", 7, 11, 25, 15, 2, 0),
    "meterBlack": rect("#111111", INK, 10, 2, 22, 30) + rect(GREEN, "none", 12, 19, 20, 28, 0)
                  + rect(YELLOW, "none", 12, 12, 20, 17, 0) + rect(RED, "none", 12, 4, 20, 10, 0),
    "AddImage": rect(LIGHTBLUE, INK, 3, 5, 29, 27) + poly(GREEN, INK, [(4, 26), (13, 14), (20, 22), (24, 18), (28, 26)], 1)
                + circle(YELLOW, "none", 22, 11, 3, 0),
    "ic_backspace": poly(GREY, INK, [(2, 16), (10, 6), (30, 6), (30, 26), (10, 26)])
                    + line(PAPER, 15, 11, 24, 21, 2.5) + line(PAPER, 24, 11, 15, 21, 2.5),
    "AddFrame": rect("none", BLUE, 4, 6, 28, 26, 3),
    "AddLabel": rrect(YELLOW, INK, 3, 8, 29, 24, 3) + line(INK, 8, 14, 24, 14, 2) + line(INK, 8, 19, 19, 19, 2),
    "Collections": rect(LIGHTBLUE, INK, 8, 2, 29, 20) + rect(BLUE, INK, 5, 6, 26, 24) + rect(PAPER, INK, 2, 10, 23, 29),
    "CompletePanel": rrect(PAPER, INK, 4, 2, 28, 30, 2) + rect(BLUE, "none", 8, 6, 24, 10, 0)
                     + line(INK, 12, 14, 12, 27, 2) + rrect(GREEN, INK, 17, 15, 24, 20, 1, 1),
    "CustomPanel": rrect(PAPER, INK, 4, 2, 28, 30, 2) + poly(ORANGE, INK, [(9, 24), (20, 13), (23, 16), (12, 27)], 1),
    "DropListIcon": rect(PAPER, INK, 2, 9, 30, 23) + rect(LIGHTBLUE, INK, 20, 9, 30, 23) + poly(INK, INK, [(22, 14), (28, 14), (25, 19)], 1),
    "ParameterSetIcon": circle(BLUE, "none", 6, 8, 2.5, 0) + line(INK, 11, 8, 29, 8, 2)
                        + circle(BLUE, "none", 6, 16, 2.5, 0) + line(INK, 11, 16, 29, 16, 2)
                        + circle(BLUE, "none", 6, 24, 2.5, 0) + line(INK, 11, 24, 29, 24, 2),
    "ProjectTreeView": rect(BLUE, INK, 3, 3, 11, 9) + polyline(INK, [(7, 9), (7, 26), (15, 26)], 1.5)
                       + polyline(INK, [(7, 16), (15, 16)], 1.5) + rect(GREEN, INK, 15, 13, 27, 19) + rect(GREEN, INK, 15, 23, 27, 29),
    "PropertiesView": rect(PAPER, INK, 3, 3, 29, 29) + line(INK, 3, 11, 29, 11, 1) + line(INK, 3, 19, 29, 19, 1)
                      + line(INK, 13, 3, 13, 29, 1) + rect(BLUE, "none", 16, 6, 26, 8, 0) + rect(BLUE, "none", 16, 14, 23, 16, 0),
    "TemplatePanel": rrect(PAPER, INK, 4, 2, 28, 30, 2) + ["-fill", "none", "-stroke", BLUE, "-strokewidth", "1.5",
                     "-draw", "stroke-dasharray 3 2 rectangle 8,7 24,25"],
    "polygon": poly(GREEN, INK, [(16, 3), (29, 13), (24, 29), (8, 29), (3, 13)]),
    "Dialer": sum((circle(BLUE, "none", 7 + 9 * (i % 3), 7 + 9 * (i // 3), 3, 0) for i in range(9)), []),
    "AddCSC": rrect(BLUE, INK, 3, 3, 29, 11, 3) + rrect(LIGHTBLUE, INK, 3, 13, 29, 21, 3) + rrect(LIGHTBLUE, INK, 3, 23, 29, 31, 3),
}


# Panel images. Each skin draws its symbols in its text colour; each accent
# draws the "on" mute symbol and the drop-down arrow in its accent colour.
SKINS = {"Light": "#231F20", "Dark": "#FFFFFF"}
ACCENTS = {"Black": "#000000", "Blue": "#1D98D5", "Green": "#8BC34A", "Pink": "#E91E63",
           "Red": "#D32F2F", "White": "#FAFAFA", "Yellow": "#FFC107"}


def speaker(color):
    return poly(color, color, [(8, 24), (20, 24), (34, 10), (34, 54), (20, 40), (8, 40)], 1)


def mute_off(color):
    return speaker(color) + arc(color, 30, 20, 46, 44, -60, 60, 4) + arc(color, 30, 12, 56, 52, -60, 60, 4)


def mute_on(color):
    return speaker(color) + line(color, 40, 22, 58, 42, 5) + line(color, 58, 22, 40, 42, 5)


def pill(fill):
    return rrect(fill, "#231F20", 2, 2, 75, 45, 22, 2)


def chevron(color, pts):
    return polyline(color, pts, 6)


def panel_images():
    images = {}
    for skin, ink in SKINS.items():
        folder = f"skins/{skin}/"
        images[folder + "mute_off"] = ("64x64", mute_off(ink))
        images[folder + "setAll"] = ("64x64", circle("none", ink, 32, 32, 26, 4)
                                     + polyline(ink, [(20, 33), (29, 42), (45, 23)], 6))
        images[folder + "resetAll"] = ("64x64", circle("none", ink, 32, 32, 26, 4)
                                       + line(ink, 22, 22, 42, 42, 6) + line(ink, 42, 22, 22, 42, 6))
        images[folder + "menu"] = ("64x64", rect(ink, "none", 6, 12, 58, 18, 0)
                                   + rect(ink, "none", 6, 29, 58, 35, 0) + rect(ink, "none", 6, 46, 58, 52, 0))
        images[folder + "indicator_red"] = ("78x48", pill("#D32F2F"))
        images[folder + "indicator_grn"] = ("78x48", pill("#43A047"))
        images[folder + "indicator_ylw"] = ("78x48", pill("#FFC107"))
        images[folder + "arrow_left"] = ("40x70", chevron(ink, [(30, 8), (10, 35), (30, 62)]))
        images[folder + "arrow_right"] = ("40x70", chevron(ink, [(10, 8), (30, 35), (10, 62)]))
        images[folder + "logo_korvane"] = ("200x60", text(ink, 36, 10, 44, "Korvane"))
        images[folder + "logo_mkb"] = ("300x90", text(ink, 60, 60, 68, "MKB"))
    for accent, color in ACCENTS.items():
        folder = f"skins/Accent/{accent}/"
        images[folder + "mute_on"] = ("64x64", mute_on(color))
        images[folder + "arrow_down"] = ("40x40", chevron(color, [(6, 12), (20, 28), (34, 12)]))
    leds = {"ledOn": "#00E676", "ledOffRed": "#F4B6B6", "ledRed": "#FF1744", "ledOffGreen": "#9E9E9E"}
    for name, color in leds.items():
        images[name] = ("64x64", circle(color, "#231F20", 32, 32, 28, 2))
    return images


def meter_picture(fill):
    """The image meter's icon in one band colour: a rounded tile with five
    rising level bars, 49x49."""
    ops = rrect(fill, INK, 2, 2, 46, 46, 8, 2)
    for i in range(5):
        x0 = 8 + i * 7
        top = 38 - (i + 1) * 5
        ops += rect(PAPER, INK, x0, top, x0 + 4, 40, 1)
    return ops


# The band colours of the meters.
METER_PICTURES = {
    "meterGrey": meter_picture("#C3C3C3"),
    "meterGreen": meter_picture("#21f321"),
    "meterYellow": meter_picture("#fff780"),
    "meterOrange": meter_picture("#ff8000"),
}


# The dialer pad's key images, one set per pad colour, and the call buttons
# common to all of them. Keys are 96x96: the released key is an outlined ring
# with the symbol in the pad colour, the pressed key is filled.
DIALER_COLOURS = {"black": "#000000", "blue": "#1D98D5", "green": "#8BC34A", "pink": "#E91E63",
                  "red": "#D32F2F", "white": "#FAFAFA", "yellow": "#FFC107"}
DIALER_KEYS = [str(i) for i in range(10)] + ["asterisk", "pound", "backspace", "hold", "resume",
                                             "flash", "add"]


def handset(color, s=1.0, dx=0, dy=0):
    pts = [(14, 30), (26, 18), (38, 30), (30, 38), (44, 58), (58, 66), (66, 58), (78, 70), (66, 82),
           (46, 74), (26, 54)]
    return poly(color, color, [(dx + x * s, dy + y * s) for x, y in pts], 1)


def key_symbol(key, color):
    if key.isdigit():
        return text(color, 44, 35, 64, key)
    if key == "asterisk":
        return text(color, 56, 32, 78, "*")
    if key == "pound":
        return text(color, 44, 30, 64, "#")
    if key == "backspace":
        return (poly("none", color, [(14, 48), (32, 28), (80, 28), (80, 68), (32, 68)], 4)
                + line(color, 44, 38, 64, 58, 5) + line(color, 64, 38, 44, 58, 5))
    if key == "hold":
        return rect(color, "none", 34, 28, 44, 68, 0) + rect(color, "none", 52, 28, 62, 68, 0)
    if key == "resume":
        return poly(color, color, [(36, 26), (70, 48), (36, 70)], 1)
    if key == "flash":
        return poly(color, color, [(52, 16), (30, 52), (46, 52), (40, 80), (66, 42), (50, 42), (58, 16)], 1)
    # add
    return line(color, 48, 24, 48, 72, 7) + line(color, 24, 48, 72, 48, 7)


def dialer_images():
    images = {}
    for name, color in DIALER_COLOURS.items():
        # A white pad's pressed key keeps a dark symbol.
        ink = "#231F20" if name in ("white", "yellow") else "#FFFFFF"
        for key in DIALER_KEYS:
            folder = f"dialer/{name}/{key}"
            images[folder + "_normal"] = ("96x96", circle("none", color, 48, 48, 42, 3) + key_symbol(key, color))
            images[folder + "_pressed"] = ("96x96", circle(color, color, 48, 48, 42, 3) + key_symbol(key, ink))
    images["dialer/call"] = ("96x96", circle("#43A047", "#2E7D32", 48, 48, 44, 2) + handset("#FFFFFF"))
    images["dialer/end_call"] = ("96x96", circle("#D32F2F", "#B71C1C", 48, 48, 44, 2)
                                 + handset("#FFFFFF", 0.8, 10, 10))
    images["dialer/accept"] = ("96x96", circle("#43A047", "#2E7D32", 48, 48, 44, 2)
                               + polyline("#FFFFFF", [(26, 50), (42, 66), (72, 32)], 9))
    images["dialer/decline"] = ("96x96", circle("#D32F2F", "#B71C1C", 48, 48, 44, 2)
                                + line("#FFFFFF", 30, 30, 66, 66, 9) + line("#FFFFFF", 66, 30, 30, 66, 9))
    images["dialer/ignore_normal"] = ("96x96", circle("none", GREY, 48, 48, 42, 3))
    # The telephone pictures the panel interface names.
    images["mute_on"] = ("64x64", mute_on("#D32F2F"))
    images["mute_off"] = ("64x64", mute_off("#231F20"))
    images["flash"] = ("64x64", poly(YELLOW, INK, [(34, 6), (16, 36), (30, 36), (24, 58), (48, 26), (34, 26), (42, 6)], 2))
    images["hold"] = ("64x64", rect(INK, "none", 20, 14, 28, 50, 0) + rect(INK, "none", 36, 14, 44, 50, 0))
    images["phone"] = ("64x64", handset(INK, 0.62, 2, 2))
    return images


# The dashboard's state pictures, shown in a device's pane when its state has
# a message instead of rows: 100x100.
def dashboard_images():
    return {
        "loadingInfo": ("100x100", circle("none", LIGHTBLUE, 50, 50, 40, 8)
                        + arc(BLUE, 10, 10, 90, 90, 270, 360, 8)
                        + circle(BLUE, "none", 50, 50, 6, 0)),
        "warning": ("100x100", poly(YELLOW, INK, [(50, 8), (94, 88), (6, 88)], 4)
                    + rect(INK, "none", 46, 34, 54, 66, 0) + circle(INK, "none", 50, 76, 5, 0)),
        "errorRetrievingInfo": ("100x100", circle(RED, INK, 50, 50, 42, 4)
                                + line(PAPER, 32, 32, 68, 68, 10) + line(PAPER, 68, 32, 32, 68, 10)),
    }


def draw(path, size, ops):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    cmd = ["convert", "-size", size, "xc:none"] + ops + ["-strip", "PNG32:" + path]
    subprocess.run(cmd, check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, ops in sorted(ICONS.items()):
        draw(os.path.join(OUT, name + ".png"), "32x32", ops)
    print(f"{len(ICONS)} icons written to {os.path.normpath(OUT)}")
    images = panel_images()
    for name, (size, ops) in sorted(images.items()):
        draw(os.path.join(OUT, name + ".png"), size, ops)
    print(f"{len(images)} panel images written to {os.path.normpath(OUT)}")
    for name, ops in sorted(METER_PICTURES.items()):
        draw(os.path.join(OUT, name + ".png"), "49x49", ops)
    print(f"{len(METER_PICTURES)} meter pictures written to {os.path.normpath(OUT)}")
    draw_dialer()
    draw_dashboard()


def draw_dashboard():
    images = dashboard_images()
    for name, (size, ops) in sorted(images.items()):
        draw(os.path.join(OUT, name + ".png"), size, ops)
    print(f"{len(images)} dashboard pictures written to {os.path.normpath(OUT)}")


def draw_dialer():
    images = dialer_images()
    for name, (size, ops) in sorted(images.items()):
        draw(os.path.join(OUT, name + ".png"), size, ops)
    print(f"{len(images)} dialer images written to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
