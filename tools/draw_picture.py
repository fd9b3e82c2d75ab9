#!/usr/bin/env python3
"""Draw the character picture (ui/picture.bmp) and the icon (ui/icon.png).

The artwork is generated rather than hand-edited so it can be rebuilt byte
for byte and so the window-shape checks below run every time it changes.

    python3 tools/draw_picture.py [output-dir]      (default: ui/)
"""

import math
import os
import struct
import sys
import zlib

W, H = 162, 251
KEY = (0, 255, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

# Light comes from the upper left, slightly in front.
_l = (-0.50, -0.62, 0.60)
_n = math.sqrt(sum(c * c for c in _l))
LIGHT = tuple(c / _n for c in _l)


# --------------------------------------------------------------------------
# Geometry helpers.  Every test is made at the pixel centre (x + .5, y + .5).

def ellipse(cx, cy, a, b, n=2.0):
    def inside(x, y):
        dx = abs(x + 0.5 - cx) / a
        dy = abs(y + 0.5 - cy) / b
        return dx ** n + dy ** n <= 1.0
    return inside


def polygon(pts):
    def inside(x, y):
        px, py = x + 0.5, y + 0.5
        c = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > py) != (yj > py):
                if px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    c = not c
            j = i
        return c
    return inside


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


def minus(f, g):
    return lambda x, y: f(x, y) and not g(x, y)


def both(f, g):
    return lambda x, y: f(x, y) and g(x, y)


def mirror(pts, axis):
    return [(2 * axis - x, y) for x, y in pts]


def catmull(points, steps=24):
    """Catmull-Rom curve through points, sampled densely."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * p1[k] + (p2[k] - p0[k]) * t
                       + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                       + (3 * p1[k] - p0[k] - 3 * p2[k] + p3[k]) * t3)
                for k in (0, 1)))
    out.append(tuple(points[-1]))
    return out


def x_at(curve, yc):
    for (xa, ya), (xb, yb) in zip(curve, curve[1:]):
        if ya != yb and (ya - yc) * (yb - yc) <= 0:
            return xa + (xb - xa) * (yc - ya) / (yb - ya)
    return None


def line_pixels(x0, y0, x1, y1):
    """Bresenham line, both ends included."""
    pts = []
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx = 1 if x0 < x1 else -1
    sy = 1 if y0 < y1 else -1
    err = dx + dy
    while True:
        pts.append((x0, y0))
        if x0 == x1 and y0 == y1:
            return pts
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def path_pixels(pts):
    out = []
    for (a, b), (c, d) in zip(pts, pts[1:]):
        for p in line_pixels(a, b, c, d):
            if not out or out[-1] != p:
                out.append(p)
    return out


def curve_pixels(points):
    """Thin 8-connected pixel path along a smooth curve."""
    out = []
    for x, y in catmull(points, 40):
        p = (int(math.floor(x)), int(math.floor(y)))
        if out and out[-1] == p:
            continue
        if len(out) >= 2 and abs(out[-2][0] - p[0]) <= 1 and abs(out[-2][1] - p[1]) <= 1:
            out[-1] = p      # drop the corner pixel of an L-step
            continue
        out.append(p)
    return out


# --------------------------------------------------------------------------
# A layered canvas.  Each painted object remembers its pixels; an object
# gets an outline where it borders something painted before it (or the
# key colour), which is how pixel-art line work separates overlapping parts.

class Obj:
    def __init__(self, shade, line=None, edge=None, group=None):
        self.shade = shade          # (x, y) -> rgb
        self.line = line            # rgb or (x, y) -> rgb, or None
        self.edge = edge            # rgb against the key colour
        self.group = group          # same group: no line between them


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.owner = [[-1] * w for _ in range(h)]
        self.objs = []
        self.direct = {}            # explicit pixels drawn last

    def paint(self, inside, obj, box=None):
        self.objs.append(obj)
        k = len(self.objs) - 1
        x0, y0, x1, y1 = box or (0, 0, self.w - 1, self.h - 1)
        for y in range(max(0, y0), min(self.h - 1, y1) + 1):
            row = self.owner[y]
            for x in range(max(0, x0), min(self.w - 1, x1) + 1):
                if inside(x, y):
                    row[x] = k
        return k

    def set(self, x, y, rgb):
        self.direct[(x, y)] = rgb

    def filled(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and self.owner[y][x] >= 0

    def render(self):
        img = [[KEY] * self.w for _ in range(self.h)]
        for y in range(self.h):
            for x in range(self.w):
                k = self.owner[y][x]
                if k < 0:
                    continue
                o = self.objs[k]
                col = None
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if not self.filled(nx, ny):
                        col = o.edge
                        break
                if col is None and o.line is not None:
                    for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                        j = self.owner[ny][nx]
                        if j < k and (o.group is None or self.objs[j].group != o.group):
                            col = o.line(x, y) if callable(o.line) else o.line
                            break
                img[y][x] = col if col is not None else o.shade(x, y)
        for (x, y), rgb in self.direct.items():
            if self.owner[y][x] >= 0:
                img[y][x] = rgb
        return img


def sprite(cv, x0, y0, rows, pal):
    for dy, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch != '.':
                cv.set(x0 + dx, y0 + dy, pal[ch])


# --------------------------------------------------------------------------
# Palette

SKIN = dict(hi=(255, 228, 200), base=(247, 203, 164), mid=(232, 178, 138),
            shade=(212, 150, 112), deep=(178, 112, 84), line=(112, 58, 44),
            blush=(243, 160, 142))
HAIR = dict(shine=(196, 134, 78), hi=(150, 92, 48), base=(112, 66, 34),
            shade=(82, 46, 24), deep=(58, 32, 18), line=(36, 20, 12))
SUIT = dict(hi=(102, 122, 178), light=(74, 92, 146), base=(54, 69, 118),
            shade=(40, 51, 92), deep=(28, 35, 66), line=(14, 16, 34))
SHIRT = dict(hi=(255, 255, 255), base=(238, 242, 250), shade=(200, 210, 230),
             deep=(160, 172, 200), line=(78, 86, 118))
TIE = dict(hi=(240, 92, 82), base=(206, 42, 52), shade=(156, 26, 42),
           stripe=(250, 204, 88), stripe_d=(206, 150, 52), line=(84, 10, 22))
GOLD = dict(hi=(255, 240, 170), base=(248, 206, 92), shade=(214, 158, 56),
            line=(112, 70, 20))
STRIP = dict(line=(58, 58, 66), light=(214, 214, 222), lowlight=(176, 176, 186),
             mid=(140, 140, 150))


def band(v, levels):
    """Pick a colour from [(threshold, rgb), ...] by a light value."""
    for t, c in levels:
        if v >= t:
            return c
    return levels[-1][1]


def sphere_light(x, y, cx, cy, rx, ry):
    nx = (x + 0.5 - cx) / rx
    ny = (y + 0.5 - cy) / ry
    nz2 = 1.0 - nx * nx - ny * ny
    nz = math.sqrt(nz2) if nz2 > 0 else 0.0
    return nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]


# --------------------------------------------------------------------------
# The picture

CX = 88.0          # the head's centre line (pixel 82..93 is symmetric about it)


def figure_spans():
    """Left/right columns of the figure's body rows, neck to input strip."""
    left = catmull([(73.5, 120.0), (66.0, 124.5), (56.0, 127.5), (42.0, 132.0),
                    (29.0, 137.0), (19.5, 143.0), (12.5, 151.0), (8.6, 162.0),
                    (6.4, 177.0), (5.0, 192.0), (4.3, 201.0), (4.2, 211.0),
                    (5.2, 217.0), (7.2, 222.0), (10.8, 226.5)])
    right = catmull([(102.5, 120.0), (110.0, 124.5), (120.0, 127.5), (133.0, 132.0),
                     (143.0, 137.5), (149.5, 144.0), (153.0, 152.0), (154.6, 165.0),
                     (155.6, 182.0), (156.4, 196.0), (156.8, 203.0), (156.8, 211.0),
                     (155.0, 216.5), (150.0, 220.5), (142.0, 223.8), (132.8, 226.5)])
    spans = {}
    for y in range(121, 226):
        lx = x_at(left, y + 0.5)
        rx = x_at(right, y + 0.5)
        l = int(math.ceil(lx - 0.5))
        r = int(math.floor(rx - 0.5))
        if 201 <= y <= 211:
            l, r = 4, 156
        else:
            l, r = max(l, 5), min(r, 155)
        if y <= 125:
            l, r = max(l, 64), min(r, 112)
        spans[y] = (l, r)
    spans[225] = (10, 132)
    return spans


def draw_bubble(cv):
    ins = [6, 4, 3, 2, 1, 1]
    spans = {}
    for y in range(2, 79):
        k = min(y - 2, 78 - y)
        i = ins[k] if k < len(ins) else 0
        spans[y] = (6 + i, 156 - i)
    # The tail leaves the bubble at columns 133..142 and curls down-left
    # to a two-pixel tip at row 96.
    for y in range(79, 97):
        t = (y - 79) / 17.0
        l = 133 - 9 * (t ** 1.25)
        r = 142 - 17 * (1 - (1 - t) ** 1.6)
        spans[y] = (int(round(l)), max(int(round(r)), int(round(l)) + 1))
    spans[96] = (124, 125)
    inside = lambda x, y: y in spans and spans[y][0] <= x <= spans[y][1]
    cv.paint(inside, Obj(lambda x, y: WHITE, line=BLACK, edge=BLACK),
             (0, 0, W - 1, 97))
    return spans


def draw_strip(cv):
    insl = [6, 4, 3, 2, 2, 1, 1]        # rows 226.. and mirrored at the bottom
    insr = [7, 5, 3, 2, 2, 1, 1]
    spans = {}
    for y in range(226, 250):
        if y < 233:
            k = y - 226
            spans[y] = (2 + insl[k], 160 - insr[k])
        elif y > 242:
            k = 249 - y
            spans[y] = (2 + insl[k], 160 - insr[k])
        else:
            spans[y] = (2, 160)
    black = {}
    for y in range(229, 247):
        i = {229: 3, 230: 1, 245: 1, 246: 3}.get(y, 0)
        black[y] = (5 + i, 157 - i)
    inside = lambda x, y: y in spans and spans[y][0] <= x <= spans[y][1]
    # Distance from the strip's own border gives the bevelled frame rings.
    dist = {}
    frontier = []
    for y in spans:
        for x in range(spans[y][0], spans[y][1] + 1):
            if any(not inside(nx, ny) for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))):
                dist[(x, y)] = 1
                frontier.append((x, y))
    d = 1
    while frontier:
        nxt = []
        for x, y in frontier:
            for p in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if inside(*p) and p not in dist:
                    dist[p] = d + 1
                    nxt.append(p)
        frontier = nxt
        d += 1

    def shade(x, y):
        if y in black and black[y][0] <= x <= black[y][1]:
            return BLACK
        r = dist[(x, y)]
        if r == 1:
            return STRIP['line']
        if r == 2:
            return STRIP['light'] if y < 240 else STRIP['lowlight']
        return STRIP['mid']
    cv.paint(inside, Obj(shade, line=STRIP['line'], edge=STRIP['line']),
             (0, 226, W - 1, 249))
    return spans, black


def draw_figure(cv):
    spans = figure_spans()
    body = lambda x, y: y in spans and spans[y][0] <= x <= spans[y][1]

    # ---- head shapes
    cranium = ellipse(CX, 103.5, 20.6, 21.5, 2.35)
    jaw = ellipse(CX, 103.0, 18.6, 20.3, 2.5)
    ear_l = ellipse(68.6, 107.5, 3.6, 5.6)
    ear_r = ellipse(2 * CX - 68.6, 107.5, 3.6, 5.6)

    def hairline(x):
        u = (x + 0.5 - CX) / 19.0
        h = 95.5 + 8.5 * u ** 4
        h += 2.2 * math.exp(-((x + 0.5 - 97.0) / 5.5) ** 2)   # fringe wave
        h -= 1.5 * math.exp(-((x + 0.5 - 79.0) / 3.0) ** 2)   # parting lifts
        return h

    hair_front = lambda x, y: cranium(x, y) and y + 0.5 < hairline(x)
    face = lambda x, y: (jaw(x, y) or (cranium(x, y) and y < 106)) and y >= 90

    # ---- shaders
    def skin_shade(x, y):
        v = sphere_light(x, y, CX - 1, 100.0, 22.0, 26.0)
        # the fringe throws a short shadow onto the forehead
        if hair_front(x + 1, y - 2) or hair_front(x, y - 2):
            v -= 0.35
        return band(v, [(0.93, SKIN['hi']), (0.62, SKIN['base']),
                        (0.42, SKIN['mid']), (0.22, SKIN['shade']),
                        (-9, SKIN['deep'])])

    def ear_shade(cx):
        def f(x, y):
            dx = x + 0.5 - cx
            dy = y + 0.5 - 107.5
            r = (dx / 3.6) ** 2 + (dy / 5.6) ** 2
            inner = r < 0.45 and (dx * (1 if cx < CX else -1)) > -0.5
            if inner:
                return SKIN['shade']
            return SKIN['mid'] if cx < CX else SKIN['shade']
        return f

    def hair_shade(x, y):
        v = sphere_light(x, y, CX - 2, 104.0, 24.0, 25.0)
        return band(v, [(0.90, HAIR['hi']), (0.62, HAIR['base']),
                        (0.38, HAIR['shade']), (-9, HAIR['deep'])])

    def neck_shade(x, y):
        if y < 121 or x > 93:
            return SKIN['deep']
        return SKIN['shade']

    # ---- body shapes
    seam_l = catmull([(27.0, 137.0), (30.0, 150.0), (31.5, 170.0), (31.5, 190.0),
                      (32.5, 210.0), (35.0, 227.0)])
    seam_r = catmull([(143.5, 137.5), (139.5, 150.0), (137.5, 170.0), (136.5, 190.0),
                      (134.0, 207.0), (127.0, 218.0), (116.0, 227.0)])
    arm_l = lambda x, y: body(x, y) and y >= 137 and x + 0.5 < x_at(seam_l, y + 0.5)
    arm_r = lambda x, y: body(x, y) and y >= 138 and x + 0.5 > x_at(seam_r, y + 0.5)

    def torso_shade(x, y):
        l, r = spans[y]
        # near the top of the shoulders the cloth catches the light
        top = 0
        while top < 5 and body(x, y - top - 1):
            top += 1
        if top < 2 and x < 120:
            return SUIT['hi'] if x < 70 else SUIT['light']
        if top < 4:
            return SUIT['light'] if x < 100 else SUIT['base']
        if x > 116:
            return SUIT['shade']
        if y > 214:
            return SUIT['shade']
        return SUIT['base']

    def arm_shade(side):
        seam = seam_l if side < 0 else seam_r
        def f(x, y):
            l, r = spans[y]
            s = x_at(seam, y + 0.5)
            a, b = (l, s) if side < 0 else (s, r)
            u = (x + 0.5 - a) / max(1.0, b - a)      # 0 at outer left .. 1 right
            top = 0
            while top < 4 and body(x, y - top - 1):
                top += 1
            if top < 2:
                return SUIT['hi'] if side < 0 else SUIT['light']
            if side < 0:
                return band(u, [(0.78, SUIT['base']), (0.22, SUIT['light']),
                                (-9, SUIT['base'])])
            return band(u, [(0.62, SUIT['deep']), (0.22, SUIT['shade']),
                            (-9, SUIT['base'])])
        return f

    # The open front of the jacket: shirt in a V between the lapels.
    v_pts = [(76.0, 119.0), (100.0, 119.0), (88.5, 187.0), (87.5, 187.0)]
    shirt = polygon(v_pts)

    def shirt_shade(x, y):
        if x > 92 or y < 128:
            return SHIRT['shade']
        return SHIRT['base']

    lapel_l_pts = [(71.0, 121.0), (78.5, 119.0), (88.2, 186.0), (88.0, 190.0),
                   (76.0, 178.0), (64.0, 163.0), (57.5, 146.0), (62.5, 142.5),
                   (60.5, 138.5), (64.5, 131.0)]
    lapel_r_pts = mirror(lapel_l_pts, CX)
    lapel_l = polygon(lapel_l_pts)
    lapel_r = polygon(lapel_r_pts)

    def lapel_shade(side):
        def f(x, y):
            if side < 0:
                return SUIT['light'] if y < 170 else SUIT['base']
            return SUIT['shade']
        return f

    # Tie: knot under the collar, blade widening downwards.
    knot = polygon([(84.0, 123.0), (92.0, 123.0), (91.0, 130.5), (85.0, 130.5)])
    blade = polygon([(85.2, 130.0), (90.8, 130.0), (93.6, 168.0), (88.0, 176.0),
                     (82.4, 168.0)])

    def tie_shade(x, y):
        s = (x - y * 0.9) % 7
        if y > 131 and s < 2:
            return TIE['stripe'] if x < 90 else TIE['stripe_d']
        if x >= 90 or (y < 131 and x >= 89):
            return TIE['shade']
        if x <= 85 and y < 131:
            return TIE['hi']
        return TIE['base']

    collar_l = polygon([(75.5, 117.5), (84.5, 123.5), (82.5, 135.5), (72.0, 126.0)])
    collar_r = polygon(mirror([(75.5, 117.5), (84.5, 123.5), (82.5, 135.5), (72.0, 126.0)], CX))

    def collar_shade(side):
        def f(x, y):
            return SHIRT['base'] if side < 0 else SHIRT['shade']
        return f

    pocket_sq = polygon([(108.5, 163.0), (109.5, 158.0), (112.0, 160.5), (115.5, 155.5),
                         (118.0, 160.0), (121.5, 157.0), (122.5, 162.0)])

    def pocket_shade(x, y):
        if (x + y) % 5 == 0:
            return GOLD['shade']
        return GOLD['base'] if x < 118 else GOLD['shade']

    # ---- paint, back to front
    cv.paint(both(cranium, lambda x, y: y <= 108),
             Obj(hair_shade, line=HAIR['line'], edge=HAIR['line'], group='hair'),
             (50, 80, 125, 130))
    cv.paint(lambda x, y: 79 <= x <= 97 and 110 <= y <= 130,
             Obj(neck_shade, line=SKIN['line'], edge=SKIN['line']),
             (70, 100, 110, 135))
    cv.paint(body, Obj(torso_shade, line=SUIT['line'], edge=SUIT['line']),
             (0, 118, W - 1, 225))
    cv.paint(arm_l, Obj(arm_shade(-1), line=SUIT['line'], edge=SUIT['line']),
             (0, 130, 60, 225))
    cv.paint(arm_r, Obj(arm_shade(1), line=SUIT['line'], edge=SUIT['line']),
             (100, 130, W - 1, 225))
    cv.paint(both(shirt, body), Obj(shirt_shade, line=SHIRT['line'], edge=SHIRT['line']),
             (70, 115, 110, 190))
    cv.paint(knot, Obj(tie_shade, line=TIE['line'], edge=TIE['line']), (80, 118, 96, 135))
    cv.paint(blade, Obj(tie_shade, line=TIE['line'], edge=TIE['line']), (78, 128, 98, 180))
    cv.paint(collar_l, Obj(collar_shade(-1), line=SHIRT['line'], edge=SHIRT['line']),
             (68, 112, 90, 140))
    cv.paint(collar_r, Obj(collar_shade(1), line=SHIRT['line'], edge=SHIRT['line']),
             (86, 112, 108, 140))
    cv.paint(both(lapel_r, body), Obj(lapel_shade(1), line=SUIT['line'], edge=SUIT['line']),
             (80, 115, 125, 195))
    cv.paint(both(lapel_l, body), Obj(lapel_shade(-1), line=SUIT['line'], edge=SUIT['line']),
             (50, 115, 96, 195))
    cv.paint(pocket_sq, Obj(pocket_shade, line=GOLD['line'], edge=GOLD['line']),
             (104, 150, 126, 166))
    cv.paint(ear_l, Obj(ear_shade(68.6), line=SKIN['line'], edge=SKIN['line']),
             (60, 98, 76, 116))
    cv.paint(ear_r, Obj(ear_shade(2 * CX - 68.6), line=SKIN['line'], edge=SKIN['line']),
             (100, 98, 116, 116))
    cv.paint(face, Obj(skin_shade, line=SKIN['line'], edge=SKIN['line']),
             (60, 85, 116, 126))
    cv.paint(hair_front, Obj(hair_shade, line=HAIR['line'], edge=HAIR['line'], group='hair'),
             (60, 80, 116, 112))

    # ---- line work and small details on top
    for x, y in path_pixels([(106, 164), (123, 163)]):
        cv.set(x, y, SUIT['line'])
    for x, y in path_pixels([(106, 165), (123, 164)]):
        cv.set(x, y, SUIT['base'])
    for y in range(190, 226):
        cv.set(88, y, SUIT['line'])
        cv.set(89, y, SUIT['shade'])
    for by in (197, 213):
        sprite(cv, 85, by - 1, ['.KK.', 'KhbK', 'KbbK', '.KK.'],
               {'K': SUIT['line'], 'b': (34, 34, 46), 'h': (120, 120, 140)})

    # face
    pal = {'K': (40, 24, 26), 'W': WHITE, 'w': (214, 220, 236),
           'I': (70, 136, 226), 'i': (36, 80, 168), 'P': (18, 16, 30),
           'H': WHITE, 'k': SKIN['deep'], 's': SKIN['shade']}
    eye = ['.KKKK.',
           'KWWWWK',
           'KiIIiK',
           'KIHPIK',
           'KiPPiK',
           'kwiiwk',
           '.kkkk.']
    sprite(cv, 77, 102, eye, pal)
    sprite(cv, 93, 102, eye, pal)
    bpal = {'B': HAIR['deep'], 'b': HAIR['shade']}
    sprite(cv, 75, 98, ['..bBBBb.', '.BBBBBBB', 'Bb......'], bpal)
    sprite(cv, 92, 96, ['..bBBb..', '.BBBBBBb', 'Bb.....B'], bpal)
    npal = {'s': SKIN['shade'], 'd': SKIN['deep'], 'h': SKIN['hi']}
    sprite(cv, 87, 108, ['..s.', '..s.', '.h.s', 'dd.d', '.dd.'], npal)
    mpal = {'K': (96, 32, 34), 'T': WHITE, 't': (220, 222, 232), 'R': (176, 54, 64),
            'r': (226, 110, 110), 'c': SKIN['deep']}
    sprite(cv, 80, 115, ['c.............Kc',
                         '.KKKKKKKKKKKKKK.',
                         '.KTTTTTTTTTTTTK.',
                         '..KtTTTTTTTTtK..',
                         '...KRRrrrRRRK...',
                         '....KKKKKKKK....'], mpal)
    for x, y in ((73, 110), (74, 110), (101, 110), (102, 110)):
        cv.set(x, y, SKIN['blush'])
    # parting and a few combed strands
    for x, y in curve_pixels([(79.5, 84.5), (78.5, 89.0), (78.0, 94.0)]):
        cv.set(x, y, HAIR['line'])
    for pts, col in (([(85, 86), (95, 85), (104, 90), (107, 96)], HAIR['shade']),
                     ([(83, 90), (93, 89), (101, 93)], HAIR['shade']),
                     ([(76, 86), (72, 90), (70, 96)], HAIR['shade']),
                     ([(82, 84), (90, 83), (97, 85)], HAIR['shine'])):
        for x, y in curve_pixels(pts):
            if hair_front(x, y) and not hair_front(x, y - 1) is False:
                cv.set(x, y, col)
    return spans


def draw_picture():
    cv = Canvas(W, H)
    draw_bubble(cv)
    draw_figure(cv)
    draw_strip(cv)
    return cv.render()


# --------------------------------------------------------------------------
# Checks on the finished picture: the window's shape and the places where
# the controls sit depend on them.

def scan(img):
    key = img[0][0]
    rects = []
    for y in range(len(img)):
        x = 0
        while x < W:
            if img[y][x] != key:
                s = x
                while x < W and img[y][x] != key:
                    x += 1
                rects.append((s, y, x, y + 1))
            else:
                x += 1
    return rects


def pieces(img):
    seen = set()
    sizes = []
    for y in range(H):
        for x in range(W):
            if img[y][x] == KEY or (x, y) in seen:
                continue
            stack = [(x, y)]
            seen.add((x, y))
            n = 0
            while stack:
                px, py = stack.pop()
                n += 1
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        q = (px + dx, py + dy)
                        if 0 <= q[0] < W and 0 <= q[1] < H and q not in seen \
                                and img[q[1]][q[0]] != KEY:
                            seen.add(q)
                            stack.append(q)
            sizes.append(n)
    return sizes


def check_picture(img):
    assert img[0][0] == KEY
    rects = scan(img)
    rows = {}
    for r in rects:
        rows[r[1]] = rows.get(r[1], 0) + 1
    for y in range(H):
        want = 0 if y in (0, 1, 250) else (2 if 82 <= y <= 96 else 1)
        assert rows.get(y, 0) == want, ('runs in row', y, rows.get(y, 0), want)
    assert len(rects) == 263, len(rects)
    assert rects[0] == (12, 2, 151, 3), rects[0]
    assert rects[-1] == (8, 249, 154, 250), rects[-1]
    for y in range(H):
        for x in (0, 1, 161):
            assert img[y][x] == KEY
    sizes = pieces(img)
    assert len(sizes) == 2, sizes
    # Every key pixel must reach the border through key pixels.
    seen = set()
    stack = [(x, y) for y in range(H) for x in range(W)
             if (x in (0, W - 1) or y in (0, H - 1)) and img[y][x] == KEY]
    seen.update(stack)
    while stack:
        x, y = stack.pop()
        for q in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
            if 0 <= q[0] < W and 0 <= q[1] < H and q not in seen and img[q[1]][q[0]] == KEY:
                seen.add(q)
                stack.append(q)
    total_key = sum(1 for y in range(H) for x in range(W) if img[y][x] == KEY)
    assert len(seen) == total_key, 'enclosed key-colour pixels'
    # Bubble: white text field, black outline.
    for y in range(8, 73):
        for x in range(8, 155):
            assert img[y][x] == WHITE, ('text field', x, y)
    for y in range(3, 78):
        assert img[y][7] == WHITE and img[y][155] == WHITE or not (8 <= y <= 72)
    assert img[2][12] == BLACK and img[2][150] == BLACK and img[40][6] == BLACK
    assert all(img[78][x] == WHITE for x in range(133, 143))
    assert img[78][132] == BLACK and img[78][143] == BLACK
    assert [x for x in range(W) if img[96][x] != KEY and x > 100] == [124, 125]
    assert [x for x in range(W) if img[82][x] != KEY and x < 120] == list(range(82, 94))
    assert [x for x in range(W) if img[225][x] != KEY] == list(range(10, 133))
    for y in range(82, 126):
        xs = [x for x in range(W) if img[y][x] != KEY and x < 120]
        assert xs[0] >= 63 and xs[-1] <= 112 and len(xs) <= 50, ('head', y)
    for y in range(201, 212):
        xs = [x for x in range(W) if img[y][x] != KEY]
        assert xs[0] == 4 and xs[-1] == 156
    # Input strip: black where the text entry sits.
    for y in range(230, 246):
        for x in range(7, 157):
            assert img[y][x] == BLACK, ('strip', x, y)
    xs = [x for x in range(W) if img[237][x] != KEY]
    assert xs[0] == 2 and xs[-1] == 160
    return rects, sizes


# --------------------------------------------------------------------------
# File writers

def bmp_bytes(img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for r, g, b in img[y]:
            row += bytes((b, g, r))
        row += b'\0' * (stride - len(row))
        data += row
    size = 54 + len(data)
    head = struct.pack('<2sIHHI', b'BM', size, 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 11141, 11141, 0, 0)
    return head + info + bytes(data)


def png_bytes(rgba, w, h):
    def chunk(tag, body):
        return (struct.pack('>I', len(body)) + tag + body
                + struct.pack('>I', zlib.crc32(tag + body) & 0xffffffff))
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(rgba[y][x])
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
            + chunk(b'IEND', b''))


# --------------------------------------------------------------------------
# The icon: the same gentleman, simplified, drawn 8x larger and averaged
# down so its edges are smooth against transparency.

def draw_icon(size=48, ss=8):
    n = size * ss
    s = n / 48.0          # design units are 48ths of the icon

    def E(cx, cy, a, b):
        return lambda x, y: ((x - cx * s) / (a * s)) ** 2 + ((y - cy * s) / (b * s)) ** 2 <= 1

    def P(pts):
        f = polygon([(px * s, py * s) for px, py in pts])
        return lambda x, y: f(int(x - 0.5), int(y - 0.5))

    head = E(24, 17.5, 9.2, 10.2)
    hair = lambda x, y: E(24, 15.5, 10.0, 9.6)(x, y) and y < (13.2 + 3.0 * ((x / s - 24) / 10) ** 2) * s
    ear_l, ear_r = E(14.6, 18.8, 2.0, 2.9), E(33.4, 18.8, 2.0, 2.9)
    body = lambda x, y: (E(24, 50, 22.5, 19.0)(x, y) and y <= 47.2 * s)
    neck = P([(20.5, 24), (27.5, 24), (27.5, 31), (20.5, 31)])
    shirt = P([(19.0, 29.5), (29.0, 29.5), (24.0, 42.0)])
    lapel_l = P([(17.0, 31.0), (20.5, 29.5), (24.2, 42.5), (24.0, 47.5), (17.5, 38.5), (15.0, 35.0), (17.2, 33.5)])
    lapel_r = P([(31.0, 31.0), (27.5, 29.5), (23.8, 42.5), (24.0, 47.5), (30.5, 38.5), (33.0, 35.0), (30.8, 33.5)])
    tie = P([(22.6, 30.2), (25.4, 30.2), (24.8, 32.4), (26.0, 39.5), (24.0, 42.0), (22.0, 39.5), (23.2, 32.4)])
    eye_l, eye_r = E(20.2, 18.0, 1.35, 1.7), E(27.8, 18.0, 1.35, 1.7)
    smile = lambda x, y: (E(24, 21.2, 4.2, 3.2)(x, y) and not E(24, 20.0, 4.6, 2.9)(x, y))

    layers = [
        (body, (52, 66, 116)),
        (neck, (214, 152, 114)),
        (shirt, (244, 246, 252)),
        (tie, (206, 42, 52)),
        (lapel_l, (76, 94, 150)),
        (lapel_r, (40, 51, 92)),
        (ear_l, (236, 184, 144)),
        (ear_r, (222, 164, 126)),
        (head, (247, 203, 164)),
        (hair, (112, 66, 34)),
        (eye_l, (30, 24, 36)),
        (eye_r, (30, 24, 36)),
        (smile, (120, 40, 40)),
    ]
    silhouette = [body, neck, head, hair, ear_l, ear_r]
    outline = (22, 22, 40)
    ow = 0.9 * s            # outline width

    def colour(x, y):
        inside = any(f(x, y) for f in silhouette)
        if not inside:
            # within the outline band around the silhouette?
            for dx, dy in ((ow, 0), (-ow, 0), (0, ow), (0, -ow),
                           (ow * .7, ow * .7), (-ow * .7, ow * .7),
                           (ow * .7, -ow * .7), (-ow * .7, -ow * .7)):
                if any(f(x + dx, y + dy) for f in silhouette):
                    if y + dy <= 47.2 * s:
                        return outline
            return None
        c = None
        for f, col in layers:
            if f(x, y):
                c = col
        return c

    img = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    c = colour(px * ss + sx + 0.5, py * ss + sy + 0.5)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            a = acc[3]
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(round(acc[0] / a)), int(round(acc[1] / a)),
                            int(round(acc[2] / a)), int(round(255 * a / (ss * ss)))))
        img.append(row)
    return img


def main(argv):
    out = argv[1] if len(argv) > 1 else 'ui'
    os.makedirs(out, exist_ok=True)
    img = draw_picture()
    rects, sizes = check_picture(img)
    data = bmp_bytes(img)
    assert len(data) == 122542, len(data)
    with open(os.path.join(out, 'picture.bmp'), 'wb') as f:
        f.write(data)
    icon = draw_icon()
    with open(os.path.join(out, 'icon.png'), 'wb') as f:
        f.write(png_bytes(icon, 48, 48))
    print('picture: %d runs, first %s, last %s' % (len(rects), rects[0], rects[-1]))
    print('pieces (pixels): bubble %d, figure %d' % (sizes[0], sizes[1]))


if __name__ == '__main__':
    main(sys.argv)
