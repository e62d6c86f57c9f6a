#!/usr/bin/env python3
"""Writes the small numbered pictures the tests load from resources/.

Python's standard library only. Every picture is a flat colour, so a test can tell by size and
colour which file was loaded:

  90001  tiff 5x5 red, png 6x6 green, cur 7x7 blue, jpg 8x8 grey   (every format)
  90002  png 4x4 green, jpg 8x8 grey                                 (png and jpg)
  90003  jpg 8x8 grey                                                (jpg only)
  90004  icns 16x16 blue                                             (icns only)
  90010  png 16x16 red, cur with hot spot (3, 11)                    (a cursor)
  90011  png 16x16 green, cur file of type 1 (an icon)               (a cursor without hot spot)

Run from anywhere: python3 scripts/make-test-pictures.py
"""

import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

RED = (200, 30, 40, 255)
GREEN = (30, 180, 60, 255)
BLUE = (20, 40, 210, 255)
GREY = 200


def png(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgba) * width  # filter 0 per row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(row * height, 9)) + chunk(b"IEND", b""))


def tiff(width, height, rgb):
    """Little-endian baseline TIFF, 8-bit RGB, one uncompressed strip."""
    pixels = bytes(rgb) * (width * height)
    entries = [
        (256, 3, 1, width),           # ImageWidth
        (257, 3, 1, height),          # ImageLength
        (258, 3, 3, None),            # BitsPerSample -> 8, 8, 8 (offset filled below)
        (259, 3, 1, 1),               # Compression: none
        (262, 3, 1, 2),               # PhotometricInterpretation: RGB
        (273, 4, 1, None),            # StripOffsets (filled below)
        (277, 3, 1, 3),               # SamplesPerPixel
        (278, 3, 1, height),          # RowsPerStrip
        (279, 4, 1, len(pixels)),     # StripByteCounts
        (284, 3, 1, 1),               # PlanarConfiguration: chunky
    ]
    ifd_offset = 8
    ifd_size = 2 + 12 * len(entries) + 4
    bits_offset = ifd_offset + ifd_size
    data_offset = bits_offset + 6
    out = b"II*\x00" + struct.pack("<I", ifd_offset) + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 258:
            value = bits_offset
            out += struct.pack("<HHII", tag, kind, count, value)
        elif kind == 3:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, data_offset if tag == 273 else value)
    out += struct.pack("<I", 0)
    out += struct.pack("<HHH", 8, 8, 8)
    return out + pixels


def cur(width, height, rgba, hot_x, hot_y, kind=2):
    """A Windows cursor (kind 2) or icon (kind 1) with one 32-bit image."""
    r, g, b, a = rgba
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytes((b, g, r, a)) * (width * height)           # bottom-up rows, all the same
    mask_row = ((width + 31) // 32) * 4
    image = info + xor + b"\x00" * (mask_row * height)   # AND mask: every pixel shown
    spot_x, spot_y = (hot_x, hot_y) if kind == 2 else (1, 32)  # an icon has planes and bit count here
    header = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", width, height, 0, 0, spot_x, spot_y, len(image), 6 + 16)
    return header + entry + image


def jpeg_grey(width, height, value):
    """Baseline greyscale JPEG of one flat value: each 8x8 block is a DC term and an end of block."""
    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    dc_bits = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]  # the standard luminance DC table
    dc_values = list(range(12))
    codes, code, k = {}, 0, 0
    for length, count in enumerate(dc_bits, start=1):
        for _ in range(count):
            codes[dc_values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1

    out = b"\xFF\xD8"
    out += segment(0xDB, b"\x00" + b"\x01" * 64)  # quantisation table 0: all ones
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    out += segment(0xC4, b"\x00" + bytes(dc_bits) + bytes(dc_values))
    out += segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")  # AC table 0: end of block only
    out += segment(0xDA, b"\x01\x01\x00\x00\x3F\x00")

    bits = []

    def put(v, n):
        bits.extend((v >> (n - 1 - i)) & 1 for i in range(n))

    previous = 0
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    for _ in range(blocks):
        dc = 8 * (value - 128)  # the DC coefficient of a flat block
        diff, previous = dc - previous, dc
        size = abs(diff).bit_length()
        put(*codes[size])
        if size:
            put(diff if diff > 0 else diff + (1 << size) - 1, size)
        put(0, 1)  # end of block
    while len(bits) % 8:
        bits.append(1)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    return out + bytes(data) + b"\xFF\xD9"


def icns(rgba):
    """An Apple icon file with one 16x16 element: "is32" (run-length colour planes) and "s8mk" (alpha)."""
    def runs(value, count):
        out = b""
        while count >= 3:
            n = min(130, count)
            out += bytes([0x80 + n - 3, value])  # a run of n bytes
            count -= n
        if count:
            out += bytes([count - 1]) + bytes([value]) * count  # literal bytes
        return out

    r, g, b, a = rgba
    colour = runs(r, 256) + runs(g, 256) + runs(b, 256)
    body = b"is32" + struct.pack(">I", 8 + len(colour)) + colour
    body += b"s8mk" + struct.pack(">I", 8 + 256) + bytes([a]) * 256
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def write(kind, number, data):
    folder = os.path.join(ROOT, kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "%d.%s" % (number, kind)), "wb") as f:
        f.write(data)


def main():
    write("tiff", 90001, tiff(5, 5, RED[:3]))
    write("png", 90001, png(6, 6, GREEN))
    write("cur", 90001, cur(7, 7, BLUE, 0, 0))
    write("jpg", 90001, jpeg_grey(8, 8, GREY))
    write("png", 90002, png(4, 4, GREEN))
    write("jpg", 90002, jpeg_grey(8, 8, GREY))
    write("jpg", 90003, jpeg_grey(8, 8, GREY))
    write("icns", 90004, icns(BLUE))
    write("png", 90010, png(16, 16, RED))
    write("cur", 90010, cur(16, 16, RED, 3, 11))
    write("png", 90011, png(16, 16, GREEN))
    write("cur", 90011, cur(16, 16, GREEN, 0, 0, kind=1))


if __name__ == "__main__":
    main()
