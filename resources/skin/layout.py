"""The skin's layout and colours, in panel units (the panel is 512 by 768; images are drawn at two
pixels per unit). Positions that the effect's drawing code also uses (knob centres, switches, screws,
jacks, sprite regions) are those of the panel's layout table (effect/panel/layout.cpp), and
tests/panel/layout_test.cpp holds the two together: move such a part in both. Everything else may be
moved or recoloured here and the images regenerated with resources/make-skin.sh.
"""

# ---- colours (0..1 sRGB) ---------------------------------------------------------------------
COLOURS = {
    "table": (0.085, 0.072, 0.062),        # surface the pedal stands on
    "letterbox": (0.07, 0.06, 0.05),       # the window around the panel; the table fades to it
    "enclosure": (0.32, 0.062, 0.075),     # oxblood powder coat
    "enclosure_wall": (0.21, 0.042, 0.052),
    "gold": (212 / 255, 168 / 255, 108 / 255),
    "amber": (1.0, 0.62, 0.16),
    "knob_black": (0.050, 0.047, 0.047),
    "knob_insert": (0.70, 0.69, 0.67),     # spun aluminium top of the front knobs
    "pointer": (0.93, 0.86, 0.70),         # cream pointer line
    "chrome": (0.93, 0.93, 0.95),
    "nickel": (0.86, 0.84, 0.80),
    "glass": (0.030, 0.026, 0.028),
    "bezel": (0.055, 0.052, 0.055),
    "led_off": (0.20, 0.075, 0.02),
    "led_on": (1.0, 0.66, 0.22),
    "pcb": (0.050, 0.090, 0.066),          # dark green-black solder mask of the back board
    "pcb_trace": (0.072, 0.125, 0.090),
    "pad": (0.80, 0.62, 0.32),             # gold-plated pads
    "aluminium": (0.62, 0.62, 0.60),       # bare cast aluminium inside the enclosure
}

# ---- front face ------------------------------------------------------------------------------
# The enclosure's top face, corners clockwise from the top left. The bottom edge is a little wider
# than the top one: the pedal is seen slightly from the front, so its front wall shows below.
ENCLOSURE = {
    "face": [(95.0, 106.0), (420.0, 106.0), (426.0, 684.0), (85.0, 684.0)],
    "corner": 15.0,          # corner radius of the face
    "bevel": 7.0,            # width of the rounded edge
    "front_wall": 13.0,      # visible height of the front wall below the face
}

SCREWS_FRONT = [(120.0, 135.0), (395.0, 135.0), (112.0, 657.0), (398.0, 657.0)]
SCREW_RADIUS = 6.5

# Side jacks: centre of the jack's click area; the nut sits on the side wall, the sleeve points out.
JACKS = {"in": (83.0, 215.0, -1), "out": (431.0, 215.0, +1)}   # x, y, outward direction

DC_JACK = (257.5, 106.0)   # power socket on the top wall, pointing away from the player

TUNER_WINDOW = (129.0, 176.0, 256.0, 60.0)   # glass: x, y, w, h (the program draws the display)
TUNER_BEZEL = 5.0

PITCH = {"c": (254.5, 311.0), "cap": 34.0, "insert": 17.0, "sprite": 172}
OCTAVE = {"c": (254.5, 481.0), "cap": 23.5, "insert": 11.5, "sprite": 116}
LOW_CUT = {"c": (156.0, 609.0), "cap": 16.5, "insert": 8.0, "sprite": 82}
HIGH_CUT = {"c": (357.5, 609.0), "cap": 16.5, "insert": 8.0, "sprite": 82}
KNOBS = [PITCH, OCTAVE, LOW_CUT, HIGH_CUT]

# STEP/FREE slide switch: the lever sits at x 242.5 (STEP) or 266.5 (FREE), y 397.
SLIDE = {"y": 397.0, "x_step": 242.5, "x_free": 266.5, "slot": (232.0, 392.5, 45.0, 9.0),
         "plate": (223.0, 386.0, 63.0, 22.0)}

TOGGLES = {"tune_oct": (159.5, 483.5), "play_mix": (354.5, 483.5)}
TOGGLE = {"washer": 11.5, "nut": 9.0, "bushing": 5.0, "lever_len": 18.5, "tip": 5.0}

FOOTSWITCH = {"c": (255.5, 618.0), "cap": 19.5, "ring": 25.5, "pressed": 37.8 / 2}
LED = {"c": (255.5, 580.0), "r": 3.6, "bezel": 5.6}

# ---- back ------------------------------------------------------------------------------------
SCREWS_BACK = [(119.35, 138.0), (394.15, 137.0), (112.35, 659.0), (400.0, 659.0)]
BACK_DISPLAY = (166.0, 176.0, 160.0, 85.0)   # window of the dot-matrix display
BACK_BUTTONS = [(348.85, 206.63), (349.12, 247.93)]   # KEY, SCALE
BACK_BUTTON_RADIUS = 8.2
BACK_MIX = {"c": (254.62, 328.385), "cap": 23.0, "region": (0, 0, 116, 116)}
BACK_VOICES = [
    {"c": (165.775, 478.78), "region": (128, 0, 52, 52)},
    {"c": (226.915, 478.68), "region": (188, 0, 52, 52)},
    {"c": (286.69, 478.9), "region": (248, 0, 52, 52)},
    {"c": (346.55, 479.585), "region": (308, 0, 52, 52)},   # DRY/WET
]
BACK_SMALL_CAP = 11.0
HARMONY_SWITCH = {"y": 404.645, "x_off": 247.98, "x_on": 263.435, "region": (376, 0, 47, 50),
                  "knob_w": 9.0, "knob_h": 12.0, "slot_h": 6.0}
SPREAD_SWITCH = {"y": 584.84, "x_off": 319.055, "x_on": 325.365, "region": (376, 64, 55, 39),
                 "knob_w": 8.0, "knob_h": 9.5, "slot_h": 5.0}
LOCK_LED = (180.44, 576.07)
FOOTSWITCH_BODY = (255.5, 618.0)   # the footswitch's body seen from inside

# What else the harmony board carries. Keep clear of the places where the effect prints labels
# and draws its display (see the front and back drawing code).
BOARD = {
    "inner_jacks": {"in": 104.0, "out": 410.0},
    # x, y (top left), w, h, pins along top/bottom, pins along the sides, pin length
    "chips": [(126.0, 318.0, 24.0, 24.0, 12, 12, 2.2),    # signal processor
              (120.0, 392.0, 10.0, 12.0, 0, 4, 2.0),      # op-amps
              (368.0, 392.0, 10.0, 12.0, 0, 4, 2.0),
              (373.0, 298.0, 8.0, 16.0, 0, 8, 1.8),       # converter
              (122.0, 540.0, 16.0, 16.0, 8, 8, 1.8)],     # controller
    # x, y (centre), vertical, "r" resistor or "c" capacitor
    "passives": ([(186.0 + 12 * k, 284.0, False, "rc"[k % 2]) for k in range(13)]
                 + [(128.0 + 5 * k, 354.0, True, "c") for k in range(5)]
                 + [(120.0, 421.0 + 5 * k, False, "r") for k in range(3)]
                 + [(378.0, 421.0 + 5 * k, False, "r") for k in range(3)]
                 + [(150.0 + 14 * k, 447.0, False, "rc"[k % 2]) for k in range(16)]
                 + [(238.0 + 9 * k, 552.0, True, "rc"[k % 2]) for k in range(6)]
                 + [(399.0, 380.0 + 10 * k, True, "r") for k in range(6)]
                 + [(152.0 + 8 * k, 652.0, True, "rc"[k % 3 == 0]) for k in range(9)]
                 + [(290.0 + 8 * k, 652.0, True, "rc"[k % 2]) for k in range(6)]),
    "crystals": [(160.0, 372.0)],
    "regulators": [(384.0, 476.0)],
    "cans": [(382.0, 342.0, 9.0), (140.0, 437.0, 6.5), (386.0, 577.0, 9.0), (134.0, 608.0, 9.0)],
    # polylines of copper, width
    "traces": [
        ([(152.0, 322.0), (158.0, 322.0), (164.0, 316.0), (164.0, 292.0)], 0.8),
        ([(152.0, 326.0), (160.0, 326.0), (168.0, 318.0), (168.0, 292.0)], 0.8),
        ([(152.0, 334.0), (176.0, 334.0), (184.0, 342.0), (184.0, 372.0), (194.0, 382.0), (222.0, 382.0)], 0.8),
        ([(152.0, 338.0), (172.0, 338.0), (180.0, 346.0), (180.0, 376.0), (190.0, 386.0), (222.0, 386.0)], 0.8),
        ([(138.0, 344.0), (138.0, 372.0), (126.0, 384.0), (126.0, 390.0)], 0.8),
        ([(132.0, 398.0), (150.0, 398.0), (160.0, 408.0), (160.0, 440.0)], 0.8),
        ([(366.0, 398.0), (350.0, 398.0), (340.0, 408.0), (340.0, 440.0)], 0.8),
        ([(377.0, 316.0), (377.0, 330.0), (372.0, 335.0)], 0.8),
        ([(373.0, 302.0), (300.0, 302.0), (292.0, 294.0), (292.0, 290.0)], 0.8),
        ([(108.0, 230.0), (108.0, 300.0), (120.0, 312.0), (126.0, 312.0)], 1.2),
        ([(404.0, 230.0), (404.0, 290.0), (392.0, 302.0), (383.0, 302.0)], 1.2),
        ([(140.0, 556.0), (140.0, 570.0), (150.0, 580.0), (168.0, 580.0)], 0.8),
        ([(138.0, 546.0), (160.0, 546.0), (168.0, 538.0), (230.0, 538.0), (238.0, 546.0)], 0.8),
        ([(120.0, 548.0), (112.0, 540.0), (112.0, 470.0), (120.0, 462.0), (140.0, 462.0)], 0.8),
        ([(270.0, 612.0), (286.0, 612.0), (296.0, 622.0), (360.0, 622.0), (372.0, 610.0), (372.0, 590.0)], 1.4),
        ([(241.0, 612.0), (226.0, 612.0), (216.0, 622.0), (150.0, 622.0)], 1.4),
        ([(394.0, 450.0), (394.0, 560.0), (386.0, 567.0)], 1.0),
        ([(300.0, 540.0), (360.0, 540.0), (368.0, 532.0), (368.0, 505.0)], 0.8),
        ([(196.0, 500.0), (196.0, 530.0), (204.0, 538.0)], 0.8),
        ([(256.0, 500.0), (256.0, 530.0)], 0.8),
        ([(316.0, 500.0), (316.0, 530.0), (308.0, 538.0)], 0.8),
    ],
    "vias": [(164.0, 292.0), (168.0, 292.0), (222.0, 382.0), (222.0, 386.0), (160.0, 440.0),
             (340.0, 440.0), (292.0, 290.0), (150.0, 622.0), (368.0, 505.0), (196.0, 500.0),
             (256.0, 500.0), (316.0, 500.0), (256.0, 530.0), (394.0, 450.0), (140.0, 462.0)],
    # legend outlines: boxes (x, y, w, h) and rings (x, y, r)
    "outlines": [(121.5, 313.5, 33.0, 33.0), (242.0, 604.5, 27.0, 27.0), (116.0, 388.0, 18.0, 20.0),
                 (364.0, 388.0, 18.0, 20.0), (338.85, 196.63, 20.0, 20.0), (339.12, 237.93, 20.0, 20.0),
                 (118.0, 536.0, 24.0, 24.0)],
    "ring_outlines": [(382.0, 342.0, 10.4), (140.0, 437.0, 7.9), (386.0, 577.0, 10.4), (134.0, 608.0, 10.4)],
}

# ---- parts sheet regions (pixels: x, y, w, h) -------------------------------------------------
PARTS = {
    "pitch_mul": (0, 400, 172, 172), "pitch_add": (0, 200, 172, 172),
    "octave_mul": (172, 400, 116, 116), "octave_add": (172, 200, 116, 116),
    "low_mul": (288, 400, 82, 82), "low_add": (288, 200, 82, 82),
    "high_mul": (370, 400, 82, 82), "high_add": (370, 200, 82, 82),
    "lever": (520, 0, 62, 48),
    "tune_up": (256, 0, 128, 128), "tune_down": (384, 0, 128, 128),
    "play_up": (256, 600, 128, 128), "play_down": (384, 600, 128, 128),
    "on_overlay": (0, 0, 200, 200),
    "cap_on": (200, 460, 84, 84), "cap_off": (290, 460, 84, 84),
}
PARTS_SIZE = (600, 728)
BACK_PARTS_SIZE = (440, 128)
PLATE_SIZE = (1024, 1536)
