#!/usr/bin/env python3
"""Draws the program's own button and preview pictures as 32x32 24-bit BMP
files on a magenta background (magenta is transparent when shown).
Run from this folder: python3 draw_pictures.py"""
import math
import struct

N = 32
MAGENTA = (255, 0, 255)


class Canvas:
    def __init__(self):
        self.px = [[MAGENTA] * N for _ in range(N)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < N and 0 <= y < N:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c, w=1):
        self.rect(x0, y0, x1, y0 + w - 1, c)
        self.rect(x0, y1 - w + 1, x1, y1, c)
        self.rect(x0, y0, x0 + w - 1, y1, c)
        self.rect(x1 - w + 1, y0, x1, y1, c)

    def disc(self, cx, cy, r, c):
        for y in range(N):
            for x in range(N):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, c)

    def ring(self, cx, cy, r, w, c):
        for y in range(N):
            for x in range(N):
                d = math.hypot(x - cx, y - cy)
                if r - w <= d <= r:
                    self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c, w=2):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(-(w // 2), w - w // 2):
                for dx in range(-(w // 2), w - w // 2):
                    self.dot(x + dx, y + dy, c)

    def poly(self, pts, c):
        for y in range(N):
            for x in range(N):
                inside = False
                j = len(pts) - 1
                for i in range(len(pts)):
                    xi, yi = pts[i]
                    xj, yj = pts[j]
                    if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                        inside = not inside
                    j = i
                if inside:
                    self.dot(x, y, c)

    def save(self, name):
        row = N * 3
        pad = (4 - row % 4) % 4
        data = bytearray()
        for y in range(N - 1, -1, -1):
            for r, g, b in self.px[y]:
                data += bytes((b, g, r))
            data += b"\0" * pad
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, N, N, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(name + ".bmp", "wb") as f:
            f.write(header + info + data)


BLUE, DARK, GREEN, RED, WHITE = (30, 90, 180), (40, 40, 40), (30, 150, 60), (200, 30, 30), (255, 255, 255)
YELLOW, GREY, BROWN = (250, 210, 40), (140, 140, 140), (150, 100, 50)














def cross_disc():
    c = Canvas()
    c.disc(16, 16, 13, RED)
    c.line(10, 10, 22, 22, WHITE, 3)
    c.line(22, 10, 10, 22, WHITE, 3)
    return c




def check():
    c = Canvas()
    c.line(5, 17, 13, 25, GREEN, 4)
    c.line(13, 25, 27, 7, GREEN, 4)
    return c


def magnifier(sign=None):
    c = Canvas()
    c.ring(13, 13, 9, 3, DARK)
    c.disc(13, 13, 6, (200, 230, 250))
    c.line(19, 19, 28, 28, BROWN, 4)
    if sign:
        c.line(9, 13, 17, 13, DARK, 2)
        if sign == "+":
            c.line(13, 9, 13, 17, DARK, 2)
    return c


def plus():
    c = Canvas()
    c.rect(13, 5, 18, 26, GREEN)
    c.rect(5, 13, 26, 18, GREEN)
    return c


def pencil():
    c = Canvas()
    c.line(8, 24, 24, 8, YELLOW, 5)
    c.poly([(4, 28), (6, 21), (11, 26)], DARK)
    return c


def minus():
    c = Canvas()
    c.rect(5, 13, 26, 18, RED)
    return c


def eraser():
    c = Canvas()
    c.poly([(4, 20), (16, 8), (27, 19), (15, 31)], (240, 150, 170))
    c.poly([(4, 20), (10, 14), (21, 25), (15, 31)], BLUE)
    return c


def printer():
    c = Canvas()
    c.rect(9, 3, 23, 12, WHITE)
    c.frame(9, 3, 23, 12, DARK)
    c.rect(3, 12, 28, 23, GREY)
    c.frame(3, 12, 28, 23, DARK)
    c.rect(9, 19, 23, 29, WHITE)
    c.frame(9, 19, 23, 29, DARK)
    c.disc(24, 15, 1, GREEN)
    return c


def arrow(direction, bar=False):
    c = Canvas()
    if direction == "left":
        c.poly([(8, 16), (22, 6), (22, 26)], BLUE)
        if bar:
            c.rect(4, 6, 6, 26, BLUE)
    else:
        c.poly([(24, 16), (10, 6), (10, 26)], BLUE)
        if bar:
            c.rect(26, 6, 28, 26, BLUE)
    return c


def door():
    c = Canvas()
    c.rect(7, 3, 22, 29, BROWN)
    c.disc(19, 16, 1, YELLOW)
    c.line(22, 16, 30, 16, RED, 2)
    c.line(27, 13, 30, 16, RED, 2)
    c.line(27, 19, 30, 16, RED, 2)
    return c


PICTURES = {
    "bmpgravar": check, "bmpfechar": cross_disc, "bmpbuscar": magnifier, "bmpincluir": plus,
    "bmpalterar": pencil, "bmpexcluir": minus, "bmpconsultar": magnifier, "bmplimpar": eraser,
    "bmpimprimir": printer,
    "prevfirst": lambda: arrow("left", True), "prevprev": lambda: arrow("left"),
    "prevnext": lambda: arrow("right"), "prevlast": lambda: arrow("right", True),
    "prevzoom": lambda: magnifier("+"), "prevunzoom": lambda: magnifier("-"),
    "prevprint": printer, "prevexit": door,
}

if __name__ == "__main__":
    for name, draw in PICTURES.items():
        draw().save(name)
