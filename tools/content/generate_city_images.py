#!/usr/bin/env python3
"""Writes the city content's pictures: build-menu icons, the empty-item picture and the poster images
that image materials start from. Deterministic, standard library only; run from the repository root:

    python3 tools/content/generate_city_images.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y = 0 at the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def icon(colour, shape):
    """A 64x64 icon: a rounded tile in the colour with a light symbol."""
    def pixel(x, y):
        cx, cy = x - 31.5, y - 31.5
        corner = max(abs(cx) - 24, 0) ** 2 + max(abs(cy) - 24, 0) ** 2
        if corner > 36:
            return (0, 0, 0, 0)
        if shape(cx / 32.0, cy / 32.0):
            return (245, 240, 225, 255)
        shade = 1.0 - (y / 64.0) * 0.25
        return tuple(c * shade for c in colour) + (255,)
    return pixel


def poster(width, height, hue):
    """Soft diagonal stripes with a sun disc: something recognisable when cropped."""
    def pixel(x, y):
        u, v = x / width, y / height
        stripe = 0.5 + 0.5 * math.sin((u + v) * 12.0 + hue)
        r = 90 + 120 * stripe * (0.5 + 0.5 * math.cos(hue))
        g = 80 + 100 * stripe * (0.5 + 0.5 * math.sin(hue))
        b = 140 + 90 * (1 - stripe)
        du, dv = (u - 0.5) * width / height, v - 0.4
        if du * du + dv * dv < 0.04:
            r, g, b = 250, 215, 110
        return (r, g, b, 255)
    return pixel


def lookup_strip(grade):
    """A 16x16x16 colour lookup as a 256x16 strip: slice b along x, r within a slice, g along y."""
    def pixel(x, y):
        r, b = (x % 16) / 15.0, (x // 16) / 15.0
        g = (15 - y) / 15.0
        return tuple(255 * max(0.0, min(1.0, c)) for c in grade(r, g, b)) + (255,)
    return pixel


def lens_dirt(width, height):
    """Soft specks on black, placed by a fixed linear congruential sequence."""
    specks, state = [], 12345
    for _ in range(40):
        values = []
        for _ in range(3):
            state = (state * 1103515245 + 12345) % (2 ** 31)
            values.append(state / 2 ** 31)
        specks.append((values[0] * width, values[1] * height, 2 + values[2] * 9))

    def pixel(x, y):
        light = 0.0
        for sx, sy, radius in specks:
            d = math.hypot(x - sx, y - sy) / radius
            if d < 1:
                light += (1 - d) ** 2 * 0.6
        v = 255 * min(1.0, light)
        return (v, v * 0.95, v * 0.85, 255)
    return pixel


def main():
    icons = os.path.join(ROOT, "Resources", "City", "Icons")
    write_png(os.path.join(icons, "bench.png"), 64, 64,
              icon((120, 90, 60), lambda u, v: abs(v - 0.05) < 0.1 and abs(u) < 0.5 or
                   (abs(abs(u) - 0.35) < 0.06 and 0.05 < v < 0.4)))
    write_png(os.path.join(icons, "lamp.png"), 64, 64,
              icon((60, 70, 110), lambda u, v: abs(u) < 0.06 and -0.3 < v < 0.5 or u * u + (v + 0.4) ** 2 < 0.04))
    write_png(os.path.join(icons, "crane.png"), 64, 64,
              icon((170, 120, 40), lambda u, v: abs(u + 0.3) < 0.07 and -0.5 < v < 0.5 or
                   abs(v + 0.4) < 0.06 and -0.4 < u < 0.5))
    write_png(os.path.join(icons, "empty.png"), 64, 64,
              icon((90, 90, 90), lambda u, v: abs(abs(u) - abs(v)) < 0.08 and abs(u) < 0.4))
    looks = os.path.join(ROOT, "Resources", "City", "Looks")
    write_png(os.path.join(looks, "lut_warm.png"), 256, 16,
              lookup_strip(lambda r, g, b: (r * 1.08 + 0.03, g * 1.0 + 0.01, b * 0.85)))
    write_png(os.path.join(looks, "lut_cool.png"), 256, 16,
              lookup_strip(lambda r, g, b: (r * 0.9, g * 0.97 + 0.02, b * 1.08 + 0.04)))
    write_png(os.path.join(looks, "dirt_soft.png"), 128, 128, lens_dirt(128, 128))
    posters = os.path.join(ROOT, "StreamingAssets", "Posters")
    write_png(os.path.join(posters, "square_sunrise.png"), 96, 96, poster(96, 96, 0.3))
    write_png(os.path.join(posters, "wide_harbour.png"), 160, 90, poster(160, 90, 2.1))
    write_png(os.path.join(posters, "wide_evening.png"), 160, 90, poster(160, 90, 4.6))
    write_png(os.path.join(posters, "wide_meadow.png"), 160, 90, poster(160, 90, 1.0))
    write_png(os.path.join(posters, "tall_tower.png"), 60, 120, poster(60, 120, 4.0))


if __name__ == "__main__":
    main()
