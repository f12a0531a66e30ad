"""The back's moving parts: "KORVANTE Back Parts.png", 440 x 128 RGBA, drawn with normal alpha.

As on the front, the knob bodies and their light are on the face image; the knob sprites carry
what turns: the pointer with its engraving and the glints on the knurls. The slide switches'
actuators carry their own shadows."""
import numpy as np

import draw as d
from layout import (BACK_MIX, BACK_PARTS_SIZE, BACK_SMALL_CAP, BACK_VOICES, COLOURS,
                    HARMONY_SWITCH, SPREAD_SWITCH)


def knob_sprite(cap, size):
    c = d.Canvas.centred(size, size, 0.0, 0.0)
    r = np.hypot(c.X, c.Y)
    ang = np.arctan2(c.X, -c.Y)
    insert = 0.42 * cap
    chamfer = max(3.0, 0.11 * cap) if cap > 15 else 2.0
    width = max(1.1, 0.065 * cap)
    r0, r1 = insert + 1.2, cap - 0.4
    line = d.box(c, -width / 2, -r1, width, r1 - r0, width / 2)
    engraving = d.cover(d.box(c, -width / 2 - 0.55, -r1 - 0.3, width + 1.1, r1 - r0 + 0.6, width / 2 + 0.5))
    fill = d.cover(line)
    n_knurl = int(round(2 * np.pi * cap / 3.6))
    crest = (0.5 + 0.5 * np.cos(ang * n_knurl)) ** 3
    on_chamfer = d.smooth01((r - (cap - chamfer)) / 0.8) * d.cover(d.circle(c, 0, 0, cap - 0.2))
    glint = 0.16 * crest * on_chamfer
    # Layers, bottom to top: glints (white), engraving shadow (black), cream fill.
    rgb = np.ones((c.h, c.w, 3))
    a = glint
    a_eng = 0.6 * engraving
    rgb = rgb * (a * (1 - a_eng))[..., None] / np.maximum(a + a_eng - a * a_eng, 1e-6)[..., None]
    a = a + a_eng - a * a_eng
    cream = np.asarray(COLOURS["pointer"])
    rgb = rgb * (1 - fill[..., None]) + cream * fill[..., None]
    a = a + fill - a * fill
    out = np.dstack([rgb, a])
    out[a <= 0] = 0
    return d.to_u8(out)


def actuator(sw):
    """A slide switch's nickel actuator with ribs, and its shadow, centred in its region."""
    x, y, w, h = sw["region"]
    c = d.Canvas.centred(w, h, 0.0, 0.0)
    kw, kh = sw["knob_w"], sw["knob_h"]
    body = d.box(c, -kw / 2, -kh / 2, kw, kh, 1.6)
    m = d.cover(body)
    sh = d.drop_shadow(m, 1.3, 1.8, 1.0, 0.7)
    hgt = d.bevel(body, 1.6, 2.0, 0.7)
    ribs = 0.3 * np.clip(np.cos(c.X * 2 * np.pi / 1.8), 0, 1) * (np.abs(c.X) < kw / 2 - 1.6) * (np.abs(c.Y) < kh / 2 - 1.8)
    n = d.normals(hgt + ribs)
    col = np.asarray(COLOURS["nickel"]) * (0.6 * d.environment(n) + 0.22 * d.diffuse(n))[..., None]
    col = col + (0.5 * d.specular(n, 40))[..., None]
    return d.to_u8(d.with_shadow(col, m, sh))


def render():
    w, h = BACK_PARTS_SIZE
    sheet = np.zeros((h, w, 4), np.uint8)

    def put(region, rgba):
        x, y, rw, rh = region
        assert rgba.shape == (rh, rw, 4)
        sheet[y:y + rh, x:x + rw] = rgba

    put(BACK_MIX["region"], knob_sprite(BACK_MIX["cap"], BACK_MIX["region"][2]))
    for v in BACK_VOICES:
        put(v["region"], knob_sprite(BACK_SMALL_CAP, v["region"][2]))
    put(HARMONY_SWITCH["region"], actuator(HARMONY_SWITCH))
    put(SPREAD_SWITCH["region"], actuator(SPREAD_SWITCH))
    return sheet
