#!/usr/bin/env python3
"""Writes the drawings of the ribbon's buttons, the connector item's kinds and the two person
pictures as resources/src/<number>.svg (our own artwork; the build's picture step renders them
to PNG at one and two times their size). The bitmap symbol kinds' pictures are drawn by
make-symbol-pictures.py.

Ribbon buttons are 32 x 32: each is one glyph drawn in a light-look palette and again in a
dark-look palette under its dark number; a view toggle's off state is its glyph struck through. The person
pictures are 48 x 48, with the slot's number in small print.

Python's standard library only. Existing drawings of other numbers are not touched; run from
anywhere: python3 scripts/make-ribbon-pictures.py
"""

import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "src")

LIGHT = {"ink": "#2f4f7f", "fill": "#ffffff", "accent": "#3a6db5", "warm": "#e08a1e", "soft": "#c9d6ea"}
DARK = {"ink": "#e8eef8", "fill": "#5a6170", "accent": "#8fb4ee", "warm": "#f0a848", "soft": "#7a8497"}

# Glyphs: SVG fragments on a 32 x 32 grid, with {ink}, {fill}, {accent}, {warm}, {soft}.
PAGE = '<path d="M8 4 H20 L25 9 V28 H8 Z" fill="{fill}" stroke="{ink}" stroke-width="1.5"/>'
G = {
    "new": PAGE + '<path d="M20 4 V9 H25" fill="none" stroke="{ink}" stroke-width="1.5"/>'
           '<path d="M22 18 H30 M26 14 V22" stroke="{warm}" stroke-width="2.5"/>',
    "blank": PAGE + '<path d="M20 4 V9 H25" fill="none" stroke="{ink}" stroke-width="1.5"/>',
    "open": '<path d="M3 9 H12 L14 11 H27 V26 H3 Z" fill="{soft}" stroke="{ink}" stroke-width="1.5"/>'
            '<path d="M3 26 L8 15 H30 L26 26 Z" fill="{accent}" stroke="{ink}" stroke-width="1.2"/>',
    "save": '<path d="M5 5 H24 L27 8 V27 H5 Z" fill="{accent}" stroke="{ink}" stroke-width="1.5"/>'
            '<rect x="9" y="5" width="12" height="8" fill="{fill}"/><rect x="9" y="17" width="14" height="10" fill="{fill}"/>',
    "quickprint": '<rect x="9" y="4" width="14" height="8" fill="{fill}" stroke="{ink}" stroke-width="1.3"/>'
                  '<rect x="4" y="12" width="24" height="10" rx="2" fill="{soft}" stroke="{ink}" stroke-width="1.5"/>'
                  '<rect x="9" y="19" width="14" height="9" fill="{fill}" stroke="{ink}" stroke-width="1.3"/>'
                  '<path d="M24 2 L20 9 H24 L21 15" fill="none" stroke="{warm}" stroke-width="1.6"/>',
    "print": '<rect x="9" y="4" width="14" height="8" fill="{fill}" stroke="{ink}" stroke-width="1.3"/>'
             '<rect x="4" y="12" width="24" height="10" rx="2" fill="{soft}" stroke="{ink}" stroke-width="1.5"/>'
             '<rect x="9" y="19" width="14" height="9" fill="{fill}" stroke="{ink}" stroke-width="1.3"/>',
    "select": '<path d="M9 4 V25 L14 20 L18 28 L21 27 L17 19 H24 Z" fill="{fill}" stroke="{ink}" stroke-width="1.5" stroke-linejoin="round"/>',
    "image": '<rect x="4" y="6" width="24" height="20" fill="{fill}" stroke="{ink}" stroke-width="1.5"/>'
             '<path d="M6 24 L13 15 L18 21 L21 18 L26 24 Z" fill="{accent}"/><circle cx="22" cy="11" r="2.5" fill="{warm}"/>',
    "clipart": '<circle cx="16" cy="16" r="11" fill="{soft}" stroke="{ink}" stroke-width="1.5"/>'
               '<path d="M11 19 Q16 24 21 19" fill="none" stroke="{ink}" stroke-width="1.6"/>'
               '<circle cx="12" cy="13" r="1.6" fill="{ink}"/><circle cx="20" cy="13" r="1.6" fill="{ink}"/>',
    "text": '<path d="M7 7 H25 V11 M7 7 V11 M16 7 V26 M12 26 H20" fill="none" stroke="{ink}" stroke-width="2.4"/>',
    "font": '<path d="M5 26 L12 6 L19 26 M8 19 H16" fill="none" stroke="{ink}" stroke-width="2.2"/>'
            '<path d="M21 26 V16 Q21 13 24 13 Q28 13 28 17 V26 M28 20 Q22 19 21 23" fill="none" stroke="{accent}" stroke-width="1.8"/>',
    "orthogonal": '<path d="M6 25 H16 V8 H26" fill="none" stroke="{ink}" stroke-width="2"/>'
                  '<rect x="3" y="22" width="6" height="6" fill="{accent}"/><rect x="24" y="5" width="6" height="6" fill="{accent}"/>',
    "straight": '<path d="M7 25 L25 8" fill="none" stroke="{ink}" stroke-width="2"/>'
                '<rect x="3" y="22" width="6" height="6" fill="{accent}"/><rect x="23" y="5" width="6" height="6" fill="{accent}"/>',
    "curve": '<path d="M7 25 C7 10 25 22 25 8" fill="none" stroke="{ink}" stroke-width="2"/>'
             '<rect x="4" y="22" width="6" height="6" fill="{accent}"/><rect x="22" y="5" width="6" height="6" fill="{accent}"/>',
    "rounded": '<path d="M6 25 H12 Q16 25 16 21 V12 Q16 8 20 8 H26" fill="none" stroke="{ink}" stroke-width="2"/>'
               '<rect x="3" y="22" width="6" height="6" fill="{accent}"/><rect x="24" y="5" width="6" height="6" fill="{accent}"/>',
    "married": '<path d="M8 8 V18 H24 V8 M16 18 V26" fill="none" stroke="{ink}" stroke-width="2"/>'
               '<rect x="5" y="4" width="6" height="6" fill="{accent}"/><circle cx="24" cy="7" r="3.2" fill="{warm}"/>',
    "divorced": '<path d="M8 8 V18 H24 V8 M16 18 V26" fill="none" stroke="{ink}" stroke-width="2"/>'
                '<path d="M13 14 L17 22 M16 14 L20 22" stroke="{ink}" stroke-width="1.6"/>'
                '<rect x="5" y="4" width="6" height="6" fill="{accent}"/><circle cx="24" cy="7" r="3.2" fill="{warm}"/>',
    "arrow": '<path d="M4 16 H22" stroke="{ink}" stroke-width="2.2"/><path d="M20 9 L29 16 L20 23 Z" fill="{ink}"/>',
    "line": '<path d="M4 8 H28" stroke="{ink}" stroke-width="1.2"/><path d="M4 15 H28" stroke="{ink}" stroke-width="2.4"/>'
            '<path d="M4 23 H28" stroke="{ink}" stroke-width="4"/>',
    "fill": '<path d="M6 15 L15 6 L25 16 L16 25 Z" fill="{fill}" stroke="{ink}" stroke-width="1.6"/>'
            '<path d="M9 16 H23 L16 23 Z" fill="{accent}"/><path d="M26 18 Q29 23 26 26 Q23 23 26 18 Z" fill="{warm}"/>',
    "front": '<rect x="4" y="4" width="15" height="15" fill="{soft}" stroke="{ink}" stroke-width="1.2"/>'
             '<rect x="12" y="12" width="16" height="16" fill="{accent}" stroke="{ink}" stroke-width="1.5"/>',
    "back": '<rect x="12" y="12" width="16" height="16" fill="{soft}" stroke="{ink}" stroke-width="1.2"/>'
            '<rect x="4" y="4" width="15" height="15" fill="{accent}" stroke="{ink}" stroke-width="1.5"/>',
    "pagesetup": PAGE + '<path d="M11 12 H22 M11 16 H22 M11 20 H18" stroke="{soft}" stroke-width="1.5"/>'
                 '<circle cx="23" cy="23" r="5" fill="{warm}" stroke="{ink}" stroke-width="1.2"/><circle cx="23" cy="23" r="1.6" fill="{fill}"/>',
    "zoom": '<circle cx="13" cy="13" r="8" fill="{fill}" stroke="{ink}" stroke-width="2"/>'
            '<path d="M19 19 L28 28" stroke="{ink}" stroke-width="3.2"/><path d="M9 13 H17 M13 9 V17" stroke="{accent}" stroke-width="2"/>',
    "cut": '<circle cx="9" cy="24" r="4" fill="none" stroke="{ink}" stroke-width="2"/><circle cx="23" cy="24" r="4" fill="none" stroke="{ink}" stroke-width="2"/>'
           '<path d="M11 21 L22 4 M21 21 L10 4" stroke="{ink}" stroke-width="2"/>',
    "copy": '<rect x="5" y="4" width="14" height="18" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
            '<rect x="13" y="10" width="14" height="18" fill="{soft}" stroke="{ink}" stroke-width="1.4"/>',
    "copytext": '<rect x="5" y="4" width="14" height="18" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
                '<rect x="13" y="10" width="14" height="18" fill="{soft}" stroke="{ink}" stroke-width="1.4"/>'
                '<path d="M16 14 H24 M20 14 V25" stroke="{ink}" stroke-width="1.8"/>',
    "paste": '<rect x="6" y="6" width="20" height="22" rx="2" fill="{warm}" stroke="{ink}" stroke-width="1.4"/>'
             '<rect x="11" y="3" width="10" height="6" rx="1.5" fill="{soft}" stroke="{ink}" stroke-width="1.2"/>'
             '<rect x="10" y="12" width="12" height="13" fill="{fill}"/>',
    "delete": '<path d="M8 8 L24 24 M24 8 L8 24" stroke="#c8303a" stroke-width="3.5" stroke-linecap="round"/>',
    "selectall": '<rect x="4" y="4" width="24" height="24" fill="none" stroke="{ink}" stroke-width="1.4" stroke-dasharray="3 2"/>'
                 '<rect x="8" y="8" width="7" height="7" fill="{accent}"/><circle cx="21" cy="21" r="4" fill="{accent}"/>',
    "group": '<rect x="3" y="3" width="26" height="26" fill="none" stroke="{ink}" stroke-width="1.2" stroke-dasharray="3 2"/>'
             '<rect x="7" y="7" width="9" height="9" fill="{accent}"/><circle cx="21" cy="21" r="5" fill="{warm}"/>',
    "ungroup": '<rect x="5" y="5" width="10" height="10" fill="{accent}" stroke="{ink}" stroke-width="1"/>'
               '<circle cx="22" cy="22" r="5" fill="{warm}" stroke="{ink}" stroke-width="1"/><path d="M17 8 L25 8 M25 8 L25 14" stroke="{ink}" stroke-width="1.2"/>',
    "lock": '<path d="M10 14 V10 A6 6 0 0 1 22 10 V14" fill="none" stroke="{ink}" stroke-width="2.4"/>'
            '<rect x="7" y="14" width="18" height="14" rx="2" fill="{warm}" stroke="{ink}" stroke-width="1.4"/>',
    "unlock": '<path d="M10 14 V10 A6 6 0 0 1 22 10" fill="none" stroke="{ink}" stroke-width="2.4"/>'
              '<rect x="7" y="14" width="18" height="14" rx="2" fill="{soft}" stroke="{ink}" stroke-width="1.4"/>',
    "addanchor": '<rect x="5" y="9" width="18" height="18" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
                 '<path d="M22 3 V13 M17 8 H27" stroke="{warm}" stroke-width="2.4"/><circle cx="14" cy="9" r="2.5" fill="{accent}"/>',
    "deleteanchor": '<rect x="5" y="9" width="18" height="18" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
                    '<path d="M17 8 H27" stroke="#c8303a" stroke-width="2.4"/><circle cx="14" cy="9" r="2.5" fill="{accent}"/>',
    "moveanchor": '<rect x="5" y="9" width="18" height="18" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
                  '<path d="M14 9 L26 4" stroke="{warm}" stroke-width="1.6"/><path d="M24 2 L28 4 L25 7 Z" fill="{warm}"/>'
                  '<circle cx="14" cy="9" r="2.5" fill="{accent}"/>',
    "preferences": '<circle cx="16" cy="16" r="8" fill="{soft}" stroke="{ink}" stroke-width="2"/><circle cx="16" cy="16" r="3" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
                   '<path d="M16 3 V8 M16 24 V29 M3 16 H8 M24 16 H29 M7 7 L10 10 M22 22 L25 25 M25 7 L22 10 M10 22 L7 25" stroke="{ink}" stroke-width="2.4"/>',
    "pageview": PAGE + '<path d="M11 12 H22 M11 16 H22 M11 20 H22" stroke="{accent}" stroke-width="1.5"/>',
    "grid": '<rect x="4" y="4" width="24" height="24" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
            '<path d="M12 4 V28 M20 4 V28 M4 12 H28 M4 20 H28" stroke="{accent}" stroke-width="1"/>',
    "gridsnap": '<path d="M12 4 V28 M20 4 V28 M4 12 H28 M4 20 H28" stroke="{soft}" stroke-width="1"/>'
                '<rect x="12" y="12" width="8" height="8" fill="{accent}" stroke="{ink}" stroke-width="1.2"/>',
    "objectsnap": '<rect x="4" y="8" width="10" height="14" fill="{soft}" stroke="{ink}" stroke-width="1.2"/>'
                  '<rect x="16" y="8" width="12" height="14" fill="{accent}" stroke="{ink}" stroke-width="1.2"/>'
                  '<path d="M15 4 V28" stroke="{warm}" stroke-width="1.4" stroke-dasharray="2 2"/>',
    "autoconnect": '<rect x="3" y="11" width="9" height="9" fill="{accent}"/><rect x="20" y="11" width="9" height="9" fill="{accent}"/>'
                   '<path d="M12 15.5 H20" stroke="{ink}" stroke-width="2"/><path d="M16 4 L13 10 H17 L14 15" fill="none" stroke="{warm}" stroke-width="1.6"/>',
    "fullscreen": '<rect x="5" y="7" width="22" height="18" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
                  '<path d="M3 11 V5 H9 M23 5 H29 V11 M29 21 V27 H23 M9 27 H3 V21" fill="none" stroke="{accent}" stroke-width="2"/>',
    "templates": '<rect x="3" y="4" width="12" height="11" fill="{soft}" stroke="{ink}" stroke-width="1.2"/>'
                 '<rect x="17" y="4" width="12" height="11" fill="{accent}" stroke="{ink}" stroke-width="1.2"/>'
                 '<rect x="3" y="17" width="12" height="11" fill="{accent}" stroke="{ink}" stroke-width="1.2"/>'
                 '<rect x="17" y="17" width="12" height="11" fill="{soft}" stroke="{ink}" stroke-width="1.2"/>',
    "importdata": '<rect x="5" y="10" width="22" height="18" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
                  '<path d="M5 16 H27 M5 22 H27 M13 10 V28" stroke="{soft}" stroke-width="1"/><path d="M16 2 V11 M12 7 L16 11 L20 7" fill="none" stroke="{warm}" stroke-width="2"/>',
    "editdata": '<rect x="4" y="6" width="22" height="20" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
                '<path d="M4 13 H26 M4 20 H26 M12 6 V26" stroke="{soft}" stroke-width="1"/><path d="M16 28 L18 22 L28 12 L30 14 L20 24 Z" fill="{warm}" stroke="{ink}" stroke-width="1"/>',
    "title": '<rect x="4" y="12" width="24" height="16" fill="{fill}" stroke="{ink}" stroke-width="1.2"/>'
             '<path d="M8 6 H24" stroke="{ink}" stroke-width="3"/><path d="M9 26 V20 M15 26 V16 M21 26 V22" stroke="{accent}" stroke-width="3"/>',
    "key": '<rect x="5" y="6" width="6" height="6" fill="{accent}"/><rect x="5" y="14" width="6" height="6" fill="{warm}"/><rect x="5" y="22" width="6" height="6" fill="{soft}"/>'
           '<path d="M14 9 H27 M14 17 H27 M14 25 H27" stroke="{ink}" stroke-width="2"/>',
    "value": '<path d="M8 28 V18 M16 28 V12 M24 28 V20" stroke="{accent}" stroke-width="5"/>'
             '<path d="M6 14 H10 M14 8 H18 M22 16 H26" stroke="{ink}" stroke-width="2"/>',
    "axis": '<path d="M6 4 V27 H29" fill="none" stroke="{ink}" stroke-width="2"/><path d="M3 8 L6 4 L9 8 M25 24 L29 27 L25 30" fill="none" stroke="{ink}" stroke-width="1.5"/>'
            '<path d="M11 22 L17 14 L21 18 L27 9" fill="none" stroke="{accent}" stroke-width="2"/>',
    "switch": '<path d="M6 10 H24 M20 6 L25 10 L20 14" fill="none" stroke="{accent}" stroke-width="2.2"/>'
              '<path d="M26 22 H8 M12 18 L7 22 L12 26" fill="none" stroke="{warm}" stroke-width="2.2"/>',
    "graphfont": '<path d="M5 26 L12 6 L19 26 M8 19 H16" fill="none" stroke="{ink}" stroke-width="2.2"/>'
                 '<path d="M22 28 V22 M26 28 V16 M30 28 V19" stroke="{accent}" stroke-width="2.5"/>',
    "background": '<rect x="4" y="4" width="24" height="24" fill="{warm}" stroke="{ink}" stroke-width="1.4"/>'
                  '<path d="M9 24 V17 M15 24 V11 M21 24 V15" stroke="{fill}" stroke-width="4"/>',
    "help": '<circle cx="16" cy="16" r="12" fill="{accent}" stroke="{ink}" stroke-width="1.4"/>'
            '<path d="M12 12 A4 4 0 1 1 16 17 V20" fill="none" stroke="{fill}" stroke-width="2.6"/><circle cx="16" cy="24.5" r="1.8" fill="{fill}"/>',
    "forum": '<path d="M4 6 H22 V18 H11 L6 23 V18 H4 Z" fill="{soft}" stroke="{ink}" stroke-width="1.3"/>'
             '<path d="M14 20 H24 L28 25 V20 H29 V10 H24" fill="{accent}" stroke="{ink}" stroke-width="1.3"/>',
    "faq": '<rect x="4" y="5" width="24" height="22" rx="3" fill="{fill}" stroke="{ink}" stroke-width="1.4"/>'
           '<path d="M8 11 H13 M8 16 H13 M8 21 H13" stroke="{accent}" stroke-width="2"/><path d="M16 11 H24 M16 16 H24 M16 21 H22" stroke="{soft}" stroke-width="2"/>',
    "tutorials": '<rect x="3" y="6" width="26" height="20" rx="3" fill="{ink}"/><path d="M13 11 V21 L22 16 Z" fill="{warm}"/>',
}

# (light number, dark number, glyph) of every ribbon button and connector kind.
RIBBON = [
    (482, 570, "new"), (494, None, "blank"), (495, 571, "open"), (500, None, "save"), (498, None, "quickprint"),
    (499, None, "print"), (339, 573, "select"), (508, None, "image"), (511, None, "clipart"), (509, 574, "text"),
    (501, 568, "font"), (510, 560, "orthogonal"), (505, 558, "arrow"), (504, 569, "line"), (502, 567, "fill"),
    (506, None, "front"), (507, None, "back"), (497, 572, "pagesetup"), (503, 575, "zoom"),
    (490, 581, "cut"), (489, 579, "copy"), (493, 580, "copytext"), (491, 586, "paste"), (492, 582, "delete"),
    (488, 587, "selectall"), (487, 583, "group"), (486, 588, "ungroup"), (357, 584, "lock"), (485, 589, "unlock"),
    (484, 576, "addanchor"), (442, 577, "deleteanchor"), (443, 578, "moveanchor"), (483, None, "preferences"),
    (476, 596, "pageview"), (477, 594, "grid"), (478, 592, "gridsnap"), (479, None, "objectsnap"),
    (480, 590, "autoconnect"), (481, 547, "fullscreen"),
    (522, None, "templates"), (523, None, "importdata"), (524, None, "editdata"), (529, None, "title"),
    (531, 541, "key"), (533, 543, "value"), (526, 536, "axis"), (525, 535, "switch"), (530, 540, "graphfont"),
    (528, 538, "background"),
    (322, None, "help"), (321, None, "forum"), (320, None, "faq"), (324, None, "tutorials"),
    (427, None, "autoconnect"),
    # The view toggles' off state: the on drawing struck through.
    (428, 591, "autoconnect-off"), (433, 597, "pageview-off"), (432, 595, "grid-off"), (437, 593, "gridsnap-off"),
    (435, None, "objectsnap-off"),
    # The chart toggles' off state likewise.
    (527, 537, "axis-off"), (532, 542, "key-off"), (534, 544, "value-off"),
    (512, 563, "straight"), (513, 564, "curve"), (514, 562, "rounded"), (515, 565, "married"), (516, 566, "divorced"),
]


STRIKE = '<path d="M4 28 L28 4" stroke="#c8303a" stroke-width="2.6" stroke-linecap="round"/>'


def glyph_svg(name, palette, size=32):
    if name.endswith("-off"):
        body = G[name[:-4]].format(**palette) + STRIKE
    else:
        body = G[name].format(**palette)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 32 32">%s</svg>\n'
            % (size, size, body))


# Palette pictures: (first number, count, family); the family picks the drawing.
PALETTE = [
    (347, 1, "person"), (348, 1, "personf"),
]


def palette_svg(family, slot):
    colour = "#5a86c8" if family == "person" else "#d87fa8"
    body = ('<circle cx="24" cy="14" r="8" fill="#f2d0b0" stroke="#5a4030" stroke-width="1.5"/>'
            '<path d="M8 44 Q8 26 24 26 Q40 26 40 44 Z" fill="%s" stroke="#2e3e5e" stroke-width="1.5"/>' % colour)
    body += ('<text x="46" y="46" font-family="DejaVu Sans" font-size="8" text-anchor="end" fill="#24406e">%d</text>'
             % slot)
    return '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">%s</svg>\n' % body


def write(number, text):
    with open(os.path.join(OUT, "%d.svg" % number), "w") as f:
        f.write(text)


def main():
    ribbon = set()
    for light, dark, name in RIBBON:
        write(light, glyph_svg(name, LIGHT))
        ribbon.add(light)
        if dark is not None:
            write(dark, glyph_svg(name, DARK))
            ribbon.add(dark)
    for first, count, family in PALETTE:
        for slot in range(count):
            if first + slot not in ribbon:
                write(first + slot, palette_svg(family, slot))


if __name__ == "__main__":
    main()
