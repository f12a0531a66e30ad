// The panel's name table: every panel variable, sorted by name in byte order.
#include "effect/panel/panel.h"

namespace korvante {

namespace {

using Entry = jsfx::NamedVariable<PanelVariables>;

constexpr Entry kPanelNames[] = {
    {"acc", &PanelVariables::acc},
    {"back_img", &PanelVariables::back_img},
    {"bd", &PanelVariables::bd},
    {"bk", &PanelVariables::bk},
    {"bk_btn", &PanelVariables::bk_btn},
    {"bk_hd", &PanelVariables::bk_hd},
    {"bk_hm", &PanelVariables::bk_hm},
    {"bk_hu", &PanelVariables::bk_hu},
    {"bk_sel", &PanelVariables::bk_sel},
    {"bv", &PanelVariables::bv},
    {"dbl", &PanelVariables::dbl},
    {"dcx", &PanelVariables::dcx},
    {"dcy", &PanelVariables::dcy},
    {"dm_ok", &PanelVariables::dm_ok},
    {"down", &PanelVariables::down},
    {"drag", &PanelVariables::drag},
    {"dv", &PanelVariables::dv},
    {"fd_w", &PanelVariables::fd_w},
    {"fine", &PanelVariables::fine},
    {"foot_down", &PanelVariables::foot_down},
    {"fs_m", &PanelVariables::fs_m},
    {"fs_n", &PanelVariables::fs_n},
    {"fs_s", &PanelVariables::fs_s},
    {"fs_v", &PanelVariables::fs_v},
    {"fs_y", &PanelVariables::fs_y},
    {"help_on", &PanelVariables::help_on},
    {"hint_id", &PanelVariables::hint_id},
    {"img_state", &PanelVariables::img_state},
    {"last_click", &PanelVariables::last_click},
    {"last_lx", &PanelVariables::last_lx},
    {"last_ly", &PanelVariables::last_ly},
    {"lsback", &PanelVariables::lsback},
    {"lx", &PanelVariables::lx},
    {"ly", &PanelVariables::ly},
    {"mx0", &PanelVariables::mx0},
    {"my0", &PanelVariables::my0},
    {"name_modal", &PanelVariables::name_modal},
    {"name_mouse_cap", &PanelVariables::name_mouse_cap},
    {"name_mouse_x", &PanelVariables::name_mouse_x},
    {"name_mouse_y", &PanelVariables::name_mouse_y},
    {"ocx", &PanelVariables::ocx},
    {"ocy", &PanelVariables::ocy},
    {"ox", &PanelVariables::ox},
    {"oy", &PanelVariables::oy},
    {"press", &PanelVariables::press},
    {"pv_", &PanelVariables::pv_},
    {"sc", &PanelVariables::sc},
    {"t_now", &PanelVariables::t_now},
    {"tg_br", &PanelVariables::tg_br},
    {"tg_c", &PanelVariables::tg_c},
    {"tg_fl", &PanelVariables::tg_fl},
    {"tg_have", &PanelVariables::tg_have},
    {"tg_in", &PanelVariables::tg_in},
    {"tg_k", &PanelVariables::tg_k},
    {"tg_last", &PanelVariables::tg_last},
    {"tg_li", &PanelVariables::tg_li},
    {"tg_lit", &PanelVariables::tg_lit},
    {"tg_m", &PanelVariables::tg_m},
    {"tg_n", &PanelVariables::tg_n},
    {"tg_o", &PanelVariables::tg_o},
    {"tg_on", &PanelVariables::tg_on},
    {"tg_rk", &PanelVariables::tg_rk},
    {"tg_rn", &PanelVariables::tg_rn},
    {"tg_ro", &PanelVariables::tg_ro},
    {"tg_rs", &PanelVariables::tg_rs},
    {"tg_sh", &PanelVariables::tg_sh},
    {"tg_sv", &PanelVariables::tg_sv},
    {"tg_w", &PanelVariables::tg_w},
    {"tg_x", &PanelVariables::tg_x},
    {"tun_f", &PanelVariables::tun_f},
    {"u", &PanelVariables::u},
    {"ui_took", &PanelVariables::ui_took},
    {"was_down", &PanelVariables::was_down},
    {"wd", &PanelVariables::wd},
};
static_assert(jsfx::VariableTable<PanelVariables>{kPanelNames}.sorted());

}  // namespace

std::span<const jsfx::NamedVariable<PanelVariables>> panelNames() noexcept { return kPanelNames; }

}  // namespace korvante
