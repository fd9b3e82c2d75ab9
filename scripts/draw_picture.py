#!/usr/bin/env python3
"""Draw the character picture (ui/picture.bmp), the faces drawn over it when
he sulks, turns serious or speaks (ui/face/*.png, each placed by its PNG
offset), and the icon (ui/icon.png, 48 pixels, built into the program;
ui/icons/SIZE.png, the sizes the menu entry's icon is installed in).

The artwork is generated rather than hand-edited so it can be rebuilt byte
for byte and so the window-shape checks below run every time it changes.

    python3 scripts/draw_picture.py [output-dir]   (default: ui/ of this repository)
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
BUBBLE_PIECE = 11673  # pixels of the bubble, its outline and its tail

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
SUIT = dict(hi=(94, 114, 170), light=(74, 92, 146), base=(58, 73, 124),
            shade=(45, 57, 102), deep=(33, 41, 78), line=(14, 16, 34))
SHIRT = dict(hi=(255, 255, 255), base=(238, 242, 250), shade=(200, 210, 230),
             deep=(160, 172, 200), line=(78, 86, 118))
TIE = dict(hi=(240, 92, 82), base=(206, 42, 52), shade=(156, 26, 42),
           stripe=(250, 204, 88), stripe_d=(206, 150, 52), line=(84, 10, 22))
GOLD = dict(hi=(255, 240, 170), base=(248, 206, 92), shade=(214, 158, 56),
            line=(112, 70, 20))
STRIP = dict(line=(58, 58, 66), light=(214, 214, 222), lowlight=(176, 176, 186),
             mid=(140, 140, 150))


# --------------------------------------------------------------------------
# The picture

CX = 88.0          # the head's centre line (pixel 82..93 is symmetric about it)


# --------------------------------------------------------------------------
# The features his face moves: the eyes with their brows, and the mouth.
# The picture shows him calm with the mouth as MOUTHS['calm'][0]; the other
# faces differ from it only in these sprites, all of them inside the face.

MOODS = ('calm', 'sulking', 'serious')

EYE_PAL = {'K': (40, 24, 26), 'W': WHITE, 'I': (76, 142, 230), 'i': (34, 78, 168),
           'P': (18, 16, 30), 'H': WHITE, 'k': SKIN['deep'], 'l': SKIN['mid'],
           'B': HAIR['deep'], 'b': HAIR['shade']}
# The eye on the left (the other is it mirrored) and each brow as (x, y, rows).
EYES = {
    # the upper lid heavier at the outer corner; the brow on the right
    # raised, he knows better
    'calm': dict(eye=['.KKKK.',
                      'KKWWWK',
                      'KWIIiK',
                      'KIHPiK',
                      'KiPPiK',
                      'kWiiWk',
                      '.kkkk.'],
                 brows=[(74, 99, ['...bBBBb.',
                                  '.bBBBBBBB',
                                  'BBb......']),
                        (92, 97, ['...bBBb..',
                                  '.bBBBBBBb',
                                  'BBb....bB',
                                  '........B'])]),
    # lids half down, brows drawn down together over the nose
    'sulking': dict(eye=['.KKKK.',
                         'KllllK',
                         'KKKKKK',
                         'KIHPiK',
                         'KiPPiK',
                         'kWiiWk',
                         '.kkkk.'],
                    brows=[(74, 99, ['BBb......',
                                     '.bBBBb...',
                                     '...bBBBBb',
                                     '......bBB']),
                           (93, 99, ['......bBB',
                                     '...bBBBBb',
                                     '.bBBBb...',
                                     'BBb......'])]),
    # listening: eyes wide open under level brows, lowered a little
    'serious': dict(eye=['.KKKK.',
                         'KWWWWK',
                         'KWIIiK',
                         'KIHPiK',
                         'KiPPiK',
                         'kWiiWk',
                         '.kkkk.'],
                    brows=[(74, 100, ['.bBBBBBBb',
                                      'bBBBBBBBB']),
                           (93, 100, ['bBBBBBBb.',
                                      'BBBBBBBBb'])]),
}

MOUTH_PAL = {'K': (96, 32, 34), 'T': WHITE, 't': (220, 222, 232), 'R': (170, 50, 62),
             'r': (226, 112, 112), 'D': TIE['line'], 'c': SKIN['deep'], 'm': SKIN['shade']}
MOUTH_AT = (80, 113)
# Each mood's mouth from closed (0) through half open (1) to open (2), as
# sprites at MOUTH_AT. The upper lip stays where it is; the jaw drops.
GRIN_TOP = ['..............c.',
            'c............Kc.',
            '.KKKKKKKKKKKKK..',
            '.KTTTTTTTTTTTK..']
SULK_TOP = ['................',
            '................',
            '.....KKKKKK.....']
SERIOUS_TOP = ['................',
               '................',
               '....KKKKKKKK....']
MOUTHS = {
    # a confident grin, lifted a little more on his left
    'calm': [GRIN_TOP + ['..KtTTTTTTTtK...',
                         '...KRRrrrRRK....',
                         '....KKKKKKK.....',
                         '.....mmmmm......'],
             GRIN_TOP + ['..KtTTTTTTTtK...',
                         '..KDDDDDDDDDK...',
                         '...KRRrrrRRK....',
                         '....KKKKKKK.....',
                         '.....mmmmm......'],
             GRIN_TOP + ['.KDtTTTTTTTtDK..',
                         '.KDDDDDDDDDDDK..',
                         '..KDDDDDDDDDK...',
                         '..KDRRrrrRRDK...',
                         '...KKKKKKKKK....',
                         '....mmmmmmm.....']],
    # sulking, the corners turned down over a pouting lower lip
    'sulking': [SULK_TOP + ['...KK......KK...',
                            '..K..........K..',
                            '.....mmmmmm.....'],
                SULK_TOP + ['...KKDDDDDDKK...',
                            '..KDDDRrrRDDDK..',
                            '...KKKKKKKKKK...',
                            '.....mmmmmm.....'],
                SULK_TOP + ['...KKDDDDDDKK...',
                            '..KDDDDDDDDDDK..',
                            '..KDDDDDDDDDDK..',
                            '..KDDDRrrRDDDK..',
                            '...KKKKKKKKKK...',
                            '.....mmmmmm.....']],
    # serious: the lips shut in a level line, no smile; speaking, the jaw
    # drops without showing the grin's teeth
    'serious': [SERIOUS_TOP + ['.....mmmmmm.....'],
                SERIOUS_TOP + ['....KDDDDDDK....',
                               '.....KKKKKK.....',
                               '.....mmmmmm.....'],
                SERIOUS_TOP + ['....KDDDDDDK....',
                               '....KDRrrRDK....',
                               '.....KKKKKK.....',
                               '.....mmmmmm.....']],
}


def draw_features(cv, eyes, mouth):
    """The eyes and brows of mood `eyes`, the mouth (mood, level) `mouth`."""
    look = EYES[eyes]
    sprite(cv, 77, 103, look['eye'], EYE_PAL)
    sprite(cv, 93, 103, [r[::-1] for r in look['eye']], EYE_PAL)
    for x, y, rows in look['brows']:
        sprite(cv, x, y, rows, EYE_PAL)
    mood, level = mouth
    sprite(cv, MOUTH_AT[0], MOUTH_AT[1], MOUTHS[mood][level], MOUTH_PAL)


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
    # Rounded corners: how far each of the outline's first rows starts in.
    # Together with the tail they give the bubble's piece its 11,673 pixels.
    ins = [6, 4, 3, 3, 2, 1]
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
        r = 142 - 17 * (t ** 1.35)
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


def quad(p1, p2, w1, w2):
    """Four corners of a band from p1 (half-width w1) to p2 (half-width w2)."""
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]
    n = math.hypot(dx, dy)
    nx, ny = -dy / n, dx / n
    return [(p1[0] + nx * w1, p1[1] + ny * w1), (p2[0] + nx * w2, p2[1] + ny * w2),
            (p2[0] - nx * w2, p2[1] - ny * w2), (p1[0] - nx * w1, p1[1] - ny * w1)]


def near_edge(region, x, y, dx, dy, n):
    """True if stepping up to n pixels along (dx, dy) leaves the region."""
    for i in range(1, n + 1):
        if not region(x + dx * i, y + dy * i):
            return True
    return False


def draw_figure(cv, eyes, mouth):
    spans = figure_spans()
    body = lambda x, y: y in spans and spans[y][0] <= x <= spans[y][1]

    # ---------------------------------------------------------------- head
    cranium = ellipse(CX, 103.5, 20.6, 21.5, 2.35)
    jaw = ellipse(CX, 103.2, 18.4, 21.2, 2.6)
    ear_cx = 69.4
    ear_l = ellipse(ear_cx, 107.5, 3.7, 5.8)
    ear_r = ellipse(2 * CX - ear_cx, 107.5, 3.7, 5.8)

    def hairline(x):
        u = (x + 0.5 - CX) / 19.0
        h = 92.6 + 11.0 * u ** 4
        h += 2.4 * math.exp(-((x + 0.5 - 98.0) / 6.0) ** 2)   # the fringe's wave
        h -= 1.8 * math.exp(-((x + 0.5 - 78.5) / 2.5) ** 2)   # lifted at the parting
        return h

    hair_front = lambda x, y: cranium(x, y) and y + 0.5 < hairline(x)
    face = lambda x, y: (jaw(x, y) or (cranium(x, y) and y < 106)) and y >= 90

    def skin_shade(x, y):
        if hair_front(x, y - 1) or hair_front(x + 1, y - 2) or hair_front(x, y - 2):
            return SKIN['mid']                      # under the fringe
        if x > CX - 6 and near_edge(face, x, y, 1, 0, 3):
            return SKIN['shade']
        if near_edge(face, x, y, 0, 1, 3) and y > 112:
            return SKIN['shade'] if x > CX - 9 else SKIN['mid']
        if x > CX + 4 and near_edge(face, x, y, 1, 0, 5):
            return SKIN['mid']
        return SKIN['base']

    def ear_shade(cx):
        def f(x, y):
            dx = (x + 0.5 - cx) * (1 if cx < CX else -1)
            dy = y + 0.5 - 107.5
            if (dx / 3.7) ** 2 + (dy / 5.8) ** 2 < 0.4 and dx > -0.6:
                return SKIN['shade']
            return SKIN['base'] if cx < CX else SKIN['mid']
        return f

    def hair_shade(x, y):
        # Swept from the parting over to his left: shade along the comb
        # lines, a sheen on the crown, darker where the head turns away.
        if x < 79:
            if near_edge(cranium, x, y, -1, -1, 2):
                return HAIR['hi']
            if x == 78 or (x == 77 and y > 88):
                return HAIR['shade']
            return HAIR['base']
        f = y + 0.5 - (82.0 + 0.02 * (x + 0.5 - 79.0) ** 2)
        if hair_front(x, y) and not hair_front(x, y + 2):
            return HAIR['shade']
        if x > 99 and near_edge(cranium, x, y, 1, 0, 3):
            return HAIR['deep'] if near_edge(cranium, x, y, 1, 0, 1) else HAIR['shade']
        if f < 0:
            return HAIR['shade']
        if f < 1.6 and x < 100:
            return HAIR['shine'] if 83 <= x <= 90 else HAIR['hi']
        if 5.0 <= f < 6.0 and 82 <= x <= 101:
            return HAIR['shade']
        if f < 3.0:
            return HAIR['hi'] if x < 95 else HAIR['base']
        return HAIR['base']

    def neck_shade(x, y):
        return SKIN['deep'] if (y < 120 or x > 93) else SKIN['shade']

    # ---------------------------------------------------------------- body
    # One arm folded across the chest, its hand holding the other arm; the
    # elbows make the widest rows.
    inner_l = catmull([(26.0, 136.0), (35.0, 148.0), (39.5, 165.0), (41.0, 182.0),
                       (40.0, 198.0), (37.0, 212.0), (33.0, 227.0)])
    inner_r = catmull([(144.0, 137.0), (136.0, 150.0), (132.0, 166.0), (131.0, 182.0),
                       (132.0, 198.0), (134.0, 212.0)])
    upper_l = lambda x, y: body(x, y) and y >= 136 and x + 0.5 < x_at(inner_l, y + 0.5)
    upper_r = lambda x, y: (body(x, y) and 137 <= y <= 211
                            and x + 0.5 > x_at(inner_r, y + 0.5))
    forearm = both(body, union(polygon(quad((170.0, 205.0), (57.0, 188.0), 14.5, 10.5)),
                              ellipse(144.0, 204.0, 14.0, 14.0)))
    cuff = both(polygon(quad((62.0, 188.7), (55.0, 187.7), 11.0, 10.6)), forearm)
    # his hand grips the other arm: back of the hand, four fingers round it
    hand = ellipse(51.5, 189.0, 7.5, 9.2, 3.0)
    fingers = [ellipse((tip + 50.0) / 2, 183.0 + 4.0 * i, (50.0 - tip) / 2, 2.3, 2.6)
               for i, tip in enumerate((37.0, 35.5, 36.0, 38.0))]

    def torso_shade(x, y):
        if near_edge(body, x, y, 0, -1, 2):
            return SUIT['hi'] if x < 70 else SUIT['light']
        if near_edge(body, x, y, 0, -1, 4):
            return SUIT['light'] if x < 100 else SUIT['base']
        if y > 190 and (forearm(x, y - 1) or forearm(x, y - 2) or forearm(x - 1, y - 3)):
            return SUIT['deep']                     # under the folded arm
        if x > 110 or (y > 195 and x > 88):
            return SUIT['shade']
        return SUIT['base']

    def upper_l_shade(x, y):
        if near_edge(body, x, y, 0, -1, 2):
            return SUIT['hi']
        if near_edge(upper_l, x, y, -1, 0, 2):
            return SUIT['hi'] if y < 200 else SUIT['light']
        if near_edge(upper_l, x, y, -1, 0, 9):
            return SUIT['light']
        if near_edge(upper_l, x, y, 1, 0, 3):
            return SUIT['shade']
        return SUIT['base']

    def upper_r_shade(x, y):
        if near_edge(body, x, y, 0, -1, 2):
            return SUIT['light']
        if near_edge(upper_r, x, y, 1, 0, 5):
            return SUIT['deep']
        if near_edge(upper_r, x, y, -1, 0, 6):
            return SUIT['base']
        return SUIT['shade']

    def forearm_shade(x, y):
        if near_edge(forearm, x, y, 0, -1, 2):
            return SUIT['hi']
        if near_edge(forearm, x, y, 0, -1, 7):
            return SUIT['light']
        if near_edge(forearm, x, y, 0, 1, 5):
            return SUIT['shade'] if x < 130 else SUIT['deep']
        return SUIT['base']

    def cuff_shade(x, y):
        if near_edge(cuff, x, y, 0, 1, 4):
            return SHIRT['shade']
        return SHIRT['base']

    def hand_shade(x, y):
        if near_edge(hand, x, y, 0, 1, 3):
            return SKIN['shade']
        if near_edge(hand, x, y, 0, -1, 2) and x < 54:
            return SKIN['hi']
        if x > 53:
            return SKIN['mid']
        return SKIN['base']

    def finger_shade(f, i):
        def g(x, y):
            if near_edge(f, x, y, 0, 1, 1):
                return SKIN['shade'] if i < 3 else SKIN['deep']
            if near_edge(f, x, y, 0, -1, 1):
                return SKIN['hi'] if i == 0 else SKIN['base']
            return SKIN['base'] if i < 3 else SKIN['mid']
        return g

    # The open front of the jacket: shirt in a V between the lapels.
    shirt = polygon([(76.0, 119.0), (100.0, 119.0), (88.5, 192.0), (87.5, 192.0)])

    def shirt_shade(x, y):
        if x > 92 or y < 128:
            return SHIRT['shade']
        return SHIRT['base']

    lapel_pts = [(71.0, 121.0), (78.5, 119.0), (88.2, 186.0), (88.0, 190.0),
                 (76.0, 178.0), (64.0, 163.0), (57.5, 146.0), (62.5, 142.5),
                 (60.5, 138.5), (64.5, 131.0)]
    lapel_l = polygon(lapel_pts)
    lapel_r = polygon(mirror(lapel_pts, CX))

    def lapel_l_shade(x, y):
        if near_edge(lapel_l, x, y, -1, 0, 2):
            return SUIT['hi']
        return SUIT['light']

    def lapel_r_shade(x, y):
        if near_edge(lapel_r, x, y, 1, 0, 2):
            return SUIT['deep']
        return SUIT['shade']

    knot = polygon([(84.0, 123.0), (92.0, 123.0), (91.0, 130.5), (85.0, 130.5)])
    blade = polygon([(85.2, 130.0), (90.8, 130.0), (94.0, 172.0), (93.0, 195.0),
                     (83.0, 195.0), (82.0, 172.0)])

    def tie_shade(x, y):
        s = (x - y * 0.9) % 7
        if y > 131 and s < 2:
            return TIE['stripe'] if x < 90 else TIE['stripe_d']
        if x >= 90 or (y < 131 and x >= 89):
            return TIE['shade']
        if x <= 85 and y < 131:
            return TIE['hi']
        return TIE['base']

    collar_pts = [(75.5, 117.5), (84.5, 123.5), (82.5, 135.5), (72.0, 126.0)]
    collar_l = polygon(collar_pts)
    collar_r = polygon(mirror(collar_pts, CX))

    pocket_sq = polygon([(115.5, 166.5), (116.0, 162.0), (120.5, 157.0), (127.5, 160.5),
                         (128.5, 166.0)])

    def pocket_shade(x, y):
        if x + 0.5 > 121.0 + (y + 0.5 - 157.0) * 0.35:
            return GOLD['shade']                    # the fold turned away
        return GOLD['hi'] if near_edge(pocket_sq, x, y, -1, -1, 1) else GOLD['base']

    # ---------------------------------------------------------------- paint
    def o(shade, pal, group=None):
        return Obj(shade, line=pal['line'], edge=pal['line'], group=group)

    cv.paint(both(cranium, lambda x, y: y <= 108), o(hair_shade, HAIR, 'hair'), (50, 80, 125, 130))
    cv.paint(lambda x, y: 79 <= x <= 97 and 110 <= y <= 130, o(neck_shade, SKIN), (70, 100, 110, 135))
    cv.paint(body, o(torso_shade, SUIT), (0, 118, W - 1, 225))
    cv.paint(both(shirt, body), o(shirt_shade, SHIRT), (70, 115, 110, 195))
    cv.paint(knot, o(tie_shade, TIE), (80, 118, 96, 135))
    cv.paint(blade, o(tie_shade, TIE), (78, 128, 98, 196))
    cv.paint(collar_l, o(lambda x, y: SHIRT['base'], SHIRT), (68, 112, 90, 140))
    cv.paint(collar_r, o(lambda x, y: SHIRT['shade'], SHIRT), (86, 112, 108, 140))
    cv.paint(both(lapel_r, body), o(lapel_r_shade, SUIT), (80, 115, 125, 195))
    cv.paint(both(lapel_l, body), o(lapel_l_shade, SUIT), (50, 115, 96, 195))
    cv.paint(pocket_sq, o(pocket_shade, GOLD), (110, 150, 132, 170))
    cv.paint(upper_r, o(upper_r_shade, SUIT), (110, 130, W - 1, 225))
    cv.paint(upper_l, o(upper_l_shade, SUIT), (0, 130, 60, 225))
    cv.paint(forearm, o(forearm_shade, SUIT), (40, 170, W - 1, 225))
    for i in (3, 2, 1, 0):
        cv.paint(fingers[i], o(finger_shade(fingers[i], i), SKIN), (25, 175, 56, 205))
    cv.paint(hand, o(hand_shade, SKIN), (40, 175, 62, 205))
    cv.paint(cuff, o(cuff_shade, SHIRT), (48, 170, 70, 205))
    cv.paint(ear_l, o(ear_shade(ear_cx), SKIN), (60, 98, 78, 116))
    cv.paint(ear_r, o(ear_shade(2 * CX - ear_cx), SKIN), (98, 98, 116, 116))
    cv.face = cv.paint(face, o(skin_shade, SKIN), (60, 85, 116, 126))
    cv.paint(hair_front, o(hair_shade, HAIR, 'hair'), (60, 80, 116, 112))

    # ---------------------------------------------------------------- details
    # breast pocket
    for x, y in path_pixels([(114, 167), (130, 166)]):
        cv.set(x, y, SUIT['line'])
    # tie clip, cufflink and a carnation on the lapel
    for x in range(83, 94):
        if cv.owner[158][x] >= 0:
            cv.set(x, 158, GOLD['hi'] if x < 90 else GOLD['base'])
            cv.set(x, 159, GOLD['shade'])
    sprite(cv, 57, 185, ['gG', 'Gs'], {'g': GOLD['hi'], 'G': GOLD['base'], 's': GOLD['shade']})
    sprite(cv, 62, 146, ['.oooo.',
                         'oRrRRo',
                         'orhrRo',
                         'oRrRdo',
                         '.oddo.',
                         '.lLo..',
                         'lLo...'],
           {'o': (92, 14, 30), 'R': (214, 40, 60), 'r': (238, 86, 96), 'h': (255, 170, 170),
            'd': (160, 24, 44), 'L': (70, 150, 80), 'l': (30, 84, 46)})
    # jacket front below the folded arm: closing edge, button, pocket flaps
    for y in range(196, 226):
        if cv.owner[y][88] == cv.owner[225][60]:
            cv.set(88, y, SUIT['line'])
            cv.set(87, y, SUIT['light'])
    sprite(cv, 83, 213, ['.KKK.', 'KhbbK', 'KbbbK', '.KKK.'],
           {'K': SUIT['line'], 'b': (30, 32, 44), 'h': (110, 114, 136)})
    for (x0, x1, y0) in ((46, 70, 216), (104, 126, 215)):
        for x in range(x0, x1 + 1):
            if cv.owner[y0][x] == cv.owner[225][60]:
                cv.set(x, y0, SUIT['line'])
                cv.set(x, y0 + 1, SUIT['light'] if x < 88 else SUIT['base'])
    npal = {'s': SKIN['shade'], 'm': SKIN['mid'], 'd': SKIN['deep'], 'h': SKIN['hi']}
    sprite(cv, 86, 106, ['...m..',
                         '...s..',
                         '...ms.',
                         '..h.s.',
                         '.mh.ss',
                         '..dds.'], npal)
    for x, y in ((72, 111), (73, 111), (74, 112), (101, 111), (102, 111), (100, 112)):
        cv.set(x, y, SKIN['blush'])
    # the parting
    for x, y in curve_pixels([(79.5, 83.5), (79.0, 87.0), (78.3, 91.0)]):
        cv.set(x, y, HAIR['line'])
    draw_features(cv, eyes, mouth)
    return spans


def paint_picture(eyes='calm', mouth=('calm', 0)):
    """The canvas of the picture with the given face (see draw_features)."""
    cv = Canvas(W, H)
    draw_bubble(cv)
    draw_figure(cv, eyes, mouth)
    draw_strip(cv)
    return cv


def draw_picture(eyes='calm', mouth=('calm', 0)):
    return paint_picture(eyes, mouth).render()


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
    assert sizes[0] == BUBBLE_PIECE, ('pixels in the bubble\'s piece', sizes[0])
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
    for y in range(8, 73):
        assert img[y][6] == BLACK and img[y][7] == WHITE, ('bubble left', y)
        assert img[y][156] == BLACK and img[y][155] == WHITE, ('bubble right', y)
    for x in range(12, 151):
        assert img[3][x] == WHITE and img[77][x] == WHITE, ('bubble top/bottom', x)
    assert img[2][12] == BLACK and img[2][150] == BLACK and img[40][6] == BLACK
    assert all(img[78][x] == WHITE for x in range(133, 143))
    assert img[78][132] == BLACK and img[78][143] == BLACK
    assert [x for x in range(W) if img[96][x] != KEY and x > 115] == [124, 125]
    assert [x for x in range(W) if img[82][x] != KEY and x < 120] == list(range(82, 94))
    assert [x for x in range(W) if img[225][x] != KEY] == list(range(10, 133))
    for y in range(82, 126):
        xs = [x for x in range(W) if img[y][x] != KEY and x < 120]
        assert xs[0] >= 63 and xs[-1] <= 112 and len(xs) <= 50, ('head', y)
    for y in range(97, 250):
        xs = [x for x in range(W) if img[y][x] != KEY]
        if y <= 225:
            widest, full = 201 <= y <= 211, (4, 156)
        else:
            widest, full = 233 <= y <= 242, (2, 160)
        assert xs[0] >= full[0] and xs[-1] <= full[1], ('too wide', y)
        assert ((xs[0], xs[-1]) == full) == widest, ('widest rows', y)
    # A hard, dark silhouette: nothing light or greenish meets the key colour.
    for y in range(H):
        for x in range(W):
            if img[y][x] == KEY:
                continue
            if any(0 <= nx < W and 0 <= ny < H and img[ny][nx] == KEY
                   for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))):
                assert max(img[y][x]) <= 120, ('light edge pixel', x, y, img[y][x])
    # Input strip: black where the text entry sits.
    for y in range(230, 246):
        for x in range(7, 157):
            assert img[y][x] == BLACK, ('strip', x, y)
    xs = [x for x in range(W) if img[237][x] != KEY]
    assert xs[0] == 2 and xs[-1] == 160
    return rects, sizes


# --------------------------------------------------------------------------
# The other faces, as overlays the window draws over the picture: each the
# rectangle of the picture that holds all its differences from it. The eyes
# of a mood and its mouths lie apart, so that any mouth goes with the eyes.

def overlay(picture, face):
    """(x, y, rows): the smallest rectangle of `face` that differs from `picture`."""
    changed = [(x, y) for y in range(H) for x in range(W) if face[y][x] != picture[y][x]]
    assert changed, 'a face like the picture\'s'
    x0, x1 = min(x for x, _ in changed), max(x for x, _ in changed)
    y0, y1 = min(y for _, y in changed), max(y for _, y in changed)
    return x0, y0, [row[x0:x1 + 1] for row in face[y0:y1 + 1]]


def face_overlays(picture):
    """{name: overlay}: eyes-MOOD for each mood but calm, mouth-MOOD-LEVEL
    for each mouth but the picture's own."""
    overlays = {}
    for mood in MOODS:
        if mood != 'calm':
            overlays['eyes-' + mood] = overlay(picture, draw_picture(eyes=mood))
        for level in range(len(MOUTHS[mood])):
            if (mood, level) != ('calm', 0):
                overlays['mouth-%s-%d' % (mood, level)] = overlay(picture, draw_picture(mouth=(mood, level)))
    return overlays


def compose(picture, *overlays):
    img = [list(row) for row in picture]
    for x0, y0, rows in overlays:
        for dy, row in enumerate(rows):
            img[y0 + dy][x0:x0 + len(row)] = row
    return img


def check_faces(picture, overlays):
    """Every face keeps the window's shape: overlays change only pixels inside
    the face (its skin and the features on it, not its outline), and the eyes
    and the mouths of a mood compose to that mood's whole face."""
    cv = paint_picture()
    owner = cv.owner

    def inside_face(x, y):
        return all(owner[ny][nx] == cv.face for nx, ny in ((x, y), (x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))

    for name, (x0, y0, rows) in overlays.items():
        for dy, row in enumerate(rows):
            for dx, rgb in enumerate(row):
                x, y = x0 + dx, y0 + dy
                assert rgb != KEY, (name, 'key colour', x, y)
                assert rgb == picture[y][x] or inside_face(x, y), (name, 'outside the face', x, y)

    def box(o):
        return o[0], o[1], o[0] + len(o[2][0]), o[1] + len(o[2])
    for eyes in (o for n, o in overlays.items() if n.startswith('eyes-')):
        for mouth in (o for n, o in overlays.items() if n.startswith('mouth-')):
            ex0, ey0, ex1, ey1 = box(eyes)
            mx0, my0, mx1, my1 = box(mouth)
            assert ex1 <= mx0 or mx1 <= ex0 or ey1 <= my0 or my1 <= ey0, 'eyes and mouth overlap'
    for mood in MOODS:
        eyes = [overlays['eyes-' + mood]] if mood != 'calm' else []
        for level in range(len(MOUTHS[mood])):
            mouth = overlays.get('mouth-%s-%d' % (mood, level))
            whole = draw_picture(eyes=mood, mouth=(mood, level))
            assert compose(picture, *eyes, *([mouth] if mouth else [])) == whole, (mood, level)


def picture_files():
    """{path under ui/: bytes}: the picture and the faces drawn over it."""
    img = draw_picture()
    rects, sizes = check_picture(img)
    print('picture: %d runs, first %s, last %s' % (len(rects), rects[0], rects[-1]))
    print('pieces (pixels): bubble %d, figure %d' % (sizes[0], sizes[1]))
    data = bmp_bytes(img)
    assert len(data) == 122542, len(data)
    files = {'picture.bmp': data}
    overlays = face_overlays(img)
    check_faces(img, overlays)
    for name, (x, y, rows) in overlays.items():
        files['face/%s.png' % name] = png_bytes(rows, len(rows[0]), len(rows), (x, y))
        print('face/%s.png: %dx%d at %d,%d' % (name, len(rows[0]), len(rows), x, y))
    return files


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


def png_bytes(pixels, w, h, offset=None):
    """RGBA rows (4-tuples) or opaque RGB ones (3-tuples). An `offset` (x, y)
    places the image on a larger one (the oFFs chunk, in pixels)."""
    def chunk(tag, body):
        return (struct.pack('>I', len(body)) + tag + body
                + struct.pack('>I', zlib.crc32(tag + body) & 0xffffffff))
    colour_type = 6 if len(pixels[0][0]) == 4 else 2
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(pixels[y][x])
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour_type, 0, 0, 0))
            + (chunk(b'oFFs', struct.pack('>iiB', offset[0], offset[1], 0)) if offset else b'')
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
            + chunk(b'IEND', b''))


# --------------------------------------------------------------------------
# The icon: the same gentleman, simplified, sampled 4x4 per pixel so its
# edges blend smoothly into the transparent background.

# The menu entry's sizes besides the built-in 48, drawn each at its own size.
ICON_SIZES = (16, 22, 24, 32, 64, 128, 256)


def draw_icon(size=48, ss=4):
    k = size / 48.0           # design units are 48ths of the icon

    def E(cx, cy, a, b, n=2.0):
        return lambda x, y: (abs(x - cx) / a) ** n + (abs(y - cy) / b) ** n <= 1.0

    def P(pts):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                (xi, yi), (xj, yj) = pts[i], pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        return inside

    def flat(c):
        return lambda x, y: c

    cranium = E(24.0, 17.0, 10.4, 10.6, 2.3)
    hairline = lambda x: (13.4 + 6.5 * ((x - 24.0) / 10.4) ** 4
                          + 0.5 * math.exp(-((x - 28.0) / 2.8) ** 2)
                          - 1.0 * math.exp(-((x - 19.5) / 1.2) ** 2))
    crown = E(24.4, 11.6, 10.9, 6.2)
    hair = lambda x, y: (cranium(x, y) or crown(x, y)) and y < hairline(x)
    face = lambda x, y: (E(24.0, 17.8, 9.3, 10.2, 2.4)(x, y) or (cranium(x, y) and y < 18))
    ear_l, ear_r = E(14.6, 19.2, 2.1, 3.0), E(33.4, 19.2, 2.1, 3.0)
    neck = P([(20.2, 24.0), (27.8, 24.0), (27.8, 33.0), (20.2, 33.0)])
    body = E(24.0, 49.0, 23.0, 17.0, 2.2)
    shirt = P([(19.5, 30.0), (28.5, 30.0), (24.2, 44.0), (23.8, 44.0)])
    collar_l = P([(19.0, 28.6), (23.4, 31.0), (22.2, 35.0), (17.8, 31.6)])
    collar_r = P([(29.0, 28.6), (24.6, 31.0), (25.8, 35.0), (30.2, 31.6)])
    knot = P([(22.4, 30.6), (25.6, 30.6), (25.0, 33.4), (23.0, 33.4)])
    tie = P([(23.0, 33.0), (25.0, 33.0), (26.4, 42.0), (24.0, 44.6), (21.6, 42.0)])
    lapel_l = P([(17.6, 31.0), (20.4, 29.6), (24.2, 44.0), (24.0, 48.5), (17.0, 39.5),
                 (14.2, 35.6), (16.6, 34.6)])
    lapel_r = P([(30.4, 31.0), (27.6, 29.6), (23.8, 44.0), (24.0, 48.5), (31.0, 39.5),
                 (33.8, 35.6), (31.4, 34.6)])
    pocket = P([(32.4, 40.2), (33.0, 37.0), (34.6, 38.4), (36.2, 36.4), (37.4, 40.0)])
    eye_l, eye_r = E(20.0, 18.9, 1.45, 1.85), E(28.0, 18.9, 1.45, 1.85)
    shine_l, shine_r = E(19.5, 18.2, 0.55, 0.55), E(27.5, 18.2, 0.55, 0.55)
    brow_l = P([(17.4, 16.6), (19.6, 15.3), (22.4, 15.7), (22.4, 16.8), (19.6, 16.5), (17.6, 17.6)])
    brow_r = P([(25.6, 15.6), (28.4, 14.4), (30.6, 15.3), (30.6, 16.5), (28.4, 15.6), (25.6, 16.8)])
    mouth = lambda x, y: E(24.3, 22.3, 3.8, 2.8)(x, y) and y > 22.3
    teeth = lambda x, y: mouth(x, y) and y < 23.3 and abs(x - 24.3) < 3.0
    nose = E(24.8, 20.9, 0.8, 0.6)

    def skin(x, y):
        if x > 29.5 or (y > 25.5 and x > 21):
            return SKIN['shade']
        return SKIN['base']

    def hair_col(x, y):
        if abs(y - (8.6 + 0.035 * (x - 22.0) ** 2)) < 0.8 and 17 < x < 29:
            return HAIR['shine']
        if 19.0 < x < 20.0 and y < 13:
            return HAIR['line']                     # the parting
        return HAIR['hi'] if x < 19.5 else (HAIR['base'] if x < 30 else HAIR['shade'])

    def suit(x, y):
        return SUIT['base'] if x < 24 else SUIT['shade']

    # (inside, colour, outlined) from back to front
    layers = [
        (body, suit, True),
        (neck, flat(SKIN['shade']), True),
        (shirt, flat(SHIRT['base']), True),
        (tie, lambda x, y: TIE['base'] if x < 24.6 else TIE['shade'], True),
        (knot, flat(TIE['base']), True),
        (collar_l, flat(SHIRT['hi']), True),
        (collar_r, flat(SHIRT['shade']), True),
        (lapel_l, flat(SUIT['light']), True),
        (lapel_r, flat(SUIT['deep']), True),
        (pocket, flat(GOLD['base']), True),
        (ear_l, flat(SKIN['mid']), True),
        (ear_r, flat(SKIN['shade']), True),
        (face, skin, True),
        (hair, hair_col, True),
        (eye_l, flat((28, 34, 72)), False),
        (eye_r, flat((28, 34, 72)), False),
        (shine_l, flat(WHITE), False),
        (shine_r, flat(WHITE), False),
        (brow_l, flat(HAIR['line']), False),
        (brow_r, flat(HAIR['line']), False),
        (mouth, flat((120, 30, 40)), False),
        (teeth, flat(WHITE), False),
        (nose, flat(SKIN['shade']), False),
    ]
    line = (24, 22, 44)

    def ring(r):
        return [(r * math.cos(t * math.pi / 4), r * math.sin(t * math.pi / 4)) for t in range(8)]
    outer, inner = ring(1.05), ring(0.6)

    def top(x, y):
        for i in range(len(layers) - 1, -1, -1):
            if layers[i][0](x, y):
                return i
        return -1

    def sample(x, y):
        i = top(x, y)
        if i < 0:
            return None
        f, col, outlined = layers[i]
        if outlined:
            for dx, dy in outer:
                if top(x + dx, y + dy) < 0 and y + dy < 48.0:
                    return line
            for dx, dy in inner:
                if top(x + dx, y + dy) < i:
                    return line
        return col(x, y)

    img = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    c = sample((px + (sx + 0.5) / ss) / k, (py + (sy + 0.5) / ss) / k)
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
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, os.pardir, 'ui')
    files = picture_files()
    files['icon.png'] = png_bytes(draw_icon(), 48, 48)
    for size in ICON_SIZES:
        files['icons/%d.png' % size] = png_bytes(draw_icon(size), size, size)
    for path, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(out, path)), exist_ok=True)
        with open(os.path.join(out, path), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv)
