"""The front's moving parts: "KORVANTE Parts.png", 600 x 728 RGBA.

Knobs come as two layers that the panel rotates together: a multiply layer (white leaves the
knob body on the plate unchanged; knurl grooves and the pointer's engraving darken it) and an
additive layer (the pointer's cream fill; black adds nothing). Everything whose light depends on
the direction stays in the plate; the layers hold only what turns with the knob.
"""
import numpy as np

import draw as d
import plate
from layout import (COLOURS, FOOTSWITCH, KNOBS, LED, PARTS, PARTS_SIZE, SLIDE, TOGGLE, TOGGLES)

KNOB_LAYERS = [("pitch", KNOBS[0]), ("octave", KNOBS[1]), ("low", KNOBS[2]), ("high", KNOBS[3])]


def region_canvas(name, cx=0.0, cy=0.0):
    x, y, w, h = PARTS[name]
    return d.Canvas.centred(w, h, cx, cy)


def knob_layers(knob):
    """Multiply and additive layers of one knob, pointer up (angle 0), centred on the knob."""
    cx, cy = knob["c"]
    cap, insert = knob["cap"], knob["insert"]
    size = knob["sprite"]
    c = d.Canvas.centred(size, size, cx, cy)
    r = np.hypot(c.X - cx, c.Y - cy)
    ang = np.arctan2(c.X - cx, -(c.Y - cy))  # 0 up, clockwise
    chamfer = max(3.0, 0.11 * cap)
    disc = d.cover(d.circle(c, cx, cy, cap + 0.3))

    # Pointer: an engraved line from the insert over the chamfer. The multiply layer holds only
    # its engraving, all in the upper half: the lower halves of some multiply regions are shared
    # with the pressed footswitch caps on the sheet and must stay clear.
    width = max(1.1, 0.065 * cap)
    r0, r1 = insert + 1.6, cap - 0.4
    line = d.box(c, cx - width / 2, cy - r1, width, r1 - r0, width / 2)
    engraving = d.cover(d.box(c, cx - width / 2 - 0.55, cy - r1 - 0.3, width + 1.1, r1 - r0 + 0.6,
                              width / 2 + 0.5))
    mul = 1 - 0.6 * engraving
    mul_rgba = np.dstack([np.repeat(mul[..., None], 3, 2), engraving])
    mul_rgba[..., :3] = np.where(engraving[..., None] > 0, mul_rgba[..., :3], 1.0)

    # Knurls turn with the knob: the crest of each ridge catches a little light. The ridges are
    # about 3.6 units apart so they survive the panel's smallest size without shimmering.
    n_knurl = int(round(2 * np.pi * cap / 3.6))
    crest = (0.5 + 0.5 * np.cos(ang * n_knurl)) ** 3
    on_chamfer = d.smooth01((r - (cap - chamfer)) / 0.8) * d.cover(d.circle(c, cx, cy, cap - 0.2))
    glint = 0.13 * crest * on_chamfer
    fill = d.cover(line)
    cream = np.asarray(COLOURS["pointer"])
    add = fill[..., None] * cream * 0.92 + (glint * (1 - fill))[..., None]
    add_rgba = np.dstack([add, disc])
    return d.to_u8(mul_rgba), d.to_u8(add_rgba)


def lever_sprite():
    """The STEP/FREE slide switch's nickel actuator with ribs, and its shadow."""
    cy = SLIDE["y"]
    c = region_canvas("lever", 0.0, cy)
    w, h = 13.0, 15.0
    body = d.box(c, -w / 2, cy - h / 2, w, h, 2.6)
    m = d.cover(body)
    sh = d.drop_shadow(m, 1.6, 2.2, 1.3, 0.7)
    hgt = d.bevel(body, 2.0, 2.5, 0.7)
    ribs = 0.35 * np.clip(np.cos((c.X + 0.0) * 2 * np.pi / 2.2), 0, 1) * (np.abs(c.X) < w / 2 - 2.2)
    hgt = hgt + ribs * (np.abs(c.Y - cy) < h / 2 - 2.4)
    n = d.normals(hgt)
    col = np.asarray(COLOURS["nickel"]) * (0.6 * d.environment(n) + 0.22 * d.diffuse(n))[..., None]
    col = col + (0.5 * d.specular(n, 40))[..., None]
    return d.to_u8(d.with_shadow(col, m, sh))


def toggle_sprite(direction):
    """A chrome bat lever standing out of the bushing, tipped up (direction -1) or down (+1),
    with its shadow. Transparent elsewhere: the washer and nut are on the plate."""
    cx, cy = TOGGLES["tune_oct"]
    c = d.Canvas.centred(128, 128, cx, cy)
    t = TOGGLE
    L = t["lever_len"]
    tip_y = cy + direction * L
    # A tapered rod from the bushing to the bat, then the bat itself (an elongated ball).
    s = np.clip((c.Y - cy) / (tip_y - cy), 0, 1)
    rad = 2.7 + 1.0 * s
    rod = np.abs(c.X - cx) - rad
    rod = np.where((s > 0) & (s < 1), rod, 1e3)
    rod = np.maximum(rod, -1e3)
    bat = np.hypot((c.X - cx) / 1.0, (c.Y - tip_y) / 1.25) - t["tip"]
    base = d.circle(c, cx, cy, 2.6)
    sdf = np.minimum(np.minimum(rod, bat), base)
    m = d.cover(sdf)
    # The lever stands out of the face, higher toward the tip, so its shadow falls further there:
    # sweep the shadow along the lever in small steps.
    shadow = np.zeros_like(m)
    steps = 16
    for k in range(steps + 1):
        f = k / steps
        part = m * (np.abs(s - f) <= 0.5 / steps + 1e-9)
        if f >= 1:
            part = m * (s >= 1 - 0.5 / steps)
        lift = 2.0 + 7.0 * f
        shadow = np.maximum(shadow, d.drop_shadow(part, 0.45 * lift, 0.6 * lift, 0.8 + 0.15 * lift, 0.9))
    shadow = np.clip(shadow, 0, 0.6)
    # Normals: round across the rod, spherical on the bat.
    dx = c.X - cx
    nx_rod = np.clip(dx / rad, -1, 1)
    nz_rod = np.sqrt(np.clip(1 - nx_rod ** 2, 0.02, 1))
    bx = (c.X - cx) / t["tip"]
    by = (c.Y - tip_y) / (t["tip"] * 1.25)
    bz = np.sqrt(np.clip(1 - bx * bx - by * by, 0.02, 1))
    in_bat = (bat < 0.6).astype(float)
    nx = nx_rod * (1 - in_bat) + bx * in_bat
    ny = -0.25 * direction * (1 - in_bat) + by * in_bat
    nz = nz_rod * (1 - in_bat) + bz * in_bat
    norm = np.sqrt(nx * nx + ny * ny + nz * nz)
    n = (nx / norm, ny / norm, nz / norm)
    col = np.asarray(COLOURS["chrome"]) * d.environment(n, 1.3)[..., None]
    col = col + (0.9 * d.specular(n, 90))[..., None]
    return d.to_u8(d.with_shadow(col, m, shadow))


def on_overlay():
    """What changes when the effect is on: the lit LED with its glow on the face, and the LED's
    warm reflection on the footswitch. Normal alpha over the plate."""
    fx, fy = FOOTSWITCH["c"]
    c = region_canvas("on_overlay", fx, fy)
    x, y = LED["c"]
    r = np.hypot(c.X - x, c.Y - y)
    amber = np.asarray(COLOURS["led_on"])
    # Glow on the powder coat around the bezel, fading over about 14 units.
    glow = 0.55 * np.exp(-np.clip(r - LED["bezel"] + 1.0, 0, None) / 4.2)
    glow = glow * d.smooth01((48 - np.maximum(np.abs(c.X - fx), np.abs(c.Y - fy))) / 6)
    alpha = glow
    # The lit lens, opaque.
    lens_img = np.zeros((c.h, c.w, 3))
    plate.led_lens(c, lens_img, x, y, LED["r"], 1.0)
    lm = d.cover(d.circle(c, x, y, LED["r"]))
    rgb = lens_img * lm[..., None] + amber * (1 - lm[..., None])
    alpha = np.maximum(alpha, lm)
    # Warm reflection on the footswitch cap and ring facing the LED.
    cap = FOOTSWITCH["cap"]
    rc = np.hypot(c.X - fx, c.Y - fy)
    ang = np.arctan2(c.X - fx, -(c.Y - fy))
    facing = np.clip(np.cos(ang), 0, 1) ** 6
    rim = np.exp(-((rc - cap * 0.78) / (cap * 0.16)) ** 2) * facing * (rc < cap)
    ring = np.exp(-((rc - (FOOTSWITCH["ring"] - 1.5)) / 1.2) ** 2) * facing
    warm = np.clip(0.45 * rim + 0.30 * ring, 0, 1)
    rgb = rgb * (1 - warm[..., None] * (1 - lm[..., None])) + np.asarray([1.0, 0.78, 0.45]) * warm[..., None] * (1 - lm[..., None])
    alpha = np.maximum(alpha, warm)
    return d.to_u8(np.dstack([rgb, alpha]))


# Rows at the top of the pressed-cap regions that the sheet shares with the OCTAVE and LOW CUT
# multiply layers: the caps are transparent there (the plate's cap shows through, darkened by the
# panel's shadow discs) and fade in below.
CAP_CLEAR_ROWS = 58
CAP_FADE_ROWS = 10


def pressed_cap(lit):
    """The footswitch cap pushed down. The panel draws this 84 pixel region 37.8 units across with
    its top left at (236.6, 600.1); the cap is rendered at exactly those panel positions so that
    it joins the plate's cap where the region's top rows stay transparent."""
    fd = 37.8
    c = d.Canvas(84, 84)
    c.X = 236.6 + (np.arange(84)[None, :] + 0.5) * fd / 84
    c.Y = 600.1 + (np.arange(84)[:, None] + 0.5) * fd / 84
    fx, fy = FOOTSWITCH["c"]
    cap = FOOTSWITCH["cap"]
    img = np.zeros((c.h, c.w, 3))
    # Pushed down, the dome sits lower and catches less of the window.
    plate.foot_cap(c, img, fx, fy + 0.6, cap - 0.4, 81, lit=0.6 if lit else 0.0, shadow=False,
                   px_per_unit=84 / fd)
    img *= 0.9
    m = d.cover(d.circle(c, fx, fy + 0.6, cap - 0.4), d.SCALE * fd / 84)
    rows = np.arange(84)[:, None]
    m = m * np.clip((rows - CAP_CLEAR_ROWS) / CAP_FADE_ROWS, 0, 1)
    return d.to_u8(np.dstack([img, m]))


def render():
    w, h = PARTS_SIZE
    sheet = np.zeros((h, w, 4), np.uint8)

    def put(name, rgba):
        x, y, rw, rh = PARTS[name]
        assert rgba.shape == (rh, rw, 4), (name, rgba.shape)
        sheet[y:y + rh, x:x + rw] = rgba

    for name, knob in KNOB_LAYERS:
        mul, add = knob_layers(knob)
        put(name + "_mul", mul)
        put(name + "_add", add)
    put("lever", lever_sprite())
    up, down = toggle_sprite(-1), toggle_sprite(+1)
    put("tune_up", up)
    put("tune_down", down)
    put("play_up", up)
    put("play_down", down)
    put("on_overlay", on_overlay())
    # The caps go in last; where their regions overlap the knob layers both are transparent.
    for name, lit in (("cap_on", True), ("cap_off", False)):
        x, y, rw, rh = PARTS[name]
        under = sheet[y:y + rh, x:x + rw, 3].copy()
        cap = pressed_cap(lit)
        assert not np.any((under > 0) & (cap[..., 3] > 0)), name
        sheet[y:y + rh, x:x + rw] = np.where(under[..., None] > 0, sheet[y:y + rh, x:x + rw], cap)
    # Fully transparent pixels carry a neutral colour, so that the sheet compresses well and
    # filtering at a layer's edge blends toward "no change": white for the multiply layers, black
    # for the rest.
    clear = sheet[..., 3] == 0
    sheet[clear] = 0
    for name, _ in KNOB_LAYERS:
        x, y, rw, rh = PARTS[name + "_mul"]
        block = sheet[y:y + rh, x:x + rw]
        block[block[..., 3] == 0, :3] = 255
    return sheet
