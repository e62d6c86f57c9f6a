#!/usr/bin/env python3
"""Writes the reference pictures of the painter tests, computed from the gradient formulas
(not rendered by the program), with Python's standard library only.

  gradient-linear.png   64x32  red at the left edge to blue at the right edge
  gradient-radial.png   64x32  ellipse centred at (32, 16) with radii 32 sqrt 8 and
                               16 sqrt 8: blue at the centre, red from half way out

Each pixel is sampled at its centre. Run from anywhere: python3 make-references.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 64, 32
RED = (255, 0, 0)
BLUE = (0, 0, 255)


def png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)  # filter 0
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)  # 8-bit RGB
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def linear():
    return [[mix(RED, BLUE, (x + 0.5) / W) for x in range(W)] for _ in range(H)]


def radial():
    r = 2 * math.sqrt(2)
    rx, ry = r * 32, r * 16
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            dx, dy = x + 0.5 - 32, y + 0.5 - 16
            # Gradient position: 0 on the outer ellipse, 1 at the centre; red up to 0.5.
            p = 1 - math.sqrt((dx / rx) ** 2 + (dy / ry) ** 2)
            row.append(RED if p <= 0.5 else mix(RED, BLUE, (p - 0.5) / 0.5))
        rows.append(row)
    return rows


png(os.path.join(HERE, "golden", "gradient-linear.png"), linear())
png(os.path.join(HERE, "golden", "gradient-radial.png"), radial())
