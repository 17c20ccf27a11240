#!/usr/bin/env python3
"""Makes the pictures compiled into the program: the application icon as PNG
images of every size Windows asks for (16, 20, 24, 32, 40, 48, 64, 96 and 256
pixels; the Linux package installs 16, 32, 48 and 256), the same icon as a
Windows icon file for the installer (resources/windows/tolvane.ico), and the
two QR-code pictures of the About page as SVG. Standard library only; the outputs are committed under resources/,
so the build never runs this. Run it again after changing a design:

    python3 tools/make_images.py
"""

import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "resources")

# ---------------------------------------------------------------- QR codes
# Byte mode, error correction level H (about 30 % of the code may be covered,
# which leaves room for the emblem in the middle), version 4: 33 × 33 modules.

VERSION = 4
SIZE = 17 + 4 * VERSION
DATA_CODEWORDS_PER_BLOCK = 9
BLOCKS = 4
EC_CODEWORDS_PER_BLOCK = 16
FORMAT_BITS_H = 2
ALIGNMENT_CENTRES = [6, 26]
QUIET = 4


def gf_multiply(x, y):
    z = 0
    for i in reversed(range(8)):
        z = (z << 1) ^ ((z >> 7) * 0x11D)
        z ^= ((y >> i) & 1) * x
    return z & 0xFF


def rs_divisor(degree):
    result = [0] * (degree - 1) + [1]
    root = 1
    for _ in range(degree):
        for j in range(len(result)):
            result[j] = gf_multiply(result[j], root)
            if j + 1 < len(result):
                result[j] ^= result[j + 1]
        root = gf_multiply(root, 0x02)
    return result


def rs_remainder(data, divisor):
    result = [0] * len(divisor)
    for b in data:
        factor = b ^ result.pop(0)
        result.append(0)
        for i, coef in enumerate(divisor):
            result[i] ^= gf_multiply(coef, factor)
    return result


def encode_codewords(text):
    data = text.encode("utf-8")
    capacity = DATA_CODEWORDS_PER_BLOCK * BLOCKS
    bits = []

    def put(value, length):
        bits.extend((value >> i) & 1 for i in reversed(range(length)))

    put(0b0100, 4)
    put(len(data), 8)
    for b in data:
        put(b, 8)
    if len(bits) > capacity * 8:
        raise ValueError("text too long for the code size")
    put(0, min(4, capacity * 8 - len(bits)))
    put(0, (8 - len(bits) % 8) % 8)
    pad = 0xEC
    while len(bits) < capacity * 8:
        put(pad, 8)
        pad ^= 0xEC ^ 0x11
    codewords = [int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)]

    divisor = rs_divisor(EC_CODEWORDS_PER_BLOCK)
    blocks = [codewords[i * DATA_CODEWORDS_PER_BLOCK:(i + 1) * DATA_CODEWORDS_PER_BLOCK] for i in range(BLOCKS)]
    ecc = [rs_remainder(b, divisor) for b in blocks]
    out = []
    for i in range(DATA_CODEWORDS_PER_BLOCK):
        out.extend(b[i] for b in blocks)
    for i in range(EC_CODEWORDS_PER_BLOCK):
        out.extend(e[i] for e in ecc)
    return out


class Matrix:
    def __init__(self):
        self.dark = [[False] * SIZE for _ in range(SIZE)]
        self.function = [[False] * SIZE for _ in range(SIZE)]

    def set_function(self, x, y, dark):
        self.dark[y][x] = dark
        self.function[y][x] = True

    def draw_function_patterns(self):
        for i in range(SIZE):
            self.set_function(6, i, i % 2 == 0)
            self.set_function(i, 6, i % 2 == 0)
        for cx, cy in ((3, 3), (SIZE - 4, 3), (3, SIZE - 4)):
            for dy in range(-4, 5):
                for dx in range(-4, 5):
                    x, y = cx + dx, cy + dy
                    if 0 <= x < SIZE and 0 <= y < SIZE:
                        d = max(abs(dx), abs(dy))
                        self.set_function(x, y, d not in (2, 4))
        last = len(ALIGNMENT_CENTRES) - 1
        for i, ax in enumerate(ALIGNMENT_CENTRES):
            for j, ay in enumerate(ALIGNMENT_CENTRES):
                if (i == 0 and j == 0) or (i == 0 and j == last) or (i == last and j == 0):
                    continue
                for dy in range(-2, 3):
                    for dx in range(-2, 3):
                        self.set_function(ax + dx, ay + dy, max(abs(dx), abs(dy)) != 1)
        self.draw_format_bits(0)

    def draw_format_bits(self, mask):
        data = FORMAT_BITS_H << 3 | mask
        rem = data
        for _ in range(10):
            rem = (rem << 1) ^ ((rem >> 9) * 0x537)
        bits = (data << 10 | rem) ^ 0x5412

        def bit(i):
            return (bits >> i) & 1 != 0

        for i in range(6):
            self.set_function(8, i, bit(i))
        self.set_function(8, 7, bit(6))
        self.set_function(8, 8, bit(7))
        self.set_function(7, 8, bit(8))
        for i in range(9, 15):
            self.set_function(14 - i, 8, bit(i))
        for i in range(8):
            self.set_function(SIZE - 1 - i, 8, bit(i))
        for i in range(8, 15):
            self.set_function(8, SIZE - 15 + i, bit(i))
        self.set_function(8, SIZE - 8, True)

    def draw_codewords(self, codewords):
        i = 0
        total = len(codewords) * 8
        right = SIZE - 1
        while right >= 1:
            if right == 6:
                right = 5
            for vert in range(SIZE):
                for j in range(2):
                    x = right - j
                    upward = ((right + 1) & 2) == 0
                    y = SIZE - 1 - vert if upward else vert
                    if not self.function[y][x] and i < total:
                        self.dark[y][x] = (codewords[i >> 3] >> (7 - (i & 7))) & 1 != 0
                        i += 1
            right -= 2

    def apply_mask(self, mask):
        for y in range(SIZE):
            for x in range(SIZE):
                if self.function[y][x]:
                    continue
                invert = [
                    (x + y) % 2 == 0,
                    y % 2 == 0,
                    x % 3 == 0,
                    (x + y) % 3 == 0,
                    (x // 3 + y // 2) % 2 == 0,
                    x * y % 2 + x * y % 3 == 0,
                    (x * y % 2 + x * y % 3) % 2 == 0,
                    ((x + y) % 2 + x * y % 3) % 2 == 0,
                ][mask]
                if invert:
                    self.dark[y][x] = not self.dark[y][x]

    def penalty(self):
        score = 0
        lines = [row[:] for row in self.dark] + [[self.dark[y][x] for y in range(SIZE)] for x in range(SIZE)]
        for line in lines:
            run, colour = 0, None
            for v in line:
                if v == colour:
                    run += 1
                else:
                    if run >= 5:
                        score += 3 + run - 5
                    run, colour = 1, v
            if run >= 5:
                score += 3 + run - 5
            s = "".join("1" if v else "0" for v in line)
            score += 40 * (s.count("10111010000") + s.count("00001011101"))
        for y in range(SIZE - 1):
            for x in range(SIZE - 1):
                c = self.dark[y][x]
                if c == self.dark[y][x + 1] == self.dark[y + 1][x] == self.dark[y + 1][x + 1]:
                    score += 3
        dark = sum(sum(row) for row in self.dark)
        score += 10 * (abs(dark * 20 - SIZE * SIZE * 10) // (SIZE * SIZE))
        return score


def qr_matrix(text):
    codewords = encode_codewords(text)
    best = None
    for mask in range(8):
        m = Matrix()
        m.draw_function_patterns()
        m.draw_codewords(codewords)
        m.apply_mask(mask)
        m.draw_format_bits(mask)
        p = m.penalty()
        if best is None or p < best[0]:
            best = (p, m)
    return best[1].dark


def module_path(dark, hole):
    """The dark modules as horizontal runs of one stroked path, leaving out the
    modules under the emblem (hole = x0, y0, x1, y1 in module units)."""
    parts = []
    hx0, hy0, hx1, hy1 = hole
    for y in range(SIZE):
        x = 0
        while x < SIZE:
            def on(i):
                mx, my = i + QUIET, y + QUIET
                covered = mx + 1 > hx0 and mx < hx1 and my + 1 > hy0 and my < hy1
                return dark[y][i] and not covered

            if on(x):
                start = x
                while x < SIZE and on(x):
                    x += 1
                parts.append("M%d %sh%d" % (start + QUIET, fmt(y + QUIET + 0.5), x - start))
            else:
                x += 1
    return "".join(parts)


def fmt(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return s if s else "0"


SVG_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {n} {n}">\n'
            '<rect width="{n}" height="{n}" fill="#ffffff"/>\n')


def code_picture_1():
    n = SIZE + 2 * QUIET
    dark = qr_matrix("https://tolvane.example/custom")
    hole = (15.5, 15.5, 25.5, 25.5)
    svg = SVG_HEAD.format(n=n)
    svg += ('<path fill="none" stroke="#111827" stroke-width="1" shape-rendering="crispEdges" d="%s"/>\n'
            % module_path(dark, hole))
    # Emblem: the program's sheet-and-arrow mark on a blue tile.
    svg += ('<rect x="15.6" y="15.6" width="9.8" height="9.8" rx="2" fill="#ffffff"/>\n'
            '<rect x="16.3" y="16.3" width="8.4" height="8.4" rx="1.7" fill="#2563eb"/>\n'
            '<rect x="17.7" y="17.5" width="4.4" height="5.8" rx="0.6" fill="#ffffff"/>\n'
            '<path d="M18.5 19.1h2.8M18.5 20.3h2.8M18.5 21.5h1.8" stroke="#93c5fd" stroke-width="0.5" '
            'stroke-linecap="round"/>\n'
            '<circle cx="22.6" cy="22.6" r="1.75" fill="#f59e0b" stroke="#ffffff" stroke-width="0.45"/>\n'
            '<path d="M21.8 22.6h1.5M22.8 22.05l0.55 0.55l-0.55 0.55" fill="none" stroke="#ffffff" '
            'stroke-width="0.38" stroke-linecap="round" stroke-linejoin="round"/>\n')
    svg += "</svg>\n"
    return svg


def code_picture_2():
    n = SIZE + 2 * QUIET
    dark = qr_matrix("https://tolvane.example/pay/zv1")
    hole = (15.2, 15.8, 25.8, 25.2)
    svg = SVG_HEAD.format(n=n)
    svg += ('<path fill="none" stroke="#111827" stroke-width="1" shape-rendering="crispEdges" d="%s"/>\n'
            % module_path(dark, hole))
    svg += '<rect x="15.3" y="15.9" width="10.4" height="9.2" rx="1.6" fill="#ffffff"/>\n'
    # Emblem: a coin on a green tile, drawn in its own 1177 × 1024 units and
    # placed by a nested picture.
    svg += ('<svg x="16" y="16.585" width="9" height="7.83" viewBox="0 0 1177 1024">'
            '<rect width="1177" height="1024" rx="190" fill="#16a34a"/>'
            '<circle cx="588.5" cy="512" r="368" fill="#ffffff"/>'
            '<circle cx="588.5" cy="512" r="300" fill="none" stroke="#bbf7d0" stroke-width="34"/>'
            '<path d="M468 322L588.5 492L709 322M588.5 492V722M468 522H709M468 622H709" fill="none" '
            'stroke="#15803d" stroke-width="64" stroke-linecap="round" stroke-linejoin="round"/>'
            '</svg>\n')
    svg += "</svg>\n"
    return svg


# ---------------------------------------------------------------- the icon
# Shapes in a 256 × 256 design space as signed distances, so every size is
# antialiased from the same design.

def sd_round_rect(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_capsule(px, py, ax, ay, bx, by, r):
    pax, pay, bax, bay = px - ax, py - ay, bx - ax, by - ay
    h = max(0.0, min(1.0, (pax * bax + pay * bay) / (bax * bax + bay * bay)))
    return math.hypot(pax - bax * h, pay - bay * h) - r


def hex_colour(h):
    return ((h >> 16) & 255) / 255, ((h >> 8) & 255) / 255, (h & 255) / 255


def icon_layers():
    top, bottom = hex_colour(0x3B82F6), hex_colour(0x1D4ED8)

    def tile(x, y):
        t = max(0.0, min(1.0, (y - 16) / 224))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))

    white = lambda x, y: (1.0, 1.0, 1.0)
    line = lambda x, y: hex_colour(0xBFDBFE)
    amber = lambda x, y: hex_colour(0xF59E0B)
    fold = lambda x, y: hex_colour(0xDBEAFE)
    return [
        (lambda x, y: sd_round_rect(x, y, 16, 16, 240, 240, 52), tile),
        (lambda x, y: sd_round_rect(x, y, 60, 44, 172, 212, 16), white),
        (lambda x, y: max(sd_round_rect(x, y, 136, 44, 172, 80, 6), -(x - y - 92)), fold),
        (lambda x, y: sd_round_rect(x, y, 82, 96, 150, 110, 7), line),
        (lambda x, y: sd_round_rect(x, y, 82, 124, 150, 138, 7), line),
        (lambda x, y: sd_round_rect(x, y, 82, 152, 126, 166, 7), line),
        (lambda x, y: sd_circle(x, y, 178, 178, 58), white),
        (lambda x, y: sd_circle(x, y, 178, 178, 48), amber),
        (lambda x, y: min(sd_capsule(x, y, 152, 178, 202, 178, 8),
                          sd_capsule(x, y, 184, 158, 204, 178, 8),
                          sd_capsule(x, y, 184, 198, 204, 178, 8)), white),
    ]


# Every size Windows shows the icon at: small icons and the taskbar at 100 to
# 250 % scaling (16, 20, 24, 32, 40), Explorer's views (48, 64, 96, 256).
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 96, 256)


def render_icon_rows(size):
    """The icon as rows of straight-alpha RGBA bytes, top row first."""
    layers = icon_layers()
    unit = 256 / size  # design units per pixel
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            x, y = (px + 0.5) * unit, (py + 0.5) * unit
            r = g = b = a = 0.0
            for shape, paint in layers:
                cover = max(0.0, min(1.0, 0.5 - shape(x, y) / unit))
                if cover <= 0:
                    continue
                cr, cg, cb = paint(x, y)
                # "over" in straight alpha
                na = cover + a * (1 - cover)
                if na > 0:
                    r = (cr * cover + r * a * (1 - cover)) / na
                    g = (cg * cover + g * a * (1 - cover)) / na
                    b = (cb * cover + b * a * (1 - cover)) / na
                a = na
            row += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
        rows.append(bytes(row))
    return rows


def render_icon(size):
    return png_bytes(size, size, render_icon_rows(size))


def dib_bytes(size, rows):
    """An icon file's image as a device-independent bitmap: the header (height
    doubled for the mask), BGRA rows bottom first, then an all-clear AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, size * size * 4, 0, 0, 0, 0)
    pixels = b"".join(bytes(b for i in range(0, len(r), 4) for b in (r[i + 2], r[i + 1], r[i], r[i + 3]))
                      for r in reversed(rows))
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    return header + pixels + mask


def icon_file(images):
    """A .ico file of (size, bytes) images: PNG at 256 pixels, bitmaps below,
    as the tools that read icon files (the installer's builder) expect."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def png_bytes(w, h, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)
    print("wrote", os.path.relpath(path, ROOT))


def main():
    images = []
    for size in ICON_SIZES:
        rows = render_icon_rows(size)
        png = png_bytes(size, size, rows)
        write(os.path.join(RESOURCES, "icon", "tolvane-%d.png" % size), png)
        images.append((size, png if size == 256 else dib_bytes(size, rows)))
    write(os.path.join(RESOURCES, "windows", "tolvane.ico"), icon_file(images))
    write(os.path.join(RESOURCES, "about", "code1.svg"), code_picture_1())
    write(os.path.join(RESOURCES, "about", "code2.svg"), code_picture_2())


if __name__ == "__main__":
    main()
