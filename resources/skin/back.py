"""The back: "KORVANTE Back.png", 1024 x 1536 RGB. The pedal with its bottom cover off: the
enclosure's rim and corner bosses, and the harmony board inside, whose white legends the effect
prints itself."""
import numpy as np

import draw as d
import parts_common as pc
import plate
from layout import (BACK_BUTTON_RADIUS, BACK_BUTTONS, BACK_DISPLAY, BACK_MIX, BACK_SMALL_CAP,
                    BACK_VOICES, BOARD, COLOURS, DC_JACK, ENCLOSURE, FOOTSWITCH_BODY, HARMONY_SWITCH, JACKS,
                    LOCK_LED, PLATE_SIZE, SCREW_RADIUS, SCREWS_BACK, SPREAD_SWITCH)

RIM = 3.0     # powder-coated outer edge
LIP = 6.5     # machined top of the walls
GAP = 2.5     # dark gap between wall and board


def tub(c, img, seed):
    """Shadow, front wall, the rim and machined lip of the open enclosure, the corner bosses, and
    the dark cavity. Returns the cavity's signed distance."""
    e = ENCLOSURE
    r = e["corner"]
    face = d.polygon(c, pc.face_corners(e["face"], r), r)
    fw = e["front_wall"]
    body_pts = [e["face"][0], e["face"][1], (e["face"][2][0], e["face"][2][1] + fw),
                (e["face"][3][0], e["face"][3][1] + fw)]
    body_m = d.cover(d.polygon(c, pc.face_corners(body_pts, r), r))
    d.darken(img, d.drop_shadow(body_m, 7, 9, 10, 0.80))
    d.darken(img, d.drop_shadow(body_m, 1.5, 2.0, 2.5, 0.70))
    t = np.clip((c.Y - (e["face"][2][1] - 8)) / (fw + 8), 0, 1)
    wall_col = np.asarray(COLOURS["enclosure_wall"]) * (1.0 - 0.45 * t)[..., None]
    d.over(img, wall_col, body_m)

    # Rim: the rounded outer edge in powder coat.
    h = d.bevel(face, RIM, 2.5)
    n = d.normals(h)
    col = np.asarray(COLOURS["enclosure"]) * (0.3 + 0.7 * d.diffuse(n))[..., None]
    col = col * (1 + 0.035 * d.noise(c, seed, 0.55))[..., None] + (0.07 * d.specular(n, 18))[..., None]
    d.over(img, col, d.cover(face))

    # Lip and bosses: bare aluminium, machined flat, fine straight tool marks.
    lip = face + RIM
    bosses = [d.circle(c, x, y, 13.5) for x, y in SCREWS_BACK]
    inner = face + RIM + LIP
    cavity = inner
    for b in bosses:
        cavity = np.maximum(cavity, -b)
    metal = np.minimum(lip, 0)  # inside the rim
    tool = d.noise(c, seed + 1, aniso=(0.4, 18))
    alu = np.asarray(COLOURS["aluminium"]) * (0.78 + 0.04 * tool)[..., None]
    # A little brighter toward the light, like the face.
    alu = alu * (1.05 - 0.1 * np.clip((c.X - 100) / 330 * 0.45 + (c.Y - 110) / 580 * 0.55, 0, 1))[..., None]
    d.over(img, alu, d.cover(lip) * (metal <= 0))
    # Cavity: deep and dark, lit only near its bottom-right walls.
    cm = d.cover(cavity)
    d.over(img, np.array([0.05, 0.048, 0.046]), cm)
    # Inner edge of the lip: a bright chamfer on the far (bottom-right) side, shadow on the near.
    edge = np.exp(-(np.clip(cavity, 0, None) / 0.6) ** 2) * (1 - cm)
    d.over(img, np.array([0.85, 0.85, 0.83]), 0.25 * edge * np.clip((c.X - 256) / 200 + (c.Y - 400) / 300, 0, 1))
    return cavity


def board(c, img, cavity, seed):
    """The board: dark solder mask, traces showing through it, gold vias, the outline legends of
    the parts it carries (no text: the effect prints the labels)."""
    shape = cavity + GAP
    for x, y in SCREWS_BACK:
        shape = np.maximum(shape, -d.circle(c, x, y, 15.5))
    m = d.cover(shape)
    mask = np.asarray(COLOURS["pcb"]) * (1 + 0.05 * d.noise(c, seed, 0.6) + 0.04 * d.noise(c, seed + 1, 12))[..., None]
    d.over(img, mask, m)
    # Traces: raised copper under the mask, slightly lighter, with a faint lit edge.
    tr = np.full((c.h, c.w), 1e3)
    for pts, w in BOARD["traces"]:
        for (x0, y0), (x1, y1) in zip(pts[:-1], pts[1:]):
            tr = np.minimum(tr, segment(c, x0, y0, x1, y1) - w / 2)
    tm = d.cover(tr) * m
    hgt = 0.25 * tm
    n = d.normals(hgt)
    tc = np.asarray(COLOURS["pcb_trace"]) * (0.7 + 0.3 * d.diffuse(n))[..., None]
    d.over(img, tc, tm)
    for x, y in BOARD["vias"]:
        d.over(img, np.asarray(COLOURS["pad"]) * 0.85, d.cover(d.circle(c, x, y, 1.15)) * m)
        d.over(img, np.array([0.02, 0.02, 0.02]), d.cover(d.circle(c, x, y, 0.5)))
    # Legend outlines in the same white ink as the labels.
    ink = np.array([0.86, 0.86, 0.82])
    for x, y, w, h in BOARD["outlines"]:
        o = np.abs(d.box(c, x, y, w, h, 1.0)) - 0.3
        d.over(img, ink, 0.75 * d.cover(o))
    for x, y, r in BOARD["ring_outlines"]:
        o = np.abs(d.circle(c, x, y, r)) - 0.3
        d.over(img, ink, 0.75 * d.cover(o))
    # Recessed: the walls at the top left shade the board's edge.
    d.darken(img, d.inner_shadow(m, 3.0, 4.0, 4.0, 0.7))
    return shape


def segment(c, x0, y0, x1, y1):
    px, py = c.X - x0, c.Y - y0
    ex, ey = x1 - x0, y1 - y0
    t = np.clip((px * ex + py * ey) / max(ex * ex + ey * ey, 1e-9), 0, 1)
    return np.hypot(px - t * ex, py - t * ey)


def chip(c, img, x, y, w, h, pins_x, pins_y, pin_len, seed):
    """A moulded black package with gull-wing pins (pins_x along the top and bottom edges, pins_y
    along the sides), its shadow and a pin-1 dimple."""
    body = d.box(c, x, y, w, h, 0.6)
    bm = d.cover(body)
    pins = np.full((c.h, c.w), 1e3)
    pw = 0.45
    for k in range(pins_x):
        px = x + (k + 0.5) * w / pins_x
        pins = np.minimum(pins, d.box(c, px - pw, y - pin_len, 2 * pw, h + 2 * pin_len, 0.2))
    for k in range(pins_y):
        py = y + (k + 0.5) * h / pins_y
        pins = np.minimum(pins, d.box(c, x - pin_len, py - pw, w + 2 * pin_len, 2 * pw, 0.2))
    pm = d.cover(pins) * (1 - bm)
    d.darken(img, d.drop_shadow(np.maximum(bm, pm), 0.7, 1.0, 0.8, 0.55))
    d.over(img, np.asarray(COLOURS["pad"]) * 0.95, d.cover(pins - 0.35) * (1 - bm))  # solder fillets
    d.over(img, np.array([0.80, 0.80, 0.78]), pm)
    hgt = d.bevel(body, 0.9, 1.0)
    n = d.normals(hgt)
    col = np.array([0.055, 0.055, 0.06]) * (0.55 + 0.45 * d.diffuse(n))[..., None]
    col = col * (1 + 0.08 * d.noise(c, seed, 0.7))[..., None] + (0.10 * d.specular(n, 16))[..., None]
    d.over(img, col, bm)
    d.darken(img, 0.35 * d.cover(d.circle(c, x + 2.0, y + 2.0, 0.9)))


def passive(c, img, x, y, vertical, body_col):
    """An 0805 resistor or capacitor: tinned ends, coloured body."""
    w, h = (2.8, 5.6) if vertical else (5.6, 2.8)
    m = d.cover(d.box(c, x - w / 2, y - h / 2, w, h, 0.2))
    d.darken(img, d.drop_shadow(m, 0.3, 0.45, 0.35, 0.5))
    d.over(img, np.array([0.62, 0.62, 0.60]), m)
    inner = d.box(c, x - w / 2 + (0 if vertical else 1.1), y - h / 2 + (1.1 if vertical else 0),
                  w - (0 if vertical else 2.2), h - (2.2 if vertical else 0), 0.1)
    d.over(img, np.asarray(body_col), d.cover(inner))


def crystal(c, img, x, y):
    """A quartz crystal in a low oval can, lying along x."""
    w, h = 11.0, 4.6
    body = d.box(c, x - w / 2, y - h / 2, w, h, h / 2)
    m = d.cover(body)
    d.darken(img, d.drop_shadow(m, 0.9, 1.2, 0.9, 0.6))
    s = np.clip((c.Y - y) / (h / 2), -1, 1)
    n = d.bar_normals(c, s, 0.9, along_x=True)
    col = np.asarray(COLOURS["nickel"]) * d.environment(n)[..., None] + (0.6 * d.specular(n, 50))[..., None]
    d.over(img, col, m)


def regulator(c, img, x, y, seed):
    """A voltage regulator in a DPAK: black body, its wide metal tab soldered to the board."""
    tab = d.box(c, x - 5.5, y - 9.0, 11.0, 6.0, 0.6)
    d.over(img, np.asarray(COLOURS["pad"]) * 0.9, d.cover(d.box(c, x - 6.3, y - 9.8, 12.6, 7.6, 0.8)))
    n = d.normals(d.bevel(tab, 0.8, 0.6))
    d.over(img, np.asarray(COLOURS["nickel"]) * (0.55 + 0.3 * d.diffuse(n))[..., None], d.cover(tab))
    chip(c, img, x - 5.0, y - 4.0, 10.0, 8.0, 0, 0, 0.0, seed)
    for dx in (-3.0, 3.0):
        leg = d.box(c, x + dx - 0.5, y + 4.0, 1.0, 3.2, 0.2)
        d.over(img, np.array([0.8, 0.8, 0.78]), d.cover(leg))
        d.over(img, np.asarray(COLOURS["pad"]), d.cover(d.box(c, x + dx - 1.0, y + 6.2, 2.0, 1.6, 0.3)))


def electrolytic(c, img, x, y, r, seed):
    """A can capacitor seen from above: sleeve-coloured rim, aluminium top with a pressed cross."""
    m = d.cover(d.circle(c, x, y, r))
    d.darken(img, d.drop_shadow(m, 1.8, 2.5, 1.8, 0.7))
    rr = np.hypot(c.X - x, c.Y - y)
    h = d.bevel(d.circle(c, x, y, r), 1.2, 1.0)
    cross = np.minimum(np.abs(c.X - x), np.abs(c.Y - y))
    h = h - 0.3 * (cross < 0.35) * (rr < r * 0.7)
    n = d.normals(h)
    top = np.asarray(COLOURS["aluminium"]) * (0.55 + 0.35 * d.diffuse(n) + 0.05 * d.spun(c, x, y, seed))[..., None]
    top = top + (0.35 * d.specular(n, 30))[..., None]
    sleeve = np.array([0.10, 0.12, 0.30]) * (0.5 + 0.5 * d.diffuse(n))[..., None]
    # the sleeve's printed polarity stripe
    ang = np.arctan2(c.Y - y, c.X - x)
    stripe = (np.abs(np.angle(np.exp(1j * (ang - 2.3)))) < 0.5)[..., None]
    sleeve = np.where(stripe, np.array([0.55, 0.58, 0.70]) * (0.5 + 0.5 * d.diffuse(n))[..., None], sleeve)
    d.over(img, sleeve, m)
    d.over(img, top, d.cover(d.circle(c, x, y, r - 1.2)))


def display(c, img, seed):
    x, y, w, h = BACK_DISPLAY
    b = 3.0
    outer = d.box(c, x - b, y - b, w + 2 * b, h + 2 * b, 2.0)
    om = d.cover(outer)
    d.darken(img, d.drop_shadow(om, 1.5, 2.0, 2.0, 0.65))
    hgt = d.bevel(outer, 1.5, 1.0)
    n = d.normals(hgt)
    col = np.array([0.07, 0.07, 0.075]) * (0.5 + 0.5 * d.diffuse(n))[..., None] + (0.18 * d.specular(n, 20))[..., None]
    d.over(img, col, om)
    gm = d.cover(d.box(c, x, y, w, h, 1.0))
    u = (c.X - x) / w
    v = (c.Y - y) / h
    glass = np.asarray(COLOURS["glass"]) * (1.1 - 0.25 * v)[..., None]
    band = np.exp(-(((u * 0.5 + v) - 0.30) / 0.10) ** 2) * np.clip(1.2 - u * 1.1, 0, 1)
    glass = glass + (0.03 * band)[..., None]
    d.over(img, glass, gm)
    d.darken(img, d.inner_shadow(gm, 0.8, 1.2, 1.2, 0.6))


def tact_button(c, img, x, y, seed):
    """A tactile switch: square steel body with four legs, and a round black cap."""
    s = 7.5
    body = d.box(c, x - s, y - s, 2 * s, 2 * s, 1.0)
    bm = d.cover(body)
    for dx in (-s - 1.0, s + 1.0):
        for dy in (-s + 2.5, s - 2.5):
            d.over(img, np.asarray(COLOURS["pad"]), d.cover(d.box(c, x + dx - 1.6, y + dy - 1.2, 3.2, 2.4, 0.5)))
    d.darken(img, d.drop_shadow(bm, 1.2, 1.6, 1.2, 0.65))
    n = d.normals(d.bevel(body, 1.0, 0.8))
    brushed = d.noise(c, seed, aniso=(0.4, 10))
    col = np.array([0.50, 0.50, 0.50]) * (0.6 + 0.35 * d.diffuse(n) + 0.04 * brushed)[..., None]
    d.over(img, col, bm)
    for dx in (-s + 2.0, s - 2.0):
        for dy in (-s + 2.0, s - 2.0):
            d.over(img, np.array([0.25, 0.25, 0.25]), d.cover(d.circle(c, x + dx, y + dy, 0.8)))
    r = BACK_BUTTON_RADIUS
    cm = d.cover(d.circle(c, x, y, r))
    d.darken(img, d.drop_shadow(cm, 0.7, 1.0, 0.8, 0.6))
    hh = d.bevel(d.circle(c, x, y, r), 2.2, 1.5, 0.7) + d.dome(c, x, y, r, 0.6)
    n = d.normals(hh)
    col = np.array([0.07, 0.068, 0.07]) * (0.5 + 0.5 * d.diffuse(n))[..., None] + (0.25 * d.specular(n, 25))[..., None]
    d.over(img, col, cm)


def slide_housing(c, img, sw, width, height, seed):
    """Black housing of a board-mounted slide switch with its slot (the actuator is a sprite)."""
    cx = (sw["x_off"] + sw["x_on"]) / 2
    y = sw["y"]
    hb = d.box(c, cx - width / 2, y - height / 2, width, height, 1.2)
    hm = d.cover(hb)
    d.darken(img, d.drop_shadow(hm, 1.0, 1.4, 1.2, 0.65))
    n = d.normals(d.bevel(hb, 1.2, 1.2))
    col = np.array([0.08, 0.08, 0.085]) * (0.5 + 0.5 * d.diffuse(n))[..., None] + (0.15 * d.specular(n, 20))[..., None]
    d.over(img, col, hm)
    travel = abs(sw["x_on"] - sw["x_off"])
    slot_w = travel + sw["knob_w"] + 1.5
    sm = d.cover(d.box(c, cx - slot_w / 2, y - sw["slot_h"] / 2, slot_w, sw["slot_h"], 0.8))
    d.over(img, np.array([0.02, 0.02, 0.02]), sm)
    # Metal frame tabs at the ends.
    for ex in (cx - width / 2 - 1.0, cx + width / 2 + 1.0):
        d.over(img, np.array([0.6, 0.6, 0.58]), d.cover(d.box(c, ex - 1.2, y - 2.5, 2.4, 5.0, 0.4)))


def lock_led(c, img):
    x, y = LOCK_LED
    flange = d.cover(d.circle(c, x, y, 5.6))
    d.darken(img, d.drop_shadow(flange, 1.0, 1.4, 1.0, 0.6))
    n = d.normals(d.dome(c, x, y, 5.6, 1.0))
    d.over(img, np.array([0.30, 0.16, 0.06]) * (0.6 + 0.4 * d.diffuse(n))[..., None], flange)
    plate.led_lens(c, img, x, y, 4.4, 0.0)


def footswitch_body(c, img, seed):
    """The stomp switch from inside: a square body with nine solder lugs."""
    x, y = FOOTSWITCH_BODY
    s = 13.0
    body = d.box(c, x - s, y - s, 2 * s, 2 * s, 1.5)
    bm = d.cover(body)
    d.darken(img, d.drop_shadow(bm, 2.5, 3.4, 2.5, 0.7))
    n = d.normals(d.bevel(body, 1.5, 1.2))
    col = np.array([0.10, 0.12, 0.16]) * (0.5 + 0.5 * d.diffuse(n))[..., None] + (0.12 * d.specular(n, 20))[..., None]
    col = col * (1 + 0.05 * d.noise(c, seed, 0.8))[..., None]
    d.over(img, col, bm)
    for i in (-1, 0, 1):
        for j in (-1, 0, 1):
            lx, ly = x + 7.5 * i, y + 7.5 * j
            lug = d.box(c, lx - 2.2, ly - 0.7, 4.4, 1.4, 0.3)
            lm = d.cover(lug)
            d.darken(img, d.drop_shadow(lm, 0.5, 0.7, 0.5, 0.6))
            d.over(img, np.array([0.78, 0.77, 0.74]), lm)
            blob = d.cover(d.circle(c, lx, ly, 1.3))
            nb = d.normals(d.dome(c, lx, ly, 1.3, 1.0))
            d.over(img, np.array([0.75, 0.75, 0.76]) * d.environment(nb)[..., None], blob)


def inner_jack(c, img, x, y, out, seed):
    """The body of a side jack seen from inside: a black moulded block behind the wall, a nickel
    contact spring along its top and two solder lugs at its inner end."""
    w, h = 24.0, 16.0
    x0 = x - w if out > 0 else x
    body = d.box(c, x0, y - h / 2, w, h, 1.5)
    bm = d.cover(body)
    d.darken(img, d.drop_shadow(bm, 1.8, 2.4, 1.8, 0.7))
    n = d.normals(d.bevel(body, 1.6, 1.4))
    col = np.array([0.06, 0.06, 0.065]) * (0.5 + 0.5 * d.diffuse(n))[..., None] + (0.14 * d.specular(n, 18))[..., None]
    col = col * (1 + 0.06 * d.noise(c, seed, 0.7))[..., None]
    d.over(img, col, bm)
    spring = d.box(c, x0 + 3, y - 2.0, w - 6, 4.0, 1.0)
    n = d.normals(d.bevel(spring, 1.2, 0.8))
    sc = np.asarray(COLOURS["nickel"]) * (0.30 + 0.22 * d.diffuse(n))[..., None] + (0.25 * d.specular(n, 40))[..., None]
    d.over(img, sc, d.cover(spring))
    lug_x = x0 + w + 1.5 if out < 0 else x0 - 1.5
    for dy in (-4.5, 4.5):
        lug = d.box(c, lug_x - 2.0, y + dy - 1.3, 4.0, 2.6, 0.5)
        lm = d.cover(lug)
        d.over(img, np.array([0.80, 0.78, 0.74]), lm)
        nb = d.normals(d.dome(c, lug_x, y + dy, 1.4, 1.0))
        d.over(img, np.array([0.75, 0.75, 0.76]) * d.environment(nb)[..., None], d.cover(d.circle(c, lug_x, y + dy, 1.4)))


def render(seed=2):
    w, h = PLATE_SIZE
    c = d.Canvas(w, h)
    img = pc.table(c, seed)
    plate.dc_jack(*d.around(c, img, DC_JACK[0], DC_JACK[1] - 8, 22), DC_JACK[0], DC_JACK[1], seed + 5)
    cavity = tub(c, img, seed + 10)
    for k, (name, (jx, jy, out)) in enumerate(sorted(JACKS.items())):
        plate.side_jack(*d.around(c, img, jx, jy, 40), jx, jy, out, seed + 20 + k)
    board(c, img, cavity, seed + 30)
    for k, (x, y) in enumerate(SCREWS_BACK):
        pc.screw(*d.around(c, img, x, y, 14), x, y, SCREW_RADIUS + 0.5, seed + 40 + k)
    for k, (name, (jx, jy, out)) in enumerate(sorted(JACKS.items())):
        jx_in = BOARD["inner_jacks"][name]
        inner_jack(*d.around(c, img, jx_in - out * 12, jy, 24), jx_in, jy, out, seed + 50 + k)
    for k, (x, y, cw, ch, px, py, pl) in enumerate(BOARD["chips"]):
        chip(*d.local(c, img, x - 8, y - 8, x + cw + 8, y + ch + 8), x, y, cw, ch, px, py, pl, seed + 60 + k)
    for x, y, vertical, kind in BOARD["passives"]:
        passive(*d.around(c, img, x, y, 6), x, y, vertical,
                (0.09, 0.09, 0.09) if kind == "r" else (0.55, 0.42, 0.28))
    for x, y in BOARD["crystals"]:
        crystal(*d.around(c, img, x, y, 12), x, y)
    for k, (x, y) in enumerate(BOARD["regulators"]):
        regulator(*d.around(c, img, x, y, 14), x, y, seed + 70 + k)
    for k, (x, y, r) in enumerate(BOARD["cans"]):
        electrolytic(*d.around(c, img, x, y, r + 8), x, y, r, seed + 80 + k)
    x, y, dw, dh = BACK_DISPLAY
    display(*d.local(c, img, x - 10, y - 10, x + dw + 10, y + dh + 10), seed + 90)
    for k, (x, y) in enumerate(BACK_BUTTONS):
        tact_button(*d.around(c, img, x, y, 16), x, y, seed + 100 + k)
    for kn in [BACK_MIX] + [dict(v, cap=BACK_SMALL_CAP) for v in BACK_VOICES]:
        cx, cy = kn["c"]
        insert = 0.42 * kn["cap"]
        pc.knob_body(*d.around(c, img, cx, cy, kn["cap"] * 1.7), cx, cy, kn["cap"], insert)
    slide_housing(*d.around(c, img, 255.7, HARMONY_SWITCH["y"], 30), HARMONY_SWITCH, 40.0, 14.0, seed + 110)
    slide_housing(*d.around(c, img, 322.2, SPREAD_SWITCH["y"], 22), SPREAD_SWITCH, 26.0, 12.0, seed + 111)
    lock_led(*d.around(c, img, LOCK_LED[0], LOCK_LED[1], 12))
    footswitch_body(*d.around(c, img, FOOTSWITCH_BODY[0], FOOTSWITCH_BODY[1], 24), seed + 120)
    return d.to_u8(img)
