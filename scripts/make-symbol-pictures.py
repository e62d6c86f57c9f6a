#!/usr/bin/env python3
"""Writes the pictures of the bitmap symbol kinds as resources/src/<number>.svg (our own artwork;
the build's picture step renders them to PNG at one and two times their size).

Network devices (350 to 413) are drawn in a calm palette with a dark outline, each in its kind's
default proportions, 128 pixels on the long side. Icons (608 to 668) are 128 x 128 in one ink
colour on a transparent ground, so that they read on light and dark panels; the brand-named icons
are neutral badges carrying the name's initial. Every stroke is 6 pixels or more, so that the
pictures still read at 20 x 20. 357 is the ribbon's lock and is left to make-ribbon-pictures.py.

Python's standard library only; run from anywhere: python3 scripts/make-symbol-pictures.py
"""

import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "src")


def num(v):
    """A coordinate as short text: 12, 12.5, 12.35."""
    text = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (width, height, width, height, body))


def canvas(half_w, half_h):
    """Pixel size of a picture in the proportions of a half-size, 128 on the long side."""
    if half_w >= half_h:
        return 128, int(round(128.0 * half_h / half_w))
    return int(round(128.0 * half_w / half_h)), 128


# --- Network devices: palette and shared pieces ---

LINE = "#24406e"    # outline
BLUE = "#6f9bd8"    # device body
PALE = "#dce7f5"    # screens, paper, glass
GREY = "#b4bfcf"    # metal cases
DEEP = "#3d5f94"    # dark panels
WARM = "#e0a24a"    # accents
GREEN = "#79b86a"   # lights
RED = "#d87f7f"     # bricks
SKIN = "#f2d0b0"
LILAC = "#b48ad8"
SW = 6              # outline width


def rect(x, y, w, h, fill, rx=6, stroke=LINE, sw=SW, extra=""):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"%s/>'
            % (num(x), num(y), num(w), num(h), num(rx), fill, stroke, num(sw), extra))


def block(x, y, w, h, fill, rx=0):
    """A filled rectangle without outline."""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (
        num(x), num(y), num(w), num(h), num(rx), fill)


def shape(d, fill, stroke=LINE, sw=SW):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (d, fill, stroke, num(sw))


def line(d, colour=LINE, sw=SW, cap="round"):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="round"/>'
            % (d, colour, num(sw), cap))


def circle(cx, cy, r, fill, stroke=LINE, sw=SW):
    if stroke is None:
        return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (num(cx), num(cy), num(r), fill)
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        num(cx), num(cy), num(r), fill, stroke, num(sw))


def lights(x, y, n, step, colours=(GREEN,), r=4.5):
    """A row of n indicator lights from (x, y), step apart."""
    return "".join(circle(x + i * step, y, r, colours[i % len(colours)], None) for i in range(n))


def ports(x, y, n, step, w=10, h=10, fill=LINE):
    return "".join(block(x + i * step, y, w, h, fill, 1.5) for i in range(n))


def arrow(x1, y1, x2, y2, colour=LINE, sw=SW, head=12, both=False):
    """A line with a filled head at (x2, y2), and at (x1, y1) too when both."""
    def tip(ax, ay, bx, by):
        length = math.hypot(bx - ax, by - ay)
        ux, uy = (bx - ax) / length, (by - ay) / length
        px, py = -uy, ux
        base_x, base_y = bx - ux * head, by - uy * head
        return '<path d="M%s %s L%s %s L%s %s Z" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (
            num(bx), num(by), num(base_x + px * head * 0.7), num(base_y + py * head * 0.7),
            num(base_x - px * head * 0.7), num(base_y - py * head * 0.7), colour, colour)

    length = math.hypot(x2 - x1, y2 - y1)
    ux, uy = (x2 - x1) / length, (y2 - y1) / length
    sx, sy = (x1 + ux * head * 0.8, y1 + uy * head * 0.8) if both else (x1, y1)
    ex, ey = x2 - ux * head * 0.8, y2 - uy * head * 0.8
    body = line("M%s %s L%s %s" % (num(sx), num(sy), num(ex), num(ey)), colour, sw, "butt")
    body += tip(x1, y1, x2, y2)
    if both:
        body += tip(x2, y2, x1, y1)
    return body


def cylinder(x, y, w, h, ry, fill, top=None):
    """An upright cylinder in the box (x, y, w, h) whose ends are ellipses ry high."""
    rx = w / 2.0
    d = "M%s %s V%s A%s %s 0 0 0 %s %s V%s" % (num(x), num(y + ry), num(y + h - ry), num(rx), num(ry),
                                              num(x + w), num(y + h - ry), num(y + ry))
    d += " A%s %s 0 0 0 %s %s Z" % (num(rx), num(ry), num(x), num(y + ry))
    body = shape(d, fill)
    body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" stroke="%s" stroke-width="%d"/>' % (
        num(x + rx), num(y + ry), num(rx), num(ry), top or fill, LINE, SW)
    return body


def band(x, y, w, ry, colour=LINE):
    """The front half of a cylinder's ring at height y."""
    return line("M%s %s A%s %s 0 0 0 %s %s" % (num(x), num(y), num(w / 2.0), num(ry), num(x + w), num(y)), colour)


def router(w, h, ry):
    """A router: a flat cylinder with four arrows on its top, two in and two out."""
    body = cylinder(SW / 2 + 1, SW / 2 + 1, w - SW - 2, h - SW - 2, ry, BLUE, PALE)
    cx, cy = w / 2.0, SW / 2 + 1 + ry
    ax, ay = (w - SW) * 0.36, ry * 0.72
    for sx, sy, inward in ((-1, -1, True), (1, 1, True), (1, -1, False), (-1, 1, False)):
        far = (cx + sx * ax, cy + sy * ay)
        near = (cx + sx * ax * 0.2, cy + sy * ay * 0.2)
        start, end = (far, near) if inward else (near, far)
        body += arrow(start[0], start[1], end[0], end[1], LINE, 6, 12)
    return body


def cloud_path(x, y, w, h):
    """A cloud outline in the box (x, y, w, h), drawn from a 100 x 60 design."""
    sx, sy = w / 100.0, h / 60.0

    def p(px, py):
        return "%s %s" % (num(x + px * sx), num(y + py * sy))

    def arc(r, px, py, large=0):
        return " A%s %s 0 %d 0 %s" % (num(r * sx), num(r * sy), large, p(px, py))

    return ("M" + p(20, 58) + " H" + num(x + 82 * sx) + arc(17, 88, 26) + arc(23, 50, 10) + arc(17, 18, 22)
            + arc(18, 20, 58) + " Z")


def bricks(x, y, w, h, rows):
    """A brick wall: rows of bricks, every other row shifted by half a brick."""
    body = rect(x, y, w, h, RED, 2)
    step = h / float(rows)
    d = ""
    for i in range(1, rows):
        d += "M%s %s H%s " % (num(x), num(y + i * step), num(x + w))
    for i in range(rows):
        offsets = (0.5,) if i % 2 == 0 else (0.25, 0.75)
        for f in offsets:
            d += "M%s %s V%s " % (num(x + f * w), num(y + i * step), num(y + (i + 1) * step))
    return body + line(d.strip(), LINE, SW, "butt")


def gear_d(cx, cy, r, teeth):
    """A cog wheel of outer radius r with the given number of teeth, as path data."""
    pts = []
    inner = r * 0.74
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        rr = r if i % 4 in (1, 2) else inner
        pts.append("%s %s" % (num(cx + rr * math.cos(a)), num(cy + rr * math.sin(a))))
    return "M" + " L".join(pts) + " Z"


def gear(cx, cy, r, teeth, fill, hole=True):
    body = shape(gear_d(cx, cy, r, teeth), fill)
    if hole:
        body += circle(cx, cy, r * 0.3, PALE)
    return body


def globe(cx, cy, r, fill=BLUE):
    body = circle(cx, cy, r, fill)
    d = "M%s %s H%s " % (num(cx - r), num(cy), num(cx + r))
    d += "M%s %s V%s " % (num(cx), num(cy - r), num(cy + r))
    d += "M%s %s A%s %s 0 0 0 %s %s A%s %s 0 0 0 %s %s" % (
        num(cx), num(cy - r), num(r * 0.5), num(r), num(cx), num(cy + r), num(r * 0.5), num(r), num(cx), num(cy - r))
    return body + line(d, PALE, SW)


def hexagon(cx, cy, r, fill):
    pts = ["%s %s" % (num(cx + r * math.cos(math.pi / 3 * i)), num(cy + r * math.sin(math.pi / 3 * i)))
           for i in range(6)]
    return shape("M" + " L".join(pts) + " Z", fill)


def waves(cx, cy, radii, start, end, colour=WARM, sw=7):
    """Concentric arcs around (cx, cy) from angle start to end (degrees, clockwise from the right)."""
    d = ""
    for r in radii:
        a0, a1 = math.radians(start), math.radians(end)
        d += "M%s %s A%s %s 0 0 1 %s %s " % (num(cx + r * math.cos(a0)), num(cy + r * math.sin(a0)), num(r), num(r),
                                            num(cx + r * math.cos(a1)), num(cy + r * math.sin(a1)))
    return line(d.strip(), colour, sw)


def person(w, h, fill, head_r):
    """A head and shoulders filling the picture."""
    cx = w / 2.0
    head_cy = SW / 2 + 1 + head_r
    top = head_cy + head_r + 4
    x0, x1 = SW / 2 + 2, w - SW / 2 - 2
    bottom = h - SW / 2 - 1
    curve = (x1 - x0) * 0.45
    body = shape("M%s %s V%s Q%s %s %s %s Q%s %s %s %s V%s Z" % (
        num(x0), num(bottom), num(top + curve), num(x0), num(top), num(cx), num(top),
        num(x1), num(top), num(x1), num(top + curve), num(bottom)), fill)
    return body + circle(cx, head_cy, head_r, SKIN)


def handset(x, y, w, h, fill):
    """A telephone handset lying on its back: ear and mouth pieces joined by a grip."""
    d = ("M%s %s Q%s %s %s %s Q%s %s %s %s H%s V%s Q%s %s %s %s V%s Z" % (
        num(x), num(y + h), num(x), num(y), num(x + w / 2.0), num(y), num(x + w), num(y), num(x + w), num(y + h),
        num(x + w * 0.72), num(y + h * 0.55), num(x + w / 2.0), num(y + h * 0.3), num(x + w * 0.28),
        num(y + h * 0.55), num(y + h)))
    return shape(d, fill)


def keypad(x, y, cols, rows, step_x, step_y, size, fill=LINE):
    return "".join(block(x + c * step_x, y + r * step_y, size, size * 0.8, fill, 2)
                   for r in range(rows) for c in range(cols))


def printer(w, h, paper_h):
    """A printer: paper going in at the top, the body, a printed sheet coming out at the front."""
    body = rect(w * 0.27, 4, w * 0.46, paper_h, PALE, 2)
    top = 4 + paper_h * 0.7
    body += rect(5, top, w - 10, (h - top) * 0.62, GREY, 8)
    out_y = top + (h - top) * 0.45
    body += rect(w * 0.22, out_y, w * 0.56, h - out_y - 4, PALE, 2)
    body += line("M%s %s H%s M%s %s H%s" % (num(w * 0.31), num(out_y + (h - out_y) * 0.4), num(w * 0.69),
                                            num(w * 0.31), num(out_y + (h - out_y) * 0.68), num(w * 0.6)), BLUE)
    body += circle(w - 20, top + 12, 5, GREEN, None)
    return body


def tower(x, y, w, h, fill, bays=3, outline=""):
    """A tower server: a tall case with drive bays and a power light."""
    body = rect(x, y, w, h, fill, 6, LINE, SW, outline)
    for i in range(bays):
        body += block(x + 9, y + 12 + i * 18, w - 18, 8, LINE, 1.5)
    body += circle(x + w / 2.0, y + h - 14, 5, GREEN, None)
    return body


def figure(w, h, dress):
    """A standing figure: head, arms, body and legs, or a dress for the woman."""
    cx = w / 2.0
    body = ""
    if dress:
        body += block(cx - 13, 88, 10, 36, LINE, 2)
        body += block(cx + 3, 88, 10, 36, LINE, 2)
        body += shape("M%s 34 H%s Q%s 34 %s 42 L%s 94 H%s L%s 42 Q%s 34 %s 34 Z" % (
            num(cx - 12), num(cx + 12), num(cx + 21), num(cx + 23), num(w - 5), num(5), num(cx - 23),
            num(cx - 21), num(cx - 12)), LILAC)
    else:
        body += shape("M%s 34 H%s Q%s 34 %s 44 V84 H%s V124 H%s V90 H%s V124 H%s V84 H%s V44 Q%s 34 %s 34 Z" % (
            num(cx - 16), num(cx + 16), num(w - 5), num(w - 5), num(cx + 17), num(cx + 2), num(cx - 2),
            num(cx - 17), num(5), num(5), num(cx - 16)), BLUE)
        body += line("M%s 46 V82 M%s 46 V82" % (num(cx - 16), num(cx + 16)), LINE, 6)
    return body + circle(cx, 17, 12, SKIN)


def letter_path(ch, x, y, w, h):
    """A capital letter as a stroke path in the box (x, y, w, h)."""
    glyph = LETTERS[ch]
    out = []
    for token in glyph.split():
        if token[0].isalpha():
            out.append(token)
        else:
            u, v = token.split(",")
            out.append("%s %s" % (num(x + float(u) * w), num(y + float(v) * h)))
    return " ".join(out)


# Letters on a unit box, as stroke paths: commands and u,v pairs.
LETTERS = {
    "A": "M 0,1 L 0.5,0 L 1,1 M 0.22,0.7 L 0.78,0.7",
    "B": "M 0,0.5 L 0.55,0.5 Q 1,0.5 1,0.75 Q 1,1 0.55,1 L 0,1 L 0,0 L 0.5,0 Q 0.92,0 0.92,0.25 Q 0.92,0.5 0.5,0.5",
    "F": "M 0.9,0 L 0,0 L 0,1 M 0,0.5 L 0.75,0.5",
    "G": "M 0.95,0.2 Q 0.8,0 0.5,0 Q 0,0 0,0.5 Q 0,1 0.5,1 Q 1,1 1,0.55 L 0.55,0.55",
    "I": "M 0.5,0 L 0.5,1",
    "L": "M 0,0 L 0,1 L 0.85,1",
    "T": "M 0,0 L 1,0 M 0.5,0 L 0.5,1",
    "U": "M 0,0 L 0,0.6 Q 0,1 0.5,1 Q 1,1 1,0.6 L 1,0",
}


# --- Network device drawings, by kind ---

def d_androgenous(w, h):
    return person(w, h, GREEN, 22)


def d_atm_switch(w, h):
    body = shape("M8 34 L34 8 H120 L94 34 Z", PALE)
    body += shape("M94 34 L120 8 V94 L94 120 Z", DEEP)
    body += rect(8, 34, 86, 86, BLUE, 2)
    for x1, y1, x2, y2 in ((51, 77, 24, 50), (51, 77, 78, 104), (51, 77, 78, 50), (51, 77, 24, 104)):
        body += arrow(x1, y1, x2, y2, "#ffffff", 7, 14)
    return body


def d_cloud(w, h):
    return shape(cloud_path(5, 4, w - 10, h - 8), PALE)


def d_file_server(w, h):
    body = tower(20, 5, w - 40, h - 10, GREY, 2)
    body += shape("M32 62 H50 L56 68 H78 V100 H32 Z", WARM)
    return body


def d_firewall(w, h):
    return bricks(5, 5, w - 10, h - 10, 4)


def d_building(w, h):
    body = shape("M14 124 V20 L55 5 L96 20 V124 Z", GREY)
    for col in (27, 65):
        for row in (30, 56, 82):
            body += block(col, row, 18, 15, DEEP, 1.5)
    body += rect(45, 100, 20, 24, WARM, 1.5)
    return body


def d_laptop(w, h):
    body = rect(22, 5, 84, 56, GREY, 6)
    body += block(31, 14, 66, 38, BLUE, 2)
    body += shape("M22 61 H106 L122 77 Q122 80 118 80 H10 Q6 80 6 77 Z", GREY)
    body += line("M50 71 H78", LINE, 6)
    return body


def d_microwebservice(w, h):
    body = line("M34 32 L94 32 L64 72 Z", LINE, SW)
    body += hexagon(34, 32, 26, BLUE)
    body += hexagon(94, 32, 26, GREEN)
    body += hexagon(64, 72, 26, WARM)
    return body


def d_pc(w, h):
    body = rect(54, 62, 20, 16, GREY, 1)
    body += rect(34, 76, 60, 10, GREY, 4)
    body += rect(12, 4, 104, 62, GREY, 6)
    body += block(22, 13, 84, 44, BLUE, 2)
    return body


def d_pda(w, h):
    body = rect(18, 5, 74, 118, GREY, 14)
    body += rect(28, 18, 54, 62, PALE, 3)
    body += circle(37, 100, 7, BLUE) + circle(55, 100, 7, BLUE) + circle(73, 100, 7, BLUE)
    return body


def d_phone(w, h):
    body = shape("M20 54 H90 L104 122 H6 Z", GREY)
    body += handset(6, 18, 98, 40, BLUE)
    body += keypad(32, 72, 3, 3, 16, 15, 13)
    return body


def d_printer(w, h):
    return printer(w, h, 26)


def d_rdb(w, h):
    body = cylinder(14, 5, 100, 75, 13, BLUE, PALE)
    body += band(14, 37, 100, 13, LINE) + band(14, 58, 100, 13, LINE)
    return body


def d_router(w, h):
    return router(w, h, 22)


def d_standing_man(w, h):
    return figure(w, h, False)


def d_standing_woman(w, h):
    return figure(w, h, True)


def d_ups(w, h):
    body = rect(10, 5, 90, 118, GREY, 8)
    body += shape("M64 16 L32 68 H54 L44 110 L80 52 H58 Z", WARM)
    return body


def d_wireless_router(w, h):
    body = line("M24 80 V40 M86 80 V40", LINE, 8)
    body += circle(24, 38, 6, LINE, None) + circle(86, 38, 6, LINE, None)
    body += waves(55, 56, (14, 30), 210, 330)
    body += rect(6, 78, 98, 44, BLUE, 8)
    body += lights(26, 100, 5, 14)
    return body


def d_bridge(w, h):
    body = line("M14 34 Q64 -18 114 34", LINE, 7)
    body += line("M34 18 V30 M64 9 V30 M94 18 V30", LINE, 6, "butt")
    body += rect(5, 30, w - 10, 28, BLUE, 6)
    body += lights(30, 44, 5, 17)
    return body


def d_camera(w, h):
    body = rect(36, 5, 34, 18, GREY, 4)
    body += rect(5, 15, w - 10, h - 20, GREY, 10)
    body += circle(64, 45, 23, BLUE) + circle(64, 45, 9, PALE)
    body += rect(96, 24, 17, 10, WARM, 2, LINE, 6)
    return body


def d_cellphone(w, h):
    body = block(34, 4, 9, 22, LINE, 3)
    body += rect(6, 20, w - 12, h - 25, GREY, 9)
    body += rect(14, 31, w - 28, 34, PALE, 2, LINE, 6)
    for r in range(4):
        body += lights(18, 78 + r * 12, 3, 10, (LINE,), 3.5)
    return body


def d_comm_link(w, h):
    d = "M10 21 L54 11 L74 21 L118 11"
    return line(d, LINE, 16) + line(d, WARM, 6)


def d_copier(w, h):
    body = rect(34, 8, 60, 30, PALE, 2)
    body += rect(6, 28, w - 12, 18, BLUE, 4)
    body += rect(12, 44, w - 24, 78, GREY, 4)
    body += line("M12 82 H116 M12 102 H116", LINE, 6, "butt")
    body += line("M52 72 H76 M52 94 H76 M52 114 H76", LINE, 6)
    body += lights(96, 58, 2, 10)
    return body


def d_ethernet(w, h):
    body = rect(6, 6, w - 12, h - 12, GREY, 8)
    body += shape("M24 22 H104 V66 H86 V78 H42 V66 H24 Z", DEEP)
    for i in range(7):
        body += block(32 + i * 9.6, 25, 5, 16, WARM)
    return body


def d_external_drive(w, h):
    body = rect(5, 8, w - 10, h - 16, GREY, 8)
    body += line("M22 19 V37 M32 19 V37 M42 19 V37 M52 19 V37", LINE, 6)
    body += line("M66 28 H92", BLUE, 6)
    body += circle(106, 28, 6, GREEN, None)
    return body


def d_fax(w, h):
    body = rect(48, 5, 50, 48, PALE, 2)
    body += line("M58 18 H88 M58 30 H82", BLUE, 6)
    body += rect(5, 44, w - 10, h - 49, GREY, 6)
    body += rect(11, 34, 26, 62, BLUE, 13)
    body += keypad(52, 60, 4, 2, 17, 16, 12)
    return body


def d_firewall_wide(w, h):
    return bricks(5, 5, w - 10, h - 10, 3)


def d_function_machine(w, h):
    body = shape("M38 6 H90 L76 26 H52 Z", WARM)
    body += rect(8, 24, w - 16, 98, GREY, 8)
    body += gear(64, 66, 30, 8, BLUE)
    body += block(84, 108, 30, 14, DEEP, 2)
    return body


def d_hub(w, h):
    body = rect(5, 12, w - 10, h - 24, BLUE, 6)
    body += ports(14, 28, 6, 17.5, 11, 12)
    body += lights(19.5, 21, 6, 17.5, (GREEN,), 3)
    return body


def d_mainframe(w, h):
    body = rect(5, 5, 49, h - 10, GREY, 4) + rect(58, 5, 49, h - 10, GREY, 4)
    for cy in (32, 72):
        body += circle(29.5, cy, 14, PALE) + circle(29.5, cy, 4, LINE, None)
    for r in range(5):
        body += lights(71, 22 + r * 14, 3, 12, (GREEN, WARM, GREEN))
    body += line("M66 104 H98", LINE, 6)
    return body


def d_modem(w, h):
    body = shape("M16 10 H112 L123 54 H5 Z", BLUE)
    body += lights(34, 34, 5, 15, (GREEN, GREEN, WARM, GREEN, GREEN), 5)
    return body


def d_plotter(w, h):
    body = line("M18 54 L12 100 M110 54 L116 100 M15 82 H113", LINE, 7)
    body += rect(14, 6, 100, 16, BLUE, 8)
    body += rect(4, 20, w - 8, 36, GREY, 6)
    body += shape("M26 50 H102 V70 Q102 80 92 80 H26 Z", PALE)
    body += line("M36 62 H74", BLUE, 6)
    return body


def d_printer_tall(w, h):
    return printer(w, h, 34)


def d_projector(w, h):
    body = rect(5, 7, w - 10, h - 14, GREY, 8)
    body += circle(32, 24, 14, BLUE) + circle(32, 24, 5, PALE, None)
    body += line("M66 16 V32 M78 16 V32 M90 16 V32 M102 16 V32", LINE, 6)
    return body


def d_projector_screen(w, h):
    body = line("M64 80 V100 M64 90 L42 100 M64 90 L86 100", LINE, 6)
    body += rect(13, 14, w - 26, 68, PALE, 2)
    body += line("M30 60 L48 40 L62 52 L80 30 L98 46", BLUE, 6)
    body += rect(4, 4, w - 8, 12, GREY, 6)
    return body


def d_ring_network(w, h):
    body = circle(64, 56, 40, "none", LINE, 8)
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        body += rect(64 + 40 * math.cos(a) - 12, 56 + 40 * math.sin(a) - 10, 24, 20, BLUE, 4)
    return body


def d_router_tall(w, h):
    return router(w, h, 26)


def d_scanner(w, h):
    body = rect(5, 8, w - 10, 18, BLUE, 5)
    body += rect(5, 24, w - 10, h - 30, GREY, 6)
    body += line("M18 41 H110", WARM, 7)
    return body


def d_server(w, h):
    return tower(8, 4, w - 16, h - 8, GREY, 3)


def d_smartphone(w, h):
    body = rect(8, 4, w - 16, h - 8, GREY, 12)
    body += rect(16, 18, w - 32, 86, BLUE, 2, LINE, 6)
    body += circle(w / 2.0, 114, 4, LINE, None)
    return body


def d_super_computer(w, h):
    body = rect(6, 4, w - 12, h - 8, DEEP, 4)
    for r in range(7):
        body += lights(20, 13 + r * 15, 3, 16, (GREEN, WARM, GREEN), 4)
    return body


def d_switch(w, h):
    body = rect(5, 6, w - 10, h - 12, BLUE, 6)
    body += arrow(18, 20, 110, 20, "#ffffff", 6, 12)
    body += arrow(110, 36, 18, 36, "#ffffff", 6, 12)
    return body


def d_telephone(w, h):
    body = rect(5, 96, w - 10, 28, GREY, 6)
    body += rect(17, 4, w - 34, 98, BLUE, 14)
    body += line("M28 16 H44", LINE, 6)
    body += keypad(24, 42, 3, 4, 9, 12, 6, PALE)
    return body


def d_user(w, h):
    return person(w, h, BLUE, 16)


def d_video_camera(w, h):
    body = rect(34, 5, 36, 12, GREY, 4)
    body += shape("M94 26 L123 10 V62 L94 46 Z", BLUE)
    body += rect(5, 14, 92, 50, GREY, 8)
    body += circle(30, 39, 12, PALE) + circle(30, 39, 4, LINE, None)
    body += circle(76, 28, 5, RED, None)
    return body


def d_video_phone(w, h):
    body = shape("M14 70 H114 L123 107 H5 Z", GREY)
    body += rect(26, 5, 76, 62, DEEP, 6)
    body += circle(64, 26, 10, SKIN, LINE, 6)
    body += shape("M44 62 Q44 40 64 40 Q84 40 84 62 Z", BLUE, LINE, 6)
    body += keypad(34, 78, 4, 2, 17, 12, 11)
    return body


def d_virtual_server(w, h):
    body = rect(20, 4, w - 26, h - 14, GREY, 6)
    body += tower(5, 12, w - 26, h - 17, PALE, 3, ' stroke-dasharray="12 7"')
    return body


def d_wap(w, h):
    body = line("M40 78 V42", LINE, 8)
    body += circle(40, 40, 6, LINE, None)
    body += waves(40, 40, (16, 30), 205, 335)
    body += rect(7, 76, w - 14, 46, BLUE, 8)
    body += lights(24, 108, 3, 16)
    return body


def d_ab_switch(w, h):
    body = rect(5, 6, w - 10, h - 12, GREY, 6)
    body += circle(64, 32, 16, BLUE) + line("M64 32 L54 22", LINE, 6)
    body += line(letter_path("A", 14, 18, 22, 28), LINE, 6)
    body += line(letter_path("B", 94, 18, 20, 28), LINE, 6)
    return body


def d_biometric(w, h):
    body = rect(14, 4, w - 28, h - 8, GREY, 14)
    body += '<ellipse cx="64" cy="56" rx="32" ry="40" fill="%s" stroke="%s" stroke-width="%d"/>' % (PALE, LINE, SW)
    d = ""
    for r in (8, 17, 26):
        d += "M%s %s A%s %s 0 1 1 %s %s " % (num(64 - r), num(66), num(r), num(r * 1.2), num(64 + r), num(66))
    return body + line(d.strip(), BLUE, 6) + line("M64 50 V76", BLUE, 6)


def d_card_reader(w, h):
    body = rect(32, 4, 56, 44, WARM, 4)
    body += line("M32 15 H88", LINE, 7, "butt")
    body += rect(5, 36, w - 10, h - 40, GREY, 6)
    body += line("M22 43 H96", LINE, 6)
    body += circle(108, 49, 5, GREEN, None)
    return body


def d_diagnostic(w, h):
    body = rect(5, 5, w - 10, h - 10, GREY, 6)
    body += rect(14, 13, 72, 38, DEEP, 2, LINE, 6)
    body += line("M20 34 H30 L36 22 L44 44 L52 26 L58 34 H80", GREEN, 6)
    body += circle(104, 21, 8, BLUE) + circle(104, 43, 8, BLUE)
    return body


def d_external_hd(w, h):
    body = rect(8, 4, w - 16, h - 8, GREY, 8)
    body += circle(32, 48, 17, PALE) + circle(32, 48, 4, LINE, None)
    body += line("M20 84 H44 M20 97 H44", LINE, 6)
    body += circle(32, 112, 5, GREEN, None)
    return body


def d_fiber_optic(w, h):
    body = line("M32 76 Q32 44 12 20 M32 76 V16 M32 76 Q32 44 52 20", LINE, 14)
    body += line("M32 76 Q32 44 12 20 M32 76 V16 M32 76 Q32 44 52 20", WARM, 6)
    body += circle(12, 16, 8, WARM) + circle(32, 11, 8, WARM) + circle(52, 16, 8, WARM)
    body += rect(23, 72, 18, 52, BLUE, 4)
    return body


def d_mlps(w, h):
    body = shape(cloud_path(4, 8, w - 8, h - 16), PALE)
    body += line("M30 70 L64 50 L98 70", LINE, 6)
    body += circle(30, 70, 10, BLUE) + circle(64, 50, 10, BLUE) + circle(98, 70, 10, BLUE)
    body += rect(40, 74, 16, 12, WARM, 2) + rect(72, 74, 16, 12, WARM, 2)
    return body


def d_patch_panel(w, h):
    body = rect(5, 10, w - 10, h - 20, GREY, 4)
    body += ports(15, 18, 8, 13.5, 9, 9) + ports(15, 36, 8, 13.5, 9, 9)
    return body


def d_pbx(w, h):
    body = rect(5, 22, w - 10, h - 26, BLUE, 6)
    body += handset(18, 4, 92, 22, GREY)
    body += ports(20, 40, 6, 16, 10, 9)
    return body


def d_radio_tower(w, h):
    body = line("M10 124 L32 34 L54 124 M18 92 H46 M24 66 H40 M14 108 L40 74 M50 108 L24 74", LINE, 6)
    body += line("M32 34 V18", LINE, 6)
    body += waves(32, 16, (12, 24), 150, 210, WARM, 6) + waves(32, 16, (12, 24), -30, 30, WARM, 6)
    return body + circle(32, 14, 7, RED, None)


def d_repeater(w, h):
    body = rect(5, 8, w - 10, h - 16, GREY, 6)
    body += line("M14 32 H48 M84 32 H114", LINE, 6)
    body += shape("M48 16 L86 32 L48 48 Z", BLUE)
    return body


def d_satellite(w, h):
    body = line("M40 32 H88 M64 18 V8", LINE, 6)
    body += rect(4, 20, 38, 24, BLUE, 2) + rect(86, 20, 38, 24, BLUE, 2)
    body += line("M23 20 V44 M105 20 V44", LINE, 6, "butt")
    body += rect(50, 16, 28, 32, GREY, 4)
    body += circle(64, 8, 6, WARM, None)
    return body


def d_satellite_dish(w, h):
    body = line("M44 78 L60 108", LINE, 8)
    body += rect(28, 106, 60, 18, GREY, 4)
    body += shape("M10 12 Q8 92 100 82 Z", BLUE)
    body += line("M55 47 L84 26", LINE, 6) + circle(86, 24, 8, WARM)
    return body


def d_voip_phone(w, h):
    body = rect(40, 8, 82, 114, GREY, 8)
    body += rect(6, 8, 30, 114, BLUE, 14)
    body += rect(50, 18, 62, 30, GREEN, 3)
    body += keypad(54, 60, 3, 3, 19, 20, 14)
    return body


def d_web_service(w, h):
    return globe(52, 52, 46) + gear(100, 78, 23, 8, WARM)


# (number, display name, half-size (w, h), drawing)
NETWORK = [
    (350, "Androgenous Person", (12, 14), d_androgenous),
    (351, "ATM Switch", (12, 12), d_atm_switch),
    (352, "Cloud", (20, 12), d_cloud),
    (353, "File Server", (12, 14), d_file_server),
    (354, "Firewall", (12, 14), d_firewall),
    (355, "General Building", (12, 14), d_building),
    (356, "Laptop", (15, 10), d_laptop),
    # 357 "Lock" shows the ribbon's lock, drawn by make-ribbon-pictures.py.
    (358, "MicroWebService", (15, 12), d_microwebservice),
    (359, "PC", (14, 10), d_pc),
    (360, "PDA", (12, 14), d_pda),
    (361, "Phone", (12, 14), d_phone),
    (362, "Printer", (15, 10), d_printer),
    (363, "RDB", (15, 10), d_rdb),
    (364, "Router", (15, 10), d_router),
    (365, "Standing Man", (7, 14), d_standing_man),
    (366, "Standing Woman", (7, 14), d_standing_woman),
    (367, "UPS", (12, 14), d_ups),
    (368, "Wireless Router", (12, 14), d_wireless_router),
    (369, "Bridge", (16, 8), d_bridge),
    (370, "Camera", (16, 10), d_camera),
    (371, "Cellphone", (7, 16), d_cellphone),
    (372, "Communication Link", (16, 4), d_comm_link),
    (373, "Copier", (16, 16), d_copier),
    (374, "Ethernet", (16, 12), d_ethernet),
    (375, "External Drive", (16, 7), d_external_drive),
    (376, "Fax Machine", (16, 13), d_fax),
    (377, "Firewall", (16, 11), d_firewall_wide),
    (378, "Function Machine", (16, 16), d_function_machine),
    (379, "Hub", (16, 8), d_hub),
    (380, "Mainframe", (14, 16), d_mainframe),
    (381, "Modem", (16, 8), d_modem),
    (382, "Plotter", (16, 13), d_plotter),
    (383, "Printer", (16, 13), d_printer_tall),
    (384, "Projector", (16, 6), d_projector),
    (385, "Projector Screen", (16, 13), d_projector_screen),
    (386, "Ring Network", (16, 14), d_ring_network),
    (387, "Router", (16, 14), d_router_tall),
    (388, "Scanner", (16, 8), d_scanner),
    (389, "Server", (9, 16), d_server),
    (390, "Smartphone", (10, 16), d_smartphone),
    (391, "Super Computer", (9, 16), d_super_computer),
    (392, "Switch", (16, 7), d_switch),
    (393, "Telephone", (9, 16), d_telephone),
    (394, "User", (8, 16), d_user),
    (395, "Video Camera", (16, 9), d_video_camera),
    (396, "Video Phone", (16, 14), d_video_phone),
    (397, "Virtual Server", (10, 16), d_virtual_server),
    (398, "Wireless Access Point", (10, 16), d_wap),
    (399, "A/B Switch", (16, 8), d_ab_switch),
    (400, "Biometric Reader", (16, 14), d_biometric),
    (401, "Card Reader", (16, 8), d_card_reader),
    (402, "Diagnostic Device", (16, 8), d_diagnostic),
    (403, "External HD", (8, 16), d_external_hd),
    (404, "Fiber Optic", (8, 16), d_fiber_optic),
    (405, "MLPS", (16, 14), d_mlps),
    (406, "Patch Panel", (16, 8), d_patch_panel),
    (407, "PBX", (16, 8), d_pbx),
    (408, "Radio Tower", (8, 16), d_radio_tower),
    (409, "Repeater", (16, 8), d_repeater),
    (410, "Satellite", (16, 8), d_satellite),
    (411, "Satellite Dish", (14, 16), d_satellite_dish),
    (412, "VOIP Phone", (16, 16), d_voip_phone),
    (413, "Web Service", (16, 13), d_web_service),
]


# --- Icons: one ink colour, shared pieces ---

INK = "#5a8ccc"
ISW = 12            # icon stroke width


def ink(d, sw=ISW, extra=""):
    """A stroke path in ink, with round caps and joins."""
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"%s/>'
            % (d, INK, num(sw), extra))


def solid(d, extra=""):
    """A filled path in ink; holes drawn as inner subpaths are left open (even-odd)."""
    return '<path d="%s" fill="%s" fill-rule="evenodd"%s/>' % (d, INK, extra)


def rr_d(x, y, w, h, r):
    """A rounded rectangle as path data."""
    return ("M%s %s H%s Q%s %s %s %s V%s Q%s %s %s %s H%s Q%s %s %s %s V%s Q%s %s %s %s Z" % (
        num(x + r), num(y), num(x + w - r), num(x + w), num(y), num(x + w), num(y + r), num(y + h - r),
        num(x + w), num(y + h), num(x + w - r), num(y + h), num(x + r), num(x), num(y + h), num(x),
        num(y + h - r), num(y + r), num(x), num(y), num(x + r), num(y)))


def circ_d(cx, cy, r):
    """A circle as path data."""
    return "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
        num(cx - r), num(cy), num(r), num(r), num(cx + r), num(cy), num(r), num(r), num(cx - r), num(cy))


def ring(cx=64, cy=64, r=52, sw=ISW):
    return '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        num(cx), num(cy), num(r), INK, num(sw))


def dot(cx, cy, r):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (num(cx), num(cy), num(r), INK)


def badge(ch, round_badge):
    """A neutral badge: a disc or a rounded square in ink with the initial cut out of it."""
    if ch == "i":
        cut = ('<path d="M64 56 V98" stroke="#000" stroke-width="18" stroke-linecap="round"/>'
               '<circle cx="64" cy="33" r="11" fill="#000"/>')
    else:
        box = (36, 30, 56, 68) if ch in "AGT" else (42, 30, 46, 68)
        cut = ('<path d="%s" fill="none" stroke="#000" stroke-width="16" stroke-linecap="round" '
               'stroke-linejoin="round"/>' % letter_path(ch, *box))
    mask = ('<defs><mask id="initial" maskUnits="userSpaceOnUse" x="0" y="0" width="128" height="128">'
            '<rect width="128" height="128" fill="#fff"/>%s</mask></defs>' % cut)
    ground = circ_d(64, 64, 58) if round_badge else rr_d(6, 6, 116, 116, 26)
    return mask + '<path d="%s" fill="%s" mask="url(#initial)"/>' % (ground, INK)


def magnifier(sign):
    body = ring(52, 52, 38) + ink("M82 82 L114 114", 18)
    if sign:
        body += ink("M36 52 H68" + (" M52 36 V68" if sign == "+" else ""), 11)
    return body


def padlock(open_shackle):
    if open_shackle:
        body = ink("M90 60 V36 Q90 12 67 12 Q44 12 44 34")
    else:
        body = ink("M40 60 V40 Q40 16 64 16 Q88 16 88 40 V60")
    keyhole = circ_d(64, 82, 9) + " M60 86 H68 L70 102 H58 Z"
    return body + solid(rr_d(22, 56, 84, 64, 10) + " " + keyhole)


def lines(rows):
    """Four text lines: (x0, x1) per row, spread evenly from y 24 to 104."""
    return ink(" ".join("M%s %s H%s" % (num(x0), num(24 + i * 26.67), num(x1)) for i, (x0, x1) in enumerate(rows)))


def media(forward):
    """Skip to the next or previous item: two triangles against a bar."""
    d = "M10 26 L56 64 L10 102 Z M58 26 L104 64 L58 102 Z"
    body = solid(d, ' stroke="%s" stroke-width="6" stroke-linejoin="round"' % INK) + solid(rr_d(104, 26, 14, 76, 3))
    if forward:
        return body
    return '<g transform="matrix(-1 0 0 1 128 0)">%s</g>' % body


def thumb(up):
    body = solid(rr_d(8, 58, 24, 62, 4))
    body += solid("M40 58 L60 16 Q76 10 80 26 L76 50 H108 Q122 52 118 68 L108 108 Q104 120 92 120 H40 Z")
    if up:
        return body
    return '<g transform="matrix(1 0 0 -1 0 128)">%s</g>' % body


# --- Icon drawings, by kind ---

ICON_DRAWINGS = {
    608: lambda: ring() + ink("M64 38 V90 M38 64 H90"),
    609: lambda: solid("M64 6 Q73 6 73 22 V46 L120 72 V86 L73 72 V98 L90 110 V120 L64 113 L38 120 V110 L55 98 "
                       "V72 L8 86 V72 L55 46 V22 Q55 6 64 6 Z"),
    610: lambda: (ring(64, 70, 42) + ink("M64 48 V70 L80 82") + ink("M36 106 L26 118 M92 106 L102 118")
                  + solid("M8 40 A30 30 0 0 1 40 8 L46 16 L16 46 Z M120 40 A30 30 0 0 0 88 8 L82 16 L112 46 Z")),
    611: lambda: badge("A", True),
    612: lambda: badge("A", False),
    613: lambda: (ink(rr_d(8, 34, 100, 60, 12)) + solid(rr_d(110, 50, 12, 28, 3)) + solid(rr_d(22, 48, 54, 32, 3))),
    614: lambda: (solid("M64 16 Q96 16 98 52 V80 L114 100 H14 L30 80 V52 Q32 16 64 16 Z") + dot(64, 14, 8)
                   + solid("M48 106 H80 Q80 122 64 122 Q48 122 48 106 Z")),
    615: lambda: badge("B", True),
    616: lambda: (ink(rr_d(10, 22, 108, 96, 10)) + solid(rr_d(10, 22, 108, 26, 8)) + ink("M38 10 V32 M90 10 V32")
                   + "".join(solid(rr_d(24 + c * 30, 60 + r * 26, 20, 16, 2)) for r in range(2) for c in range(3))),
    617: lambda: (solid("M40 34 L50 16 H78 L88 34 Z") + solid(rr_d(6, 30, 116, 82, 14) + " " + circ_d(64, 70, 28))
                  + dot(64, 70, 16)),
    618: lambda: solid(rr_d(8, 12, 112, 82, 22) + " M30 88 L20 120 L62 92 Z " + circ_d(38, 53, 9) + " "
                       + circ_d(64, 53, 9) + " " + circ_d(90, 53, 9)),
    619: lambda: (ink("M104 70 V110 Q104 116 98 116 H20 Q14 116 14 110 V32 Q14 26 20 26 H56")
                  + solid("M44 86 L50 64 L98 16 L114 32 L66 80 Z")),
    620: lambda: badge("F", False),
    621: lambda: badge("F", True),
    622: lambda: solid("M8 28 Q8 18 18 18 H48 L60 30 H110 Q120 30 120 40 V100 Q120 110 110 110 H18 Q8 110 8 100 Z"),
    623: lambda: badge("G", False),
    624: lambda: solid("M64 116 L18 70 Q0 50 14 30 Q32 8 54 22 Q60 26 64 34 Q68 26 74 22 Q96 8 114 30 Q128 50 110 70 Z"),
    625: lambda: ring() + ink("M46 48 Q46 30 64 30 Q82 30 82 46 Q82 58 64 64 V74") + dot(64, 94, 8),
    626: lambda: solid("M64 10 L122 62 H106 V118 H76 V86 H52 V118 H22 V62 H6 Z"),
    627: lambda: badge("i", False),
    628: lambda: ink(rr_d(8, 18, 112, 92, 10)) + solid("M22 98 L50 60 L68 82 L82 68 L106 98 Z") + dot(86, 44, 11),
    629: lambda: (ink("M10 70 L26 24 H102 L118 70 V104 Q118 110 112 110 H16 Q10 110 10 104 Z")
                  + ink("M12 70 H42 Q44 86 64 86 Q84 86 86 70 H116")),
    630: lambda: ring() + ink("M64 58 V94", 14) + dot(64, 36, 9),
    631: lambda: (ink(rr_d(6, 26, 116, 76, 10), 10)
                  + "".join(solid(rr_d(19 + c * 16.4, 39 + r * 17, 11, 10, 2)) for r in range(2) for c in range(6))
                  + solid(rr_d(34, 76, 60, 11, 3))),
    632: lambda: badge("L", False),
    633: lambda: solid("M64 122 Q22 72 22 48 Q22 6 64 6 Q106 6 106 48 Q106 72 64 122 Z " + circ_d(64, 47, 17)),
    634: lambda: padlock(False),
    635: lambda: ink(rr_d(8, 24, 112, 80, 8)) + ink("M14 32 L64 72 L114 32"),
    636: lambda: (solid(rr_d(44, 8, 40, 72, 20)) + ink("M26 60 Q26 98 64 98 Q102 98 102 60") + ink("M64 98 V118")
                  + ink("M42 118 H86")),
    637: lambda: media(True),
    638: lambda: ink("M76 18 H38 Q14 18 14 42 V92 Q14 116 38 116 H84 Q108 116 108 92 V54") + dot(104, 24, 18),
    639: lambda: dot(24, 64, 14) + dot(64, 64, 14) + dot(104, 64, 14),
    640: lambda: (solid("M8 58 L120 10 L64 78 Z") + solid("M120 10 L92 114 L72 84 Z")
                  + solid("M64 82 L60 112 L76 92 Z")),
    641: lambda: solid("M30 8 H48 Q56 8 58 16 L64 40 Q66 48 58 52 L46 60 Q56 80 68 84 L76 70 Q80 62 88 64 L112 70 "
                       "Q120 72 120 80 V98 Q120 120 98 120 Q58 118 32 88 Q8 60 8 30 Q8 8 30 8 Z"),
    642: lambda: solid("M34 14 L110 64 L34 114 Z", ' stroke="%s" stroke-width="10" stroke-linejoin="round"' % INK),
    643: lambda: media(False),
    644: lambda: magnifier(None),
    645: lambda: solid(gear_d(64, 64, 60, 8) + " " + circ_d(64, 64, 18)),
    646: lambda: "".join(solid(rr_d(9 + c * 39, 9 + r * 39, 32, 32, 4)) for r in range(3) for c in range(3)),
    647: lambda: solid(rr_d(6, 32, 116, 64, 32) + " " + circ_d(90, 64, 22)),
    648: lambda: (ink("M14 30 H114") + ink("M48 26 V14 H80 V26", 10) + ink("M26 42 L34 116 H94 L102 42")
                  + ink("M54 56 V100 M74 56 V100", 10)),
    649: lambda: badge("T", True),
    650: lambda: padlock(True),
    651: lambda: dot(64, 38, 28) + solid("M12 122 Q12 74 64 74 Q116 74 116 122 Z"),
    652: lambda: dot(64, 106, 12) + ink(" ".join(
        "M%s %s A%s %s 0 0 1 %s %s" % (num(64 - r * 0.707), num(106 - r * 0.707), r, r, num(64 + r * 0.707),
                                      num(106 - r * 0.707)) for r in (32, 58, 84)), 13),
    653: lambda: lines([(14, 114), (34, 94), (14, 114), (34, 94)]),
    654: lambda: lines([(14, 114)] * 4),
    655: lambda: lines([(14, 114), (14, 84), (14, 114), (14, 84)]),
    656: lambda: lines([(14, 114), (44, 114), (14, 114), (44, 114)]),
    657: lambda: ring(64, 64, 19) + ink("M83 44 V72 Q83 86 97 86 Q114 86 114 64 A50 50 0 1 0 92 106"),
    658: lambda: ring(64, 64, 54) + ink("M82 46 A25 25 0 1 0 82 82"),
    659: lambda: ink("M64 12 V78 M38 54 L64 80 L90 54", 14) + ink("M16 86 V112 H112 V86"),
    660: lambda: solid("M30 8 V104 L54 82 L70 118 L88 110 L72 76 H104 Z",
                      ' stroke="%s" stroke-width="6" stroke-linejoin="round"' % INK),
    661: lambda: (ink("M6 16 H22 L40 88 H106") + solid("M30 30 H120 L108 74 H40 Z") + dot(46, 110, 11)
                  + dot(98, 110, 11)),
    662: lambda: ink(letter_path("B", 32, 16, 62, 96), 22),
    663: lambda: ink("M58 16 H100 M28 112 H70 M79 16 L49 112", 14),
    664: lambda: ink(letter_path("U", 32, 12, 64, 78), 15) + ink("M22 114 H106"),
    665: lambda: thumb(False),
    666: lambda: thumb(True),
    667: lambda: magnifier("+"),
    668: lambda: magnifier("-"),
}

# (number, display name) of every icon; all are 128 x 128, the kinds being 10 x 10.
ICONS = [
    (608, "Add"), (609, "Airplane Mode"), (610, "Alarm"), (611, "Android"), (612, "Apple"), (613, "Battery"),
    (614, "Bell"), (615, "Bluetooth"), (616, "Calendar"), (617, "Camera"), (618, "Chat"), (619, "Compose"),
    (620, "Facebook"), (621, "Facetime"), (622, "Folder"), (623, "Google"), (624, "Heart"), (625, "Help"),
    (626, "House"), (627, "iCloud"), (628, "Image"), (629, "Inbox"), (630, "Information"), (631, "Keyboard"),
    (632, "LinkedIn"), (633, "Location"), (634, "Lock"), (635, "Mail"), (636, "Microphone"), (637, "Next"),
    (638, "Notification"), (639, "Option"), (640, "Paper Plane"), (641, "Phone"), (642, "Play"),
    (643, "Previous"), (644, "Search"), (645, "Settings"), (646, "SquareGrid"), (647, "Switch"), (648, "Trash"),
    (649, "Twitter"), (650, "Unlock"), (651, "User"), (652, "Wi-Fi"),
    (653, "Align Center"), (654, "Justify"), (655, "Align Left"), (656, "Align Right"), (657, "At Sign"),
    (658, "Copyright"), (659, "Download"), (660, "Pointer"), (661, "Shopping Cart"), (662, "Text Bold"),
    (663, "Text Italic"), (664, "Text Undeline"), (665, "Thumbs down"), (666, "Thumbs up"), (667, "Zoom in"),
    (668, "Zoom out"),
]


def write(number, text):
    with open(os.path.join(OUT, "%d.svg" % number), "w") as f:
        f.write(text)


def main():
    for number, _name, (half_w, half_h), draw in NETWORK:
        w, h = canvas(half_w, half_h)
        write(number, svg(w, h, draw(w, h)))
    for number, _name in ICONS:
        write(number, svg(128, 128, ICON_DRAWINGS[number]()))


if __name__ == "__main__":
    main()
