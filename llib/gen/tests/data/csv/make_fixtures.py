#!/usr/bin/env python3
# Writes the small CSV files of the reader's tests.
import os

here = os.path.dirname(os.path.abspath(__file__))
twin = 'Name,Value\r\n"Caf\u00e9, au lait",3\r\n\r\n\U0001F600,x\r\nlast,row'

files = {
    "empty_lines.csv": b"\r\n\r\nA,B\r\n\r\nC,D\r\n",
    "quoted.csv": b' a , "b""c" x ,d,\r\n',
    "twin_utf8.csv": twin.encode("utf-8"),
    "twin_utf8_mark.csv": b"\xef\xbb\xbf" + twin.encode("utf-8"),
    "twin_utf16le.csv": b"\xff\xfe" + twin.encode("utf-16-le"),
}
for name, data in files.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
