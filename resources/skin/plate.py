"""The front face: "KORVANTE Plate.png", 1024 x 1536 RGB."""
import numpy as np

import draw as d
import parts_common as pc
from layout import (COLOURS, DC_JACK, ENCLOSURE, FOOTSWITCH, JACKS, KNOBS, LED, PLATE_SIZE, SCREW_RADIUS,
                    SCREWS_FRONT, SLIDE, TOGGLE, TOGGLES, TUNER_BEZEL, TUNER_WINDOW)


def wall_x(y, side):
    """x of the enclosure's left (side -1) or right (+1) edge at height y."""
    f = ENCLOSURE["face"]
    a, b = (f[0], f[3]) if side < 0 else (f[1], f[2])
    t = (y - a[1]) / (b[1] - a[1])
    return a[0] + (b[0] - a[0]) * t


def side_jack(c, img, x_click, y, out, seed):
    """A jack in the side wall seen from above: a washer and a hex nut against the wall, and the
    threaded sleeve that points away from the pedal."""
    xw = wall_x(y, out) - out * 1.0
    pieces = [  # (start, length along the axis, half height, profile)
        (0.0, 2.5, 15.5, "round"),    # washer
        (2.5, 8.0, 13.5, "hex"),      # nut
        (10.5, 11.0, 8.0, "thread"),  # sleeve
        (21.5, 2.2, 8.8, "round"),    # lip of the sleeve
    ]
    total = sum(p[1] for p in pieces)
    x_lo, x_hi = sorted((xw, xw + out * total))
    m_all = d.cover(d.box(c, x_lo, y - 15, x_hi - x_lo, 30, 1.0))
    d.darken(img, d.drop_shadow(m_all, 2.5, 4.5, 3.0, 0.7))
    for start, length, half, kind in pieces:
        a, b = sorted((xw + out * start, xw + out * (start + length)))
        m = d.cover(d.box(c, a, y - half, b - a, 2 * half, 0.6))
        s = np.clip((c.Y - y) / half, -1, 1)
        if kind == "hex":
            # three faces of the nut turned toward the viewer
            s = np.clip(np.round(s * 1.5) / 1.5, -1, 1) * 0.85
        ny = s
        nz = np.sqrt(np.clip(1 - ny * ny, 0.02, 1))
        nx = np.zeros_like(ny)
        if kind == "thread":
            ridge = np.sin((c.X - a) * 2 * np.pi / 1.1)
            nx = 0.35 * ridge * np.ones_like(ny)
            norm = np.sqrt(nx * nx + ny * ny + nz * nz)
            nx, ny, nz = nx / norm, ny / norm, nz / norm
        n = (nx * np.ones_like(ny), ny * np.ones_like(nx), nz * np.ones_like(nx))
        env = d.environment(n)
        col = np.asarray(COLOURS["nickel"]) * env[..., None] + (0.7 * d.specular(n, 60))[..., None]
        if kind == "hex":
            col = col * (1 + 0.04 * d.noise(c, seed, aniso=(0.4, 6)))[..., None]
        d.over(img, col, m)
    # The plug hole's rim at the sleeve's end is in shadow.
    end = xw + out * total
    a, b = sorted((end - out * 0.5, end))
    d.darken(img, 0.5 * d.cover(d.box(c, a, y - 7.0, b - a, 14, 0.3)))


def dc_jack(c, img, x, y_wall, seed):
    """The power socket on the top wall: a black moulded body with a nickel collar, seen from
    above as it sticks out behind the pedal."""
    w, length = 22.0, 17.0
    body = d.box(c, x - w / 2, y_wall - length, w, length + 2, 2.0)
    bm = d.cover(body)
    d.darken(img, d.drop_shadow(bm, 2.5, 3.5, 2.5, 0.7))
    s = np.clip((c.X - x) / (w / 2), -1, 1)
    n = d.bar_normals(c, s, 0.8, along_x=False)
    col = np.array([0.05, 0.05, 0.055]) * (0.5 + 0.5 * d.diffuse(n))[..., None] + (0.25 * d.specular(n, 25))[..., None]
    col = col * (1 + 0.05 * d.noise(c, seed, 0.7))[..., None]
    d.over(img, col, bm)
    collar = d.box(c, x - w / 2 - 1.2, y_wall - 4.5, w + 2.4, 3.5, 0.8)
    n = d.bar_normals(c, s, 0.85, along_x=False)
    cc = np.asarray(COLOURS["nickel"]) * d.environment(n)[..., None] + (0.6 * d.specular(n, 60))[..., None]
    d.over(img, cc, d.cover(collar))


def tuner_window(c, img, seed):
    x, y, w, h = TUNER_WINDOW
    b = TUNER_BEZEL
    outer = d.box(c, x - b, y - b, w + 2 * b, h + 2 * b, 5.0)
    om = d.cover(outer)
    d.darken(img, d.drop_shadow(om, 1.6, 2.2, 2.2, 0.6))
    hgt = d.bevel(outer, 2.2, 1.4) - d.bevel(d.box(c, x, y, w, h, 2.0), 1.2, 1.0)
    n = d.normals(hgt)
    col = np.asarray(COLOURS["bezel"]) * (0.45 + 0.55 * d.diffuse(n))[..., None]
    col = col + (0.22 * d.specular(n, 22))[..., None]
    col = col * (1 + 0.04 * d.noise(c, seed, 0.6))[..., None]
    d.over(img, col, om)
    # The glass: near black, a faint gradient, a soft highlight band across its upper left, and the
    # bezel's shadow on what lies behind it.
    gm = d.cover(d.box(c, x, y, w, h, 2.0))
    u = (c.X - x) / w
    v = (c.Y - y) / h
    glass = np.asarray(COLOURS["glass"]) * (1.15 - 0.3 * v)[..., None]
    band = np.exp(-(((u * 0.55 + v) - 0.32) / 0.10) ** 2) * np.clip(1.2 - u * 1.1, 0, 1)
    glass = glass + (0.035 * band)[..., None] * np.array([0.9, 0.95, 1.0])
    edge = np.exp(-np.clip(v, 0, 1) * h / 0.9) * 0.05 * np.clip(1 - abs(u - 0.5) * 1.6, 0, 1)
    glass = glass + edge[..., None]
    d.over(img, glass, gm)
    d.darken(img, d.inner_shadow(gm, 1.0, 1.5, 1.5, 0.6))


def slide_plate(c, img, seed):
    """The STEP/FREE slide switch's escutcheon with its slot; the lever is a sprite."""
    x, y, w, h = SLIDE["plate"]
    pl = d.box(c, x, y, w, h, 3.0)
    pm = d.cover(pl)
    d.darken(img, d.drop_shadow(pm, 1.0, 1.4, 1.3, 0.6))
    hgt = d.bevel(pl, 1.6, 0.9)
    n = d.normals(hgt)
    brushed = d.noise(c, seed, aniso=(0.35, 14))
    col = np.asarray(COLOURS["nickel"]) * (0.40 + 0.16 * d.diffuse(n) + 0.035 * brushed)[..., None]
    col = col + (0.30 * d.specular(n, 40))[..., None]
    d.over(img, col, pm)
    for sx in (x + 4.5, x + w - 4.5):
        pc.screw(c, img, sx, y + h / 2, 2.3, seed + int(sx))
    sx, sy, sw, sh = SLIDE["slot"]
    sm = d.cover(d.box(c, sx, sy, sw, sh, 2.0))
    d.over(img, np.array([0.035, 0.032, 0.03]), sm)
    d.darken(img, d.inner_shadow(sm, 0.8, 1.3, 1.2, 0.8))


def toggle_base(c, img, cx, cy, seed):
    """Washer, hex nut and threaded bushing of a bat-lever toggle; the lever is a sprite."""
    t = TOGGLE
    wm = d.cover(d.circle(c, cx, cy, t["washer"]))
    d.darken(img, d.drop_shadow(wm, 1.0, 1.4, 1.2, 0.6))
    r = np.hypot(c.X - cx, c.Y - cy)
    hw = 0.35 * np.clip((t["washer"] - r) / 1.2, 0, 1)
    n = d.normals(hw)
    col = np.asarray(COLOURS["nickel"]) * (0.5 + 0.25 * d.diffuse(n) + 0.05 * d.spun(c, cx, cy, seed))[..., None]
    d.over(img, col, wm)
    hexa = d.hexagon(c, cx, cy, t["nut"], 30 + 7)
    hm = d.cover(hexa)
    d.darken(img, d.drop_shadow(hm, 0.8, 1.1, 0.9, 0.55))
    hh = d.bevel(hexa, 1.8, 1.2, 1.0)
    n = d.normals(hh)
    col = np.asarray(COLOURS["nickel"]) * d.environment(n)[..., None] + (0.5 * d.specular(n, 50))[..., None]
    d.over(img, col, hm)
    bm = d.cover(d.circle(c, cx, cy, t["bushing"]))
    d.darken(img, d.drop_shadow(bm, 0.6, 0.8, 0.6, 0.5))
    thread = 0.25 * np.sin(r * 2 * np.pi / 0.9)
    bh = d.dome(c, cx, cy, t["bushing"], 2.5) + thread * (r < t["bushing"])
    n = d.normals(bh)
    col = np.asarray(COLOURS["nickel"]) * d.environment(n)[..., None]
    d.over(img, col, bm)
    # The opening the lever comes out of.
    d.over(img, np.array([0.04, 0.04, 0.04]), d.cover(d.circle(c, cx, cy, 2.6)))


def footswitch(c, img, seed):
    """The stomp switch: a knurled ring nut and a domed, spun-finish metal cap."""
    cx, cy = FOOTSWITCH["c"]
    ring_r = FOOTSWITCH["ring"]
    rm = d.cover(d.circle(c, cx, cy, ring_r))
    d.darken(img, d.drop_shadow(rm, 2.2, 3.0, 2.6, 0.75))
    r = np.hypot(c.X - cx, c.Y - cy)
    ang = np.arctan2(c.Y - cy, c.X - cx)
    knurl = 0.5 + 0.5 * np.cos(ang * 60)
    hr = d.bevel(d.circle(c, cx, cy, ring_r), 2.2, 2.0, 0.7) + 0.35 * knurl * np.clip((r - ring_r + 2.5) / 2.5, 0, 1)
    n = d.normals(hr)
    col = np.asarray(COLOURS["nickel"]) * (0.55 * d.environment(n) + 0.25 * d.diffuse(n))[..., None]
    col = col * (1 + 0.05 * d.spun(c, cx, cy, seed))[..., None]
    col = col + (0.4 * d.specular(n, 40))[..., None]
    d.over(img, col, rm)
    # Gap between ring and cap.
    d.over(img, np.array([0.03, 0.03, 0.03]), d.cover(d.circle(c, cx, cy, FOOTSWITCH["cap"] + 1.0)))
    foot_cap(c, img, cx, cy, FOOTSWITCH["cap"], seed + 1, lit=0.0)


def foot_cap(c, img, cx, cy, cap, seed, lit=0.0, shadow=True, px_per_unit=d.SCALE):
    """The footswitch's cap: a flattened dome, spun finish, a window highlight at the top left.
    lit > 0 adds the warm reflection of the lit LED above it."""
    m = d.cover(d.circle(c, cx, cy, cap))
    if shadow:
        d.darken(img, d.drop_shadow(m, 0.8, 1.2, 1.2, 0.6))
    r = np.hypot(c.X - cx, c.Y - cy) / cap
    h = cap * 0.42 * np.sqrt(np.clip(1 - r ** 2.6, 0, 1))
    n = d.normals(h * d.SCALE / px_per_unit)
    env = d.environment(n, 1.4)
    spun = d.spun(c, cx, cy, seed, 0.7)
    ang = np.arctan2(c.Y - cy, c.X - cx)
    light_ang = np.arctan2(d.LIGHT[1], d.LIGHT[0])
    streak = np.clip(np.cos(ang - light_ang), 0, 1) ** 10 * np.clip(r * 1.3, 0, 1) * 0.35
    col = np.asarray(COLOURS["nickel"]) * (0.85 * env + 0.05 * spun + streak)[..., None]
    col = col + (0.8 * d.specular(n, 120))[..., None]
    if lit > 0:
        lx, ly = LED["c"]
        toward = np.clip(-(n[0] * (cx - lx) + n[1] * (cy - ly)) / np.hypot(cx - lx, cy - ly), 0, 1)
        warm = lit * toward ** 3 * np.exp(-((c.Y - (cy - cap)) / (0.45 * cap)) ** 2)
        col = col + warm[..., None] * np.asarray(COLOURS["led_on"])
    d.over(img, col, m)


def led_bezel(c, img, seed):
    """The status LED in its chrome bezel, switched off."""
    x, y = LED["c"]
    bm = d.cover(d.circle(c, x, y, LED["bezel"]))
    d.darken(img, d.drop_shadow(bm, 0.7, 1.0, 0.8, 0.6))
    h = d.bevel(d.circle(c, x, y, LED["bezel"]), LED["bezel"] - LED["r"], 1.2, 0.8)
    n = d.normals(h)
    col = np.asarray(COLOURS["chrome"]) * d.environment(n)[..., None] + (0.6 * d.specular(n, 60))[..., None]
    d.over(img, col, bm)
    led_lens(c, img, x, y, LED["r"], 0.0)


def led_lens(c, img, x, y, r, lit):
    """A domed amber lens; lit 0 is dark tinted plastic, 1 a lamp glowing from within."""
    m = d.cover(d.circle(c, x, y, r))
    h = d.dome(c, x, y, r, 0.8 * r)
    n = d.normals(h)
    rr = np.hypot(c.X - x, c.Y - y) / r
    off = np.asarray(COLOURS["led_off"]) * (0.55 + 0.45 * (1 - rr))[..., None]
    on = np.asarray(COLOURS["led_on"]) * (0.85 + 0.35 * np.clip(1 - rr * 1.2, 0, 1))[..., None]
    on = on + (np.clip(1 - rr * 1.8, 0, 1) ** 2 * 0.6)[..., None]
    col = off * (1 - lit) + on * lit
    col = col + (0.85 * d.specular(n, 150))[..., None]
    d.over(img, np.clip(col, 0, 1), m)


def render(seed=1):
    w, h = PLATE_SIZE
    c = d.Canvas(w, h)
    img = pc.table(c, seed)
    dc_jack(*d.around(c, img, DC_JACK[0], DC_JACK[1] - 8, 22), DC_JACK[0], DC_JACK[1], seed + 25)
    pc.enclosure(c, img, "enclosure", seed + 10)
    for k, (name, (jx, jy, out)) in enumerate(sorted(JACKS.items())):
        side_jack(*d.around(c, img, jx, jy, 40), jx, jy, out, seed + 20 + k)
    for k, (x, y) in enumerate(SCREWS_FRONT):
        pc.screw(*d.around(c, img, x, y, 14), x, y, SCREW_RADIUS, seed + 30 + k)
    x, y, tw, th = TUNER_WINDOW
    tuner_window(*d.local(c, img, x - 16, y - 16, x + tw + 16, y + th + 16), seed + 40)
    for kn in KNOBS:
        cx, cy = kn["c"]
        pc.knob_body(*d.around(c, img, cx, cy, kn["cap"] * 1.6), cx, cy, kn["cap"], kn["insert"])
    sx, sy, sw, sh = SLIDE["plate"]
    slide_plate(*d.local(c, img, sx - 8, sy - 8, sx + sw + 8, sy + sh + 8), seed + 50)
    for k, (x, y) in enumerate(TOGGLES.values()):
        toggle_base(*d.around(c, img, x, y, 20), x, y, seed + 60 + k)
    led_bezel(*d.around(c, img, LED["c"][0], LED["c"][1], 12), seed + 70)
    fx, fy = FOOTSWITCH["c"]
    footswitch(*d.around(c, img, fx, fy, FOOTSWITCH["ring"] + 14), seed + 80)
    return d.to_u8(img)
