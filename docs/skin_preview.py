#!/usr/bin/env python3
"""Composites the skin images the way the panel draws them, to judge contrast and alignment:
sprites at their panel positions and angles (multiply and additive knob layers, normal-alpha
switches and overlay), with stand-in gold engraving, amber LED segments and dot-matrix text
where the effect's drawing code puts its own. Writes docs/skin-front*.png, docs/skin-back*.png
and docs/skin-states.png (knobs at minimum, centre and maximum; switches in both positions;
the pressed footswitch caps).

    python3 docs/skin_preview.py        (needs python3-numpy, python3-pil)
"""
import math
import pathlib
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.dont_write_bytecode = True
ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "resources" / "skin"))
import layout as L  # noqa: E402

RES = ROOT / "resources"
DOCS = ROOT / "docs"
PX = 2  # image pixels per panel unit
GOLD = (212, 168, 108)
ENGRAVING = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Regular.otf"
LABEL = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"


def load(name):
    return np.asarray(Image.open(RES / name).convert("RGBA")).astype(np.float64) / 255


class Panel:
    def __init__(self, face):
        self.img = face[..., :3].copy()

    def sprite(self, sheet, region, cx, cy, angle=0.0, mode="normal", size=None):
        x, y, w, h = region
        src = Image.fromarray(np.round(sheet[y:y + h, x:x + w] * 255).astype(np.uint8), "RGBA")
        if size is not None:
            src = src.resize((round(size * PX), round(size * PX)), Image.BILINEAR)
        if angle:
            src = src.rotate(-angle, resample=Image.BILINEAR)  # PIL turns counter-clockwise
        s = np.asarray(src).astype(np.float64) / 255
        h2, w2 = s.shape[:2]
        left = round(cx * PX - w2 / 2)
        top = round(cy * PX - h2 / 2)
        dst = self.img[top:top + h2, left:left + w2]
        a = s[..., 3:4]
        if mode == "multiply":
            dst[:] = dst * (1 - a) + dst * s[..., :3] * a
        elif mode == "add":
            dst[:] = np.minimum(1, dst + s[..., :3] * a)
        else:
            dst[:] = dst * (1 - a) + s[..., :3] * a

    def knob(self, sheet, knob_layout, mul, add, angle):
        cx, cy = knob_layout["c"]
        self.sprite(sheet, L.PARTS[mul], cx, cy, angle, "multiply")
        self.sprite(sheet, L.PARTS[add], cx, cy, angle, "add")

    def image(self):
        return Image.fromarray(np.round(np.clip(self.img, 0, 1) * 255).astype(np.uint8), "RGB")


class Overlay:
    """Vector stand-ins for what the effect draws itself, at the composite's resolution."""

    def __init__(self, im):
        self.im = im.convert("RGBA")
        self.layer = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
        self.dr = ImageDraw.Draw(self.layer)

    def text(self, s, x, y, size, colour, font=ENGRAVING, alpha=1.0):
        f = ImageFont.truetype(font, round(size * PX))
        l, t, r, b = self.dr.textbbox((0, 0), s, font=f)
        self.dr.text((x * PX - (r + l) / 2, y * PX - (b + t) / 2), s, font=f,
                     fill=colour + (round(255 * alpha),))

    def rect(self, x0, y0, x1, y1, colour, alpha):
        self.dr.rectangle([x0 * PX, y0 * PX, x1 * PX - 1, y1 * PX - 1],
                          fill=tuple(round(255 * v) for v in colour) + (round(255 * alpha),))

    def dot(self, x, y, r, colour, alpha=1.0):
        self.dr.ellipse([(x - r) * PX, (y - r) * PX, (x + r) * PX, (y + r) * PX],
                        fill=colour + (round(255 * alpha),))

    def segment(self, x0, y0, x1, y1, lit):
        if lit:
            for j in (3, 2, 1):
                self.rect(x0 - 0.6 * j, y0 - 0.6 * j, x1 + 0.6 * j, y1 + 0.6 * j, (1, 0.62, 0.16), 0.07)
            self.rect(x0, y0, x1, y1, (1, 0.72, 0.28), 1)
        else:
            self.rect(x0, y0, x1, y1, (1, 0.62, 0.16), 0.07)

    def digit(self, x, y, h, mask, lit=True):
        w, t, m = 0.52 * h, max(0.9, 0.12 * h), 0.5 * h
        bars = [(x + t, y, x + w - t, y + t), (x + w - t, y + t, x + w, y + m),
                (x + w - t, y + m, x + w, y + h - t), (x + t, y + h - t, x + w - t, y + h),
                (x, y + m, x + t, y + h - t), (x, y + t, x + t, y + m),
                (x + t, y + m - t / 2, x + w - t, y + m + t / 2)]
        for bit, b in enumerate(bars):
            self.segment(*b, lit and bool(mask >> bit & 1))
        return w

    GLYPHS = {"V": [17, 17, 17, 17, 17, 10, 4], "1": [4, 12, 4, 4, 4, 4, 14],
              "(": [2, 4, 8, 8, 8, 4, 2], ")": [8, 4, 2, 2, 2, 4, 8], "+": [0, 4, 4, 31, 4, 4, 0],
              "4": [2, 6, 10, 18, 31, 2, 2], "2": [14, 17, 1, 2, 4, 8, 31], "7": [31, 1, 2, 4, 8, 8, 8], "%": [24, 25, 2, 4, 8, 19, 3],
              "8": [14, 17, 17, 14, 17, 17, 14], "0": [14, 17, 19, 21, 25, 17, 14],
              "M": [17, 27, 21, 21, 17, 17, 17], "A": [14, 17, 17, 31, 17, 17, 17],
              "J": [7, 2, 2, 2, 2, 18, 12], "O": [14, 17, 17, 17, 17, 17, 14],
              "R": [30, 17, 17, 30, 20, 18, 17], "I": [14, 4, 4, 4, 4, 4, 14],
              "N": [17, 25, 21, 19, 17, 17, 17], "H": [17, 17, 17, 31, 17, 17, 17],
              ".": [0, 0, 0, 0, 0, 12, 12], "D": [28, 18, 17, 17, 17, 18, 28],
              "P": [30, 16, 16, 30, 16, 16, 16], "Y": [17, 17, 10, 4, 4, 4, 4],
              "G": [14, 17, 16, 23, 17, 17, 15], "X": [17, 17, 10, 4, 10, 17, 17],
              "E": [31, 16, 16, 30, 16, 16, 31], "T": [31, 4, 4, 4, 4, 4, 4],
              "B": [30, 17, 17, 30, 17, 17, 30], "L": [16, 16, 16, 16, 16, 16, 31],
              "U": [17, 17, 17, 17, 17, 17, 14], "S": [15, 16, 16, 14, 1, 1, 30],
              "C": [14, 17, 16, 16, 16, 17, 14], "#": [10, 10, 31, 10, 31, 10, 10]}

    def dot_text(self, s, x, y, p, tone):
        r = max(0.7, 0.86 * p)
        colours = {0: (0.13, 0.085, 0.045), 1: (0.6, 0.38, 0.13), 2: (1, 0.76, 0.33), 3: (0.86, 0.58, 0.22)}
        for q, ch in enumerate(s):
            rows = self.GLYPHS.get(ch, [0] * 7)
            for row in range(7):
                for col in range(5):
                    cx, cy = (6 * q + col) * p + x, row * p + y
                    on = rows[row] >> (4 - col) & 1
                    if on and tone == 2:
                        self.rect(cx - r, cy - r, cx + r, cy + r, (1, 0.6, 0.15), 0.28)
                    c = colours[tone] if on and tone else colours[0]
                    self.rect(cx - r / 2, cy - r / 2, cx + r / 2, cy + r / 2, c, 1)

    def done(self):
        return Image.alpha_composite(self.im, self.layer).convert("RGB")


def polar(cx, cy, r, a):
    return cx + r * math.sin(math.radians(a)), cy - r * math.cos(math.radians(a))


def front(pitch=5.0, octave=-100.0, low=20.0, high=20000.0, tune_down=False, mix_down=True,
          step=True, on=True, pressed=False):
    plate, parts = load("KORVANTE Plate.png"), load("KORVANTE Parts.png")
    p = Panel(plate)
    p.knob(parts, L.PITCH, "pitch_mul", "pitch_add", pitch * 140 / 15)
    lever_x = L.SLIDE["x_step"] if step else L.SLIDE["x_free"]
    p.sprite(parts, L.PARTS["lever"], lever_x, L.SLIDE["y"])
    p.sprite(parts, L.PARTS["tune_down" if tune_down else "tune_up"], *L.TOGGLES["tune_oct"])
    p.sprite(parts, L.PARTS["play_down" if mix_down else "play_up"], *L.TOGGLES["play_mix"])
    p.knob(parts, L.OCTAVE, "octave_mul", "octave_add", octave * 140 / 100)
    t_low = math.log(low / 20) / math.log(25)
    t_high = math.log(high / 1500) / math.log(20000 / 1500)
    p.knob(parts, L.LOW_CUT, "low_mul", "low_add", t_low * 280 - 140)
    p.knob(parts, L.HIGH_CUT, "high_mul", "high_add", t_high * 280 - 140)
    if on:
        p.sprite(parts, L.PARTS["on_overlay"], *L.FOOTSWITCH["c"])
    if pressed:
        o = p.img
        yy, xx = np.mgrid[0:o.shape[0], 0:o.shape[1]]
        dd = np.hypot((xx + 0.5) / PX - 255.5, (yy + 0.5) / PX - 618.5)
        o *= 1 - 0.25 * np.clip(21.5 - dd, 0, 1)[..., None]
        p.sprite(parts, L.PARTS["cap_on" if on else "cap_off"], 255.5, 619, size=37.8)
        dd = np.hypot((xx + 0.5) / PX - 255.5, (yy + 0.5) / PX - 619)
        o *= 1 - 0.2 * np.clip(18.9 - dd, 0, 1)[..., None]
    ov = Overlay(p.image())
    for i, ch in enumerate("KORVANTE"):
        ov.text(ch, 156 + 28.86 * i, 153.5, 21, GOLD, alpha=0.95)
    ov.text("IN", 114, 252, 12, GOLD)
    ov.text("OUT", 391, 252, 12, GOLD)
    ov.text("OPEN", 373, 662.5, 11, GOLD, alpha=0.9)
    # Tuner: "A" 4 lit, the sounding note in brackets, the pitch number, the scale.
    x = 256 - (12.48 + 3 + 6.24) / 2
    ov.digit(x, 184, 24, 119)
    ov.digit(x + 15.48, 196, 12, 102)
    ov.digit(168 - 12.5, 184, 16, 109)
    ov.segment(143, 192 - 1, 149, 192 + 1, True)
    for i in range(31):
        xx_ = 152 + i * 104 / 15
        if i == 15:
            ov.rect(xx_ - 2.4, 219, xx_ + 2.4, 229, (0.3, 1, 0.45), 0.1)
        else:
            ov.segment(xx_ - 1.6, 220.75, xx_ + 1.6, 227.25, i == 18)
    for tip, base in ((137, 144), (375, 368)):
        ov.dr.polygon([(tip * PX, 224 * PX), (base * PX, 219 * PX), (base * PX, 229 * PX)],
                      fill=(255, 158, 41, 20 if tip == 137 else 255))
    ov.dot_text("V1(+4)", 323, 198 - 9, 1, 2)
    ov.dot_text("V2(+7)", 323, 198, 1, 2)
    # PITCH scale and labels.
    for j in range(-15, 16):
        ov.dot(*polar(254.5, 311, 49, j * 140 / 15), 1.5 if j % 3 == 0 else 1, GOLD, 0.9)
    for j in range(-15, 16, 3):
        s = "0" if j == 0 else ("+%d" % j if j > 0 else "\u2212%d" % -j)
        ov.text(s, *polar(254.5, 311, 63, j * 140 / 15), 11, GOLD, alpha=0.9)
    ov.text("STEP", 203, 397, 12.5, GOLD, alpha=0.95)
    ov.text("FREE", 308, 397, 12.5, GOLD, alpha=0.95)
    for s, x_, y_ in (("TUNE", 159.5, 444), ("OCT", 159.5, 523), ("PLAY", 354.5, 444), ("MIX", 354.5, 523)):
        ov.text(s, x_, y_, 12.5, GOLD, alpha=0.95)
    for i in range(5):
        ov.dot(*polar(254.5, 481, 32, -140 + 70 * i), 1.5 if i == 2 else 1.1, GOLD, 0.9)
    ov.text("DRY", 254.5, 438, 12.5, GOLD, alpha=0.9)
    sx, sy = polar(254.5, 481, 45, -140)
    ov.text("SUB", sx - 8, sy + 3, 11, GOLD, alpha=0.9)
    ux, uy = polar(254.5, 481, 45, 140)
    ov.text("UP", ux + 6, uy + 3, 11, GOLD, alpha=0.9)
    for (cx, cy), kind, read in (((156, 609), "low", "OFF"), ((357.5, 609), "high", "OFF")):
        for a in (-140, 140):
            ov.dot(*polar(cx, cy, 23, a), 1, GOLD, 0.9)
        Lx, T = cx - 11, cy - 46
        pts = [(Lx, T + 9), (Lx + 7, T + 1.5), (Lx + 22, T + 1.5)] if kind == "low" else \
              [(Lx, T + 1.5), (Lx + 15, T + 1.5), (Lx + 22, T + 9)]
        ov.dr.line([(u * PX, v * PX) for u, v in pts], fill=GOLD + (230,), width=3)
        ov.text(read, cx, cy + 32, 11, GOLD, alpha=0.9)
    return ov.done()


def back(mix=70.0, voices=(4, 7, 0), wet=50.0, harmony=True, spread=False, lock=True):
    face, parts = load("KORVANTE Back.png"), load("KORVANTE Back Parts.png")
    p = Panel(face)
    p.sprite(parts, L.BACK_MIX["region"], *L.BACK_MIX["c"], mix * 270 / 100 - 135)
    for v, value in zip(L.BACK_VOICES[:3], voices):
        p.sprite(parts, v["region"], *v["c"], value * 11.25)
    p.sprite(parts, L.BACK_VOICES[3]["region"], *L.BACK_VOICES[3]["c"], wet * 270 / 100 - 135)
    hs, ss = L.HARMONY_SWITCH, L.SPREAD_SWITCH
    p.sprite(parts, hs["region"], hs["x_on"] if harmony else hs["x_off"], hs["y"])
    p.sprite(parts, ss["region"], ss["x_on"] if spread else ss["x_off"], ss["y"])
    ov = Overlay(p.image())
    if lock:
        for g in (4, 3, 2, 1):
            ov.dot(180.44, 576.07, 3.4 * g + 5.7, (255, 158, 31), 0.1)
        ov.dot(180.44, 575, 6.8, (255, 204, 77), 0.55)
    ov.dot_text("A", 178, 209.5, 3, 2)
    ov.dot_text("#", 194.5, 209.5, 1.25, 0)
    for tri in (((177.5, 198.5), (190.5, 198.5), (184, 190.5)), ((177.5, 238.5), (190.5, 238.5), (184, 246.5))):
        ov.dr.polygon([(u * PX, v * PX) for u, v in tri], fill=(158, 97, 31, 255))
    ov.rect(210, 187, 210.6, 250, (0.27, 0.17, 0.08), 1)
    for e, name in enumerate(["MAJOR", "MINOR", "H.MIN", "DORIA", "PHRYG", "MIXO", "PENTA", "BLUES"]):
        ov.dot_text(name, 215 + 54 * (e % 2), 189 + 16 * (e // 2), 1.25, 2 if e == 1 else 1)
    white = (237, 237, 224)
    for s, x, y in (("KEY", 348.7, 183.4), ("SCALE", 349.3, 271.7), ("MIX", 207.5, 328.3),
                    ("OFF", 211.6, 405.2), ("ON", 298.6, 405.2), ("HARMONY", 255.1, 426.7),
                    ("V1", 165.3, 519.5), ("V2", 226.7, 519.5), ("V3", 286.7, 519.5),
                    ("DRY/WET", 346.7, 519.5), ("LOCK", 209, 577.2), ("SPREAD", 322.4, 610)):
        ov.text(s, x, y, 9.5, white, LABEL, 0.85)
    ov.text("KORVANTE  REV B", 254.5, 168.7, 8, white, LABEL, 0.6)
    ov.text("CLOSE", 366, 662.5, 11, GOLD, alpha=0.9)
    return ov.done()


def states():
    """Knobs at minimum, centre and maximum; switches both ways; pressed caps; effect off/on."""
    rows = []
    for kw in ({"pitch": -15, "octave": -100, "low": 20, "high": 1500, "tune_down": False,
                "mix_down": False, "step": True, "on": False},
               {"pitch": 0, "octave": 0, "low": 100, "high": 5477, "tune_down": True,
                "mix_down": True, "step": False, "on": True, "pressed": True},
               {"pitch": 15, "octave": 100, "low": 500, "high": 20000, "tune_down": False,
                "mix_down": True, "step": True, "on": False, "pressed": True}):
        im = front(**kw)
        rows.append(im.crop((252, 440, 772, 1380)))
    gap = 12
    w = sum(r.width for r in rows) + gap * (len(rows) - 1)
    sheet = Image.new("RGB", (w, rows[0].height), (18, 15, 13))
    x = 0
    for r in rows:
        sheet.paste(r, (x, 0))
        x += r.width + gap
    return sheet


def save(im, name):
    # Previews only: a dithered 256-colour palette keeps the repository light.
    im.quantize(256, dither=Image.Dither.FLOYDSTEINBERG).save(DOCS / name, optimize=True)


def main():
    DOCS.mkdir(exist_ok=True)
    for name, im in (("front", front()), ("back", back())):
        save(im.resize((920, 1380), Image.LANCZOS), "skin-%s.png" % name)
        save(im.resize((460, 690), Image.LANCZOS), "skin-%s-460.png" % name)
    st = states()
    save(st.resize((st.width * 3 // 4, st.height * 3 // 4), Image.LANCZOS), "skin-states.png")


if __name__ == "__main__":
    main()
