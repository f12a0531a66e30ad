"""Pieces drawn on both faces: the table, the enclosure, screws, knob bodies, shadows."""
import numpy as np

import draw as d
from layout import COLOURS, ENCLOSURE


def table(c, seed):
    """The dark surface under the pedal: a soft pool of light that fades to the letterbox colour at
    the image's border, with a faint grain."""
    u = (c.X - 256) / 256
    v = (c.Y - 400) / 400
    pool = np.clip(1 - (u * u * 0.9 + v * v * 1.1), 0, 1) ** 1.5
    edge = d.smooth01(np.minimum(np.minimum(c.X, 512 - c.X), np.minimum(c.Y, 768 - c.Y)) / 40)
    base = np.asarray(COLOURS["letterbox"])
    lit = np.asarray(COLOURS["table"]) * 1.25
    k = (pool * edge)[..., None]
    img = base * (1 - k) + lit * k
    img = img + (0.004 * d.noise(c, seed, 0.7) * edge)[..., None]
    return img


def face_corners(corners, r):
    """Moves each corner of the (nearly rectangular) face inward by r so that the rounded polygon
    built from them has the wanted outline."""
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = corners
    return [(x0 + r, y0 + r), (x1 - r, y1 + r), (x2 - r, y2 - r), (x3 + r, y3 - r)]


def enclosure(c, img, colour_key, seed, wall=True):
    """Shadow, front wall and the powder-coated face with its rounded edge. Returns the face's
    signed distance so that callers can keep parts inside it."""
    e = ENCLOSURE
    r = e["corner"]
    face = d.polygon(c, face_corners(e["face"], r), r)
    fw = e["front_wall"] if wall else 0.0
    body_pts = [e["face"][0], e["face"][1], (e["face"][2][0], e["face"][2][1] + fw),
                (e["face"][3][0], e["face"][3][1] + fw)]
    body = d.polygon(c, face_corners(body_pts, r), r)
    body_m = d.cover(body)

    d.darken(img, d.drop_shadow(body_m, 7, 9, 10, 0.80))
    d.darken(img, d.drop_shadow(body_m, 1.5, 2.0, 2.5, 0.70))

    base = np.asarray(COLOURS[colour_key])
    if wall:
        # Front wall: lit from above at a grazing angle, darker toward the table.
        t = np.clip((c.Y - (e["face"][2][1] - 8)) / (fw + 8), 0, 1)
        wall_col = np.asarray(COLOURS["enclosure_wall"]) * (1.0 - 0.45 * t)[..., None]
        wall_col = wall_col * (1 + 0.02 * d.noise(c, seed + 1, 0.8))[..., None]
        d.over(img, wall_col, body_m)

    h = d.bevel(face, e["bevel"], 4.5)
    h = h + 0.012 * d.noise(c, seed + 2, 2.5) * (face < 0)    # orange peel of the powder coat
    n = d.normals(h)
    dif = d.diffuse(n)
    spec = d.specular(n, 18)
    # A large soft light: brighter toward the top left of the face.
    grad = 1.06 - 0.12 * np.clip((c.X - 100) / 330 * 0.45 + (c.Y - 110) / 580 * 0.55, 0, 1)
    alb = base * (1 + 0.035 * d.noise(c, seed + 3, 0.55))[..., None]
    col = alb * (0.30 + 0.70 * dif * grad)[..., None] + (0.07 * spec)[..., None]
    # The studio window's broad reflection in the semi-gloss coat: a soft diagonal band across
    # the upper left of the face.
    diag = ((c.X - 95) * 0.55 + (c.Y - 106) * 0.45) / 330
    sheen = np.exp(-((diag - 0.42) / 0.22) ** 2) * np.clip(1.2 - diag, 0, 1)
    col = col + (0.022 * sheen)[..., None] * np.array([1.0, 0.96, 0.94])
    d.over(img, col, d.cover(face))
    return face


def screw(c, img, x, y, r, seed):
    """A domed, hex-socket button-head screw in chrome, seated in a shallow counterbore."""
    recess = d.circle(c, x, y, r + 1.1)
    d.darken(img, 0.55 * d.cover(recess) * np.clip(1 - np.hypot(c.X - x, c.Y - y) / (r + 1.1), 0, 1) ** 0.3)
    m = d.cover(d.circle(c, x, y, r))
    d.darken(img, d.drop_shadow(m, 0.8, 1.1, 1.0, 0.65))
    h = d.dome(c, x, y, r, 0.55 * r)
    rng = np.random.default_rng(seed)
    hexa = d.hexagon(c, x, y, 0.36 * r, rng.uniform(0, 60))
    h = h - 0.6 * d.cover(hexa, 1.5)
    n = d.normals(h)
    env = d.environment(n)
    col = np.asarray(COLOURS["chrome"]) * env[..., None]
    col = col + (0.9 * d.specular(n, 80))[..., None]
    # The socket's floor is in the head's own shadow.
    col = col * (1 - 0.75 * d.cover(hexa, 1.2))[..., None]
    d.over(img, col, m)


def knob_body(c, img, cx, cy, cap, insert, shadow=True):
    """The part of a knob that looks the same at every angle, lit from the top left: the chamfered
    black cap and its spun aluminium insert, with the cap's shadow on the face. The knurls and the
    pointer turn with the knob and are drawn by the sprites over this."""
    m = d.cover(d.circle(c, cx, cy, cap))
    if shadow:
        k = cap / 34
        d.darken(img, d.drop_shadow(m, 4.5 * k, 6.0 * k, 5.0 * k, 0.75))
        d.darken(img, d.drop_shadow(m, 1.0 * k, 1.5 * k, 1.2 * k, 0.55))
    r = np.hypot(c.X - cx, c.Y - cy)
    chamfer = max(3.0, 0.11 * cap)
    h = d.bevel(d.circle(c, cx, cy, cap), chamfer, 2.2, 0.6)
    # A very shallow crown so the satin top catches a soft highlight.
    h = h + 0.04 * cap * np.clip(1 - (r / cap) ** 2, 0, 1)
    # The insert sits a little below the top, inside a fine dark gap.
    gap = d.cover(d.ring(c, cx, cy, insert - 0.15, insert + 0.55))
    n = d.normals(h)
    top = np.asarray(COLOURS["knob_black"]) * (0.55 + 0.45 * d.diffuse(n))[..., None]
    top = top + (0.22 * d.specular(n, 10) + 0.45 * d.specular(n, 70))[..., None]
    # A thin shadow where the chamfer meets the top face.
    top = top * (1 - 0.35 * np.exp(-((r - (cap - chamfer)) / 0.5) ** 2))[..., None]
    # The chamfer catches the light along its upper-left arc, and the satin top shows a broad,
    # soft reflection of the window toward the same side.
    lx, ly = d.LIGHT[0], d.LIGHT[1]
    facing = np.clip(-((c.X - cx) * lx + (c.Y - cy) * ly) / np.maximum(r, 1e-6) / np.hypot(lx, ly), 0, 1)
    on_chamfer = d.smooth01((r - (cap - chamfer)) / 0.7) * d.smooth01((cap - r) / 0.6)
    top = top + (0.20 * facing ** 2 * on_chamfer)[..., None]
    spot = np.exp(-(((c.X - cx + 0.38 * cap) ** 2 + (c.Y - cy + 0.42 * cap) ** 2) / (0.42 * cap) ** 2))
    top = top + (0.05 * spot * (r < cap - chamfer))[..., None]
    d.over(img, top, m)
    # Spun aluminium: rings, and the anisotropic highlight of a turned surface, a streak along the
    # radius that points to the light.
    ang = np.arctan2(c.Y - cy, c.X - cx)
    light_ang = np.arctan2(d.LIGHT[1], d.LIGHT[0])
    streak = np.cos(ang - light_ang)
    streak = np.clip(streak, 0, 1) ** 6 * 0.55 + np.clip(-streak, 0, 1) ** 6 * 0.18
    rings = d.spun(c, cx, cy, int(cx * 7 + cy), 0.8)
    alu = np.asarray(COLOURS["knob_insert"])
    shade = 0.78 + 0.18 * (-(c.X - cx) - (c.Y - cy)) / (2 * insert) + streak + 0.045 * rings
    col = alu * shade[..., None]
    d.over(img, col, d.cover(d.circle(c, cx, cy, insert - 0.15)))
    d.over(img, np.zeros(3), 0.85 * gap)
