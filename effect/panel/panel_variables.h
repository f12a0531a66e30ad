#pragma once
// The panel's program variables: the state the drawing section keeps between frames on the UI
// thread. The audio thread never writes them. Every one is listed by name in the panel's name table
// (panel_names.cpp) beside the sound's variables.
#include "runtime/number.h"

namespace korvante {

using jsfx::Var;

struct PanelVariables {
    // Panel coordinates: scale, offset of the panel in the window, the overlay unit.
    Var sc, ox, oy, u;
    // Skin images: 1 loaded, -1 failed, 0 not tried; back cover images loaded.
    Var img_state, back_img;

    // Tuner display.
    Var tg_on, tun_f, tg_m, tg_n, tg_c, tg_last, tg_have, tg_rs, tg_rn, tg_br;
    Var tg_k, tg_o, tg_rk, tg_ro, tg_lit, tg_w, tg_x, tg_in, tg_li, tg_fl, tg_sh, tg_sv, pv_;
    // Status display.
    Var fs_m, fs_s, fs_n, fs_v, fs_y;
    // Dot-matrix glyph table built; knob centres; footswitch held and its pressed-cap size.
    Var dm_ok, dcx, dcy, ocx, ocy, foot_down, fd_w;

    // Input: the mouse as it arrived, modal flag, panel coordinates, button edges and modifiers.
    Var name_mouse_x, name_mouse_y, name_mouse_cap, name_modal;
    Var lx, ly, down, was_down, press, fine, ui_took;
    // Drags, double-clicks, wheel, help text.
    Var drag, acc, mx0, my0, dv, dbl, t_now, last_click, last_lx, last_ly, wd, hint_id;
    // The help line is shown.
    Var help_on;

    // Back cover: shown, the back drag and voice value on its display, the key, the KEY arrows under
    // the mouse, the scale and the scale cell under the mouse, the round button held.
    Var lsback, bd, bv, bk, bk_hu, bk_hd, bk_sel, bk_hm, bk_btn;
};

}  // namespace korvante
