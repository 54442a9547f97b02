#!/usr/bin/env python3
"""Writes a 16 x 16, 16-colour .ico with a transparency mask from a text pixel grid.

usage: make_icon.py GRID.txt OUT.ico
Grid lines (16 of 16 characters; lines starting with '#' are comments):
  '.' transparent, 'K' black, 'G' grey, 'W' white.
"""
import struct
import sys

SIZE = 16
# The standard 16-colour palette as red, green, blue; written to the file as blue, green, red.
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
INDEX = {"K": 0, "G": 8, "W": 15}


def read_grid(path):
    with open(path, encoding="ascii") as grid_file:
        rows = [line.rstrip("\n") for line in grid_file if not line.startswith("#")]
    rows = [row for row in rows if row]
    if len(rows) != SIZE or any(len(row) != SIZE for row in rows):
        sys.exit(f"{path}: expected {SIZE} rows of {SIZE} pixels")
    for row in rows:
        for pixel in row:
            if pixel != "." and pixel not in INDEX:
                sys.exit(f"{path}: unknown pixel '{pixel}'")
    return rows


def icon_bytes(rows):
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bitmaps run from the bottom row up
        indices = [INDEX.get(pixel, 0) for pixel in row]
        for left, right in zip(indices[0::2], indices[1::2]):
            colour.append(left << 4 | right)
        bits = 0
        for pixel in row:
            bits = bits << 1 | (1 if pixel == "." else 0)
        mask += struct.pack(">H", bits) + b"\0\0"  # rows padded to four bytes
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(colour) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = header + palette + bytes(colour) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[2], "wb") as out:
        out.write(icon_bytes(read_grid(sys.argv[1])))


if __name__ == "__main__":
    main()
