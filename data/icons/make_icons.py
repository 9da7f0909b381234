#!/usr/bin/env python3
"""Regenerate the window icon (orvane.png, 32x32), the bookmark list
picture (page16.png, 16x16) and the desktop icons of the hicolor theme
(hicolor/NxN/apps/org.orvane.Orvane.png, the window icon at each size).
Needs only the Python standard library.

    python3 make_icons.py          # writes them all next to this script
"""
import os
import struct
import zlib

CLEAR = (0, 0, 0, 0)


def write_png(path, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    h = len(pixels)
    w = len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter type: none
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + \
            struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def canvas(w, h):
    return [[CLEAR] * w for _ in range(h)]


def rect(img, x0, y0, x1, y1, color):
    """Fill the inclusive rectangle (x0, y0)-(x1, y1)."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = color


def phone_icon():
    outline = (24, 24, 24, 255)
    body = (72, 72, 76, 255)
    shine = (104, 104, 110, 255)
    bezel = (36, 48, 36, 255)
    screen = (176, 226, 150, 255)
    pixel = (60, 96, 60, 255)
    key = (210, 210, 210, 255)
    nav = (150, 180, 220, 255)

    img = canvas(32, 32)
    # stub antenna, top right
    rect(img, 19, 0, 21, 4, outline)
    rect(img, 20, 1, 20, 4, body)
    # body with rounded corners
    rect(img, 8, 4, 23, 31, outline)
    for x, y in ((8, 4), (23, 4), (8, 31), (23, 31)):
        img[y][x] = CLEAR
    rect(img, 9, 5, 22, 30, body)
    rect(img, 9, 5, 9, 30, shine)
    # earpiece
    rect(img, 14, 6, 17, 6, outline)
    # screen
    rect(img, 10, 8, 21, 17, bezel)
    rect(img, 11, 9, 20, 16, screen)
    # a few "characters" on the screen
    for y in (10, 12, 14):
        rect(img, 12, y, 12 + (7 if y != 14 else 4), y, pixel)
    # navigation key
    rect(img, 14, 19, 17, 20, nav)
    # 3 x 4 dial keys
    for row in range(4):
        for col in range(3):
            x = 11 + col * 4
            y = 22 + row * 2
            rect(img, x, y, x + 1, y, key)
    return img


def page_icon():
    black = (0, 0, 0, 255)
    white = (255, 255, 255, 255)
    img = canvas(16, 16)
    rect(img, 2, 0, 13, 15, black)
    rect(img, 3, 1, 12, 14, white)
    for i in range(6):
        y = 3 + i * 2
        rect(img, 4, y, 11 if i % 3 != 2 else 9, y, black)
    return img


def scaled(img, size):
    """The picture at size x size: each target pixel the average of the
    source pixels it covers (exact for whole multiples and halves)."""
    h = len(img)
    w = len(img[0])
    out = canvas(size, size)
    for y in range(size):
        for x in range(size):
            y0, y1 = y * h // size, max(y * h // size + 1, (y + 1) * h // size)
            x0, x1 = x * w // size, max(x * w // size + 1, (x + 1) * w // size)
            px = [img[j][i] for j in range(y0, y1) for i in range(x0, x1)]
            alpha = sum(p[3] for p in px)
            if alpha == 0:
                continue
            out[y][x] = tuple(sum(p[c] * p[3] for p in px) // alpha for c in range(3)) + (alpha // len(px),)
    return out


APP_ID = 'org.orvane.Orvane'
SIZES = (16, 24, 32, 48, 64, 128, 256)

if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(here, 'orvane.png'), phone_icon())
    write_png(os.path.join(here, 'page16.png'), page_icon())
    for size in SIZES:
        folder = os.path.join(here, 'hicolor', '%dx%d' % (size, size), 'apps')
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, APP_ID + '.png'), scaled(phone_icon(), size))
