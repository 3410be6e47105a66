#!/usr/bin/env python3
"""Draws KALVO's pictures: the application icon (a calculator), the stack picture and the
About box's bitmap. Each is a list of rectangles on a 32-unit grid, so the same drawing gives
the SVG and a PNG of any size. Run it from this folder after changing a drawing; its output is
committed."""
import struct
import zlib

# The application icon: a calculator with a display and a 4 x 4 keypad, ENTER in red.
CALCULATOR = [
    ((3, 0, 29, 32), "#3B4252"),   # body edge
    ((4, 1, 28, 31), "#2E3440"),   # body
    ((6, 3, 26, 12), "#A3BE8C"),   # display
    ((15, 5, 17, 10), "#2E3440"),  # digits on the display
    ((19, 5, 24, 6), "#2E3440"),
    ((22, 6, 24, 7), "#2E3440"),
    ((19, 7, 24, 8), "#2E3440"),
    ((19, 8, 21, 9), "#2E3440"),
    ((19, 9, 24, 10), "#2E3440"),
] + [
    ((7 + 5 * c, 14 + 4 * r, 10 + 5 * c, 17 + 4 * r), "#EBCB8B" if c == 3 else "#D8DEE9")
    for r in range(4) for c in range(4) if not (c == 2 and r >= 2)
] + [
    ((17, 22, 20, 29), "#BF616A"),  # ENTER, two rows high
]

# The stack picture: levels Y and above in grey, X at the bottom in amber.
STACK = [
    ((5, 4, 27, 9), "#4C566A"),
    ((5, 11, 27, 16), "#81A1C1"),
    ((5, 18, 27, 23), "#88C0D0"),
    ((3, 25, 29, 30), "#EBCB8B"),
]

# The About box's bitmap, 32 x 24: the stack on a blue ground.
BANNER = [((0, 0, 32, 24), "#5E81AC")] + [
    ((x0, y0 - 3, x1, y1 - 3), color) for (x0, y0, x1, y1), color in STACK
]


def rgb(color):
    return tuple(int(color[i:i + 2], 16) for i in (1, 3, 5))


def raster(shapes, width, height, unit_w=32, unit_h=32, samples=4):
    """RGBA pixels, each the average of samples x samples points."""
    pixels = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    ux = (px + (sx + 0.5) / samples) * unit_w / width
                    uy = (py + (sy + 0.5) / samples) * unit_h / height
                    color = None
                    for (x0, y0, x1, y1), c in shapes:
                        if x0 <= ux < x1 and y0 <= uy < y1:
                            color = c
                    if color is not None:
                        r, g, b = rgb(color)
                        acc[0] += r
                        acc[1] += g
                        acc[2] += b
                        acc[3] += 255
            n = samples * samples
            alpha = acc[3] // n
            if alpha:
                row.append((acc[0] * 255 // acc[3], acc[1] * 255 // acc[3],
                            acc[2] * 255 // acc[3], alpha))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def write_svg(path, shapes, width=32, height=32):
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n')
        for (x0, y0, x1, y1), color in shapes:
            f.write(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" '
                    f'fill="{color}"/>\n')
        f.write("</svg>\n")


if __name__ == "__main__":
    for size in (16, 32, 48, 64, 128, 256):
        write_png(f"icons/kalvo-{size}.png", raster(CALCULATOR, size, size))
    write_svg("icons/kalvo.svg", CALCULATOR)
    write_png("icons/stack-32.png", raster(STACK, 32, 32))
    write_png("icons/stack-16.png", raster(STACK, 16, 16))
    write_png("icons/banner.png", raster(BANNER, 32, 24, 32, 24))
