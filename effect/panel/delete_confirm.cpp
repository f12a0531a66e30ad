// The confirmation before a user preset is deleted: a dimmed window, a box with the question and
// two buttons, in the help line's language.
#include <string>

#include "effect/panel/panel.h"
#include "effect/program/korvante_program.h"
#include "gfx/gfx_builtins.h"

namespace korvante {

using namespace jsfx::builtin;

namespace {

struct Texts {
    const char* title;  // before and after the preset's name
    const char* titleEnd;
    const char* message;
    const char* cancel;
    const char* remove;
};
constexpr Texts kEnglish{"Delete preset \"", "\"?", "It goes from every KORVANTE. This can't be undone.", "Cancel",
                         "Delete"};
constexpr Texts kRussian{"\u0423\u0434\u0430\u043b\u0438\u0442\u044c \u043f\u0440\u0435\u0441\u0435\u0442 \"", "\"?",
                         "\u041e\u043d \u0438\u0441\u0447\u0435\u0437\u043d\u0435\u0442 \u0438\u0437 \u0432\u0441\u0435\u0445 "
                         "KORVANTE. \u041e\u0442\u043c\u0435\u043d\u0438\u0442\u044c \u043d\u0435\u043b\u044c\u0437\u044f.",
                         "\u041e\u0442\u043c\u0435\u043d\u0430", "\u0423\u0434\u0430\u043b\u0438\u0442\u044c"};

}  // namespace

void Panel::delete_confirm_input() {
    user_list();
    const bool band = cf_by.value <= ly.value && ly.value < cf_by.value + cf_bh.value;
    if (band && cf_dx.value <= lx.value && lx.value < cf_dx.value + cf_bw.value) pm_hit = 1;
    else if (band && cf_cx.value <= lx.value && lx.value < cf_cx.value + cf_bw.value) pm_hit = 0;
    else pm_hit = -1;
    p_.b.mouse_wheel = 0;
    if (press.value == 0) return;
    if (pm_hit.value == 1) delete_user(static_cast<int>(pm_del.value));
    if (pm_hit.value >= 0 || !hit_rect(cf_x.value, cf_y.value, cf_w.value, cf_h.value)) pm_open = 0;
}

void Panel::draw_delete_confirm() {
    const Texts& t = help_lang.value != 0 ? kRussian : kEnglish;
    const double U = u.value;
    gfx_set(p_, {0, 0, 0, 0.45});
    gfx_rect(p_, {0, 0, p_.b.gfx_w.value, p_.b.gfx_h.value});
    menu_box(cf_x.value, cf_y.value, cf_w.value, cf_h.value);

    set_ui_font(10, true);
    gfx_set(p_, {236.0 / 255, 200.0 / 255, 112.0 / 255, 1});
    text_left(text(t.title + user_display_name(static_cast<int>(pm_del.value)) + t.titleEnd), cf_x.value + 14 * U,
              cf_y.value + 20 * U);
    set_ui_font(8.5, false);
    gfx_set(p_, {214.0 / 255, 216.0 / 255, 220.0 / 255, 1});
    text_left(text(t.message), cf_x.value + 14 * U, cf_y.value + 40 * U);

    const double buttonY = cf_by.value, w = cf_bw.value, h = cf_bh.value;
    if (pm_hit.value == 0) gfx_set(p_, {62.0 / 255, 64.0 / 255, 70.0 / 255, 1});
    else gfx_set(p_, {48.0 / 255, 50.0 / 255, 56.0 / 255, 1});
    rounded_rect(cf_cx.value, buttonY, w, h, 6 * U);
    set_ui_font(9, true);
    gfx_set(p_, {214.0 / 255, 216.0 / 255, 220.0 / 255, 1});
    text_centred(text(t.cancel), cf_cx.value + w / 2, buttonY + h / 2);

    if (pm_hit.value == 1) gfx_set(p_, {0.8, 0.22, 0.18, 1});
    else gfx_set(p_, {0.68, 0.18, 0.15, 1});
    rounded_rect(cf_dx.value, buttonY, w, h, 6 * U);
    gfx_set(p_, {1, 1, 1, 1});
    text_centred(text(t.remove), cf_dx.value + w / 2, buttonY + h / 2);
}

}  // namespace korvante
