#!/usr/bin/env python3
"""The Windows pictures, made at build time from res/icons: kalvo.ico and stack.ico (each size's
PNG stored as it is, which every Windows since Vista reads) and banner.bmp (the About box's
picture, drawn from the same rectangles as banner.png over the dialog's face colour).

Usage: make_win_pictures.py ICONS_FOLDER OUTPUT_FOLDER"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res"))
import make_icons  # noqa: E402


def write_ico(path, pngs):
    entries = []
    for size, data in pngs:
        entries.append((size, data))
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    directory = b""
    for size, data in entries:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + directory + b"".join(data for _, data in entries))


def write_bmp(path, pixels, face=(0xF0, 0xF0, 0xF0)):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    rows = []
    for row in reversed(pixels):  # bottom-up
        line = b""
        for r, g, b, a in row:
            mix = [(c * a + f * (255 - a)) // 255 for c, f in zip((r, g, b), face)]
            line += bytes((mix[2], mix[1], mix[0]))
        rows.append(line + b"\0" * (stride - len(line)))
    image = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(info) + len(image), 0, 0, 14 + len(info)))
        f.write(info + image)


def main():
    icons, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)

    def pngs(name, sizes):
        return [(s, open(os.path.join(icons, f"{name}-{s}.png"), "rb").read()) for s in sizes]

    write_ico(os.path.join(out, "kalvo.ico"), pngs("kalvo", (16, 32, 48, 64, 128, 256)))
    write_ico(os.path.join(out, "stack.ico"), pngs("stack", (16, 32)))
    write_bmp(os.path.join(out, "banner.bmp"), make_icons.raster(make_icons.BANNER, 32, 24,
                                                                 unit_w=32, unit_h=24))


if __name__ == "__main__":
    main()
