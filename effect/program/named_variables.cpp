// The program's name table: every named variable of the sound, sorted by name in byte order, with
// the lookup, enumeration and reset that use it. Channel fields are listed once per channel under
// the prefixes "left." and "right.".
#include <string_view>

#include "effect/program/korvante_program.h"
#include "runtime/variable_table.h"

namespace {

using korvante::Channel;
using korvante::SoundVariables;
using Global = jsfx::NamedVariable<KORVANTE_Program>;
using Field = jsfx::NamedVariable<Channel>;

constexpr Global kGlobals[] = {
    {"blend_ready", &SoundVariables::blend_ready},
    {"blend_step", &SoundVariables::blend_step},
    {"cen", &SoundVariables::cen},
    {"cut_ha1", &SoundVariables::cut_ha1},
    {"cut_ha2", &SoundVariables::cut_ha2},
    {"cut_hb0", &SoundVariables::cut_hb0},
    {"cut_hb1", &SoundVariables::cut_hb1},
    {"cut_hn", &SoundVariables::cut_hn},
    {"cut_hon", &SoundVariables::cut_hon},
    {"cut_la1", &SoundVariables::cut_la1},
    {"cut_la2", &SoundVariables::cut_la2},
    {"cut_lb0", &SoundVariables::cut_lb0},
    {"cut_lb1", &SoundVariables::cut_lb1},
    {"cut_ln", &SoundVariables::cut_ln},
    {"cut_lon", &SoundVariables::cut_lon},
    {"cuts", &SoundVariables::cuts},
    {"dmf", &SoundVariables::dmf},
    {"done", &SoundVariables::done},
    {"dry", &SoundVariables::dry},
    {"dry_g", &SoundVariables::dry_g},
    {"dry_n", &SoundVariables::dry_n},
    {"ds", &SoundVariables::ds},
    {"eng", &SoundVariables::eng},
    {"eng_now", &SoundVariables::eng_now},
    {"fact", &SoundVariables::fact},
    {"fact_nm", &SoundVariables::fact_nm},
    {"factx", &SoundVariables::factx},
    {"fade", &SoundVariables::fade},
    {"fb", &SoundVariables::fb},
    {"fch", &SoundVariables::fch},
    {"fci", &SoundVariables::fci},
    {"fcs", &SoundVariables::fcs},
    {"fs", &SoundVariables::fs},
    {"fsign", &SoundVariables::fsign},
    {"h_lock", &SoundVariables::h_lock},
    {"h_lvl", &SoundVariables::h_lvl},
    {"h_on", &SoundVariables::h_on},
    {"h_run", &SoundVariables::h_run},
    {"h_wide", &SoundVariables::h_wide},
    {"ha", &SoundVariables::ha},
    {"hact", &SoundVariables::hact},
    {"harm", &SoundVariables::harm},
    {"harmony_gain", &SoundVariables::harmony_gain},
    {"harmony_mix", &SoundVariables::harmony_mix},
    {"harmony_target", &SoundVariables::harmony_target},
    {"hdelay", &SoundVariables::hdelay},
    {"hk", &SoundVariables::hk},
    {"hkp", &SoundVariables::hkp},
    {"hn", &SoundVariables::hn},
    {"hrt", &SoundVariables::hrt},
    {"hv", &SoundVariables::hv},
    {"in", &SoundVariables::in},
    {"inst", &SoundVariables::inst},
    {"isc", &SoundVariables::isc},
    {"iscs", &SoundVariables::iscs},
    {"k", &SoundVariables::k},
    {"ko", &SoundVariables::ko},
    {"kp", &SoundVariables::kp},
    {"kp2", &SoundVariables::kp2},
    {"ks", &SoundVariables::ks},
    {"lat", &SoundVariables::lat},
    {"m", &SoundVariables::m},
    {"mag", &SoundVariables::mag},
    {"magp", &SoundVariables::magp},
    {"main_gain", &SoundVariables::main_gain},
    {"main_sh", &SoundVariables::main_sh},
    {"main_target", &SoundVariables::main_target},
    {"mixv", &SoundVariables::mixv},
    {"mode", &SoundVariables::mode},
    {"mul", &SoundVariables::mul},
    {"mx", &SoundVariables::mx},
    {"n", &SoundVariables::n},
    {"np", &SoundVariables::np},
    {"npk", &SoundVariables::npk},
    {"ns", &SoundVariables::ns},
    {"oct_on", &SoundVariables::oct_on},
    {"octd", &SoundVariables::octd},
    {"octv", &SoundVariables::octv},
    {"ola", &SoundVariables::ola},
    {"ola2", &SoundVariables::ola2},
    {"on_", &SoundVariables::on_},
    {"on_g", &SoundVariables::on_g},
    {"on_t", &SoundVariables::on_t},
    {"oq", &SoundVariables::oq},
    {"oq2", &SoundVariables::oq2},
    {"own", &SoundVariables::own},
    {"ph", &SoundVariables::ph},
    {"pitch", &SoundVariables::pitch},
    {"pkl", &SoundVariables::pkl},
    {"pkr", &SoundVariables::pkr},
    {"pks", &SoundVariables::pks},
    {"pm_ulist", &SoundVariables::pm_ulist},
    {"pp", &SoundVariables::pp},
    {"pph", &SoundVariables::pph},
    {"ppv", &SoundVariables::ppv},
    {"ps_play", &SoundVariables::ps_play},
    {"ps_stop_t", &SoundVariables::ps_stop_t},
    {"ps_was", &SoundVariables::ps_was},
    {"rot", &SoundVariables::rot},
    {"rot2", &SoundVariables::rot2},
    {"rr", &SoundVariables::rr},
    {"rr2", &SoundVariables::rr2},
    {"s0", &SoundVariables::s0},
    {"s1", &SoundVariables::s1},
    {"scl", &SoundVariables::scl},
    {"semi_t", &SoundVariables::semi_t},
    {"sin", &SoundVariables::sin},
    {"smag", &SoundVariables::smag},
    {"snaps", &SoundVariables::snaps},
    {"snapx", &SoundVariables::snapx},
    {"snew", &SoundVariables::snew},
    {"soph", &SoundVariables::soph},
    {"sph", &SoundVariables::sph},
    {"spk", &SoundVariables::spk},
    {"spph", &SoundVariables::spph},
    {"st", &SoundVariables::st},
    {"step", &SoundVariables::step},
    {"stn", &SoundVariables::stn},
    {"sw", &SoundVariables::sw},
    {"sw_g", &SoundVariables::sw_g},
    {"sw_want", &SoundVariables::sw_want},
    {"td", &SoundVariables::td},
    {"tfb", &SoundVariables::tfb},
    {"tfft", &SoundVariables::tfft},
    {"tfs", &SoundVariables::tfs},
    {"tgp", &SoundVariables::tgp},
    {"tip_e", &SoundVariables::tip_e},
    {"tip_r", &SoundVariables::tip_r},
    {"tk", &SoundVariables::tk},
    {"tlp", &SoundVariables::tlp},
    {"tmax", &SoundVariables::tmax},
    {"tmin", &SoundVariables::tmin},
    {"tn", &SoundVariables::tn},
    {"trg", &SoundVariables::trg},
    {"tw", &SoundVariables::tw},
    {"two_pi", &SoundVariables::two_pi},
    {"tx", &SoundVariables::tx},
    {"user_names", &SoundVariables::user_names},
    {"wa", &SoundVariables::wa},
    {"wet_g", &SoundVariables::wet_g},
    {"ws", &SoundVariables::ws},
    {"xfc", &SoundVariables::xfc},
    {"xob", &SoundVariables::xob},
    {"xoh", &SoundVariables::xoh},
    {"xos", &SoundVariables::xos},
    {"yi", &SoundVariables::yi},
    {"yr", &SoundVariables::yr},
};

constexpr Field kLeftFields[] = {
    {"left.dpos", &Channel::dpos},
    {"left.dry", &Channel::dry},
    {"left.fch", &Channel::fch},
    {"left.fci", &Channel::fci},
    {"left.fci0", &Channel::fci0},
    {"left.fcs", &Channel::fcs},
    {"left.h_have", &Channel::h_have},
    {"left.h_n", &Channel::h_n},
    {"left.hact", &Channel::hact},
    {"left.harm", &Channel::harm},
    {"left.hdelay", &Channel::hdelay},
    {"left.hkp", &Channel::hkp},
    {"left.hrt", &Channel::hrt},
    {"left.in", &Channel::in},
    {"left.ka", &Channel::ka},
    {"left.kps", &Channel::kps},
    {"left.lcnt", &Channel::lcnt},
    {"left.lpos", &Channel::lpos},
    {"left.magp", &Channel::magp},
    {"left.nfc", &Channel::nfc},
    {"left.octd", &Channel::octd},
    {"left.odp", &Channel::odp},
    {"left.ola", &Channel::ola},
    {"left.ola2", &Channel::ola2},
    {"left.oq", &Channel::oq},
    {"left.oq2", &Channel::oq2},
    {"left.oqi", &Channel::oqi},
    {"left.pph", &Channel::pph},
    {"left.ppv", &Channel::ppv},
    {"left.rot", &Channel::rot},
    {"left.rot2", &Channel::rot2},
    {"left.s_n", &Channel::s_n},
    {"left.sclr", &Channel::sclr},
    {"left.scnt", &Channel::scnt},
    {"left.sframe", &Channel::sframe},
    {"left.sin", &Channel::sin},
    {"left.soph", &Channel::soph},
    {"left.spos", &Channel::spos},
    {"left.spph", &Channel::spph},
    {"left.st", &Channel::st},
    {"left.stn", &Channel::stn},
    {"left.sw_pos", &Channel::sw_pos},
    {"left.tdc", &Channel::tdc},
    {"left.tgp", &Channel::tgp},
    {"left.thc", &Channel::thc},
    {"left.tlp_state", &Channel::tlp_state},
    {"left.tpos", &Channel::tpos},
    {"left.trg", &Channel::trg},
    {"left.tun_f", &Channel::tun_f},
    {"left.tun_miss", &Channel::tun_miss},
    {"left.tun_on", &Channel::tun_on},
    {"left.xoh", &Channel::xoh},
    {"left.xos", &Channel::xos},
};

constexpr Field kRightFields[] = {
    {"right.dpos", &Channel::dpos},
    {"right.dry", &Channel::dry},
    {"right.fch", &Channel::fch},
    {"right.fci", &Channel::fci},
    {"right.fci0", &Channel::fci0},
    {"right.fcs", &Channel::fcs},
    {"right.h_have", &Channel::h_have},
    {"right.h_n", &Channel::h_n},
    {"right.hact", &Channel::hact},
    {"right.harm", &Channel::harm},
    {"right.hdelay", &Channel::hdelay},
    {"right.hkp", &Channel::hkp},
    {"right.hrt", &Channel::hrt},
    {"right.in", &Channel::in},
    {"right.ka", &Channel::ka},
    {"right.kps", &Channel::kps},
    {"right.lcnt", &Channel::lcnt},
    {"right.lpos", &Channel::lpos},
    {"right.magp", &Channel::magp},
    {"right.nfc", &Channel::nfc},
    {"right.octd", &Channel::octd},
    {"right.odp", &Channel::odp},
    {"right.ola", &Channel::ola},
    {"right.ola2", &Channel::ola2},
    {"right.oq", &Channel::oq},
    {"right.oq2", &Channel::oq2},
    {"right.oqi", &Channel::oqi},
    {"right.pph", &Channel::pph},
    {"right.ppv", &Channel::ppv},
    {"right.rot", &Channel::rot},
    {"right.rot2", &Channel::rot2},
    {"right.s_n", &Channel::s_n},
    {"right.sclr", &Channel::sclr},
    {"right.scnt", &Channel::scnt},
    {"right.sframe", &Channel::sframe},
    {"right.sin", &Channel::sin},
    {"right.soph", &Channel::soph},
    {"right.spos", &Channel::spos},
    {"right.spph", &Channel::spph},
    {"right.st", &Channel::st},
    {"right.stn", &Channel::stn},
    {"right.sw_pos", &Channel::sw_pos},
    {"right.tdc", &Channel::tdc},
    {"right.tgp", &Channel::tgp},
    {"right.thc", &Channel::thc},
    {"right.tlp_state", &Channel::tlp_state},
    {"right.tpos", &Channel::tpos},
    {"right.trg", &Channel::trg},
    {"right.tun_f", &Channel::tun_f},
    {"right.tun_miss", &Channel::tun_miss},
    {"right.tun_on", &Channel::tun_on},
    {"right.xoh", &Channel::xoh},
    {"right.xos", &Channel::xos},
};

constexpr jsfx::VariableTable<KORVANTE_Program> kGlobalTable{kGlobals};
constexpr jsfx::VariableTable<Channel> kLeftTable{kLeftFields};
constexpr jsfx::VariableTable<Channel> kRightTable{kRightFields};
const jsfx::VariableTable<korvante::PanelVariables> kPanelTable{korvante::panelNames()};
static_assert(kGlobalTable.sorted() && kLeftTable.sorted() && kRightTable.sorted());

}  // namespace

void KORVANTE_Program::resetVariables() {
    kGlobalTable.resetAll(*this);
    kLeftTable.resetAll(left);
    kRightTable.resetAll(right);
    kPanelTable.resetAll(panel);
}

double* KORVANTE_Program::lookup(std::string_view name) {
    if (double* v = kGlobalTable.find(*this, name)) return v;
    if (name.starts_with("left.")) return kLeftTable.find(left, name);
    if (name.starts_with("right.")) return kRightTable.find(right, name);
    if (double* v = kPanelTable.find(panel, name)) return v;
    return Program::lookup(name);
}

// All named variables in byte order of their names: the three sorted tables merged.
int KORVANTE_Program::enumerate(EnumerateCallback callback, void* user) {
    std::size_t g = 0, l = 0, r = 0;
    constexpr std::size_t kG = std::size(kGlobals), kL = std::size(kLeftFields), kR = std::size(kRightFields);
    int result = 0;
    while (g < kG || l < kL || r < kR) {
        const std::string_view gn = g < kG ? kGlobals[g].name : std::string_view{};
        const std::string_view ln = l < kL ? kLeftFields[l].name : std::string_view{};
        const std::string_view rn = r < kR ? kRightFields[r].name : std::string_view{};
        if (g < kG && (l == kL || gn < ln) && (r == kR || gn < rn)) {
            result = callback(kGlobals[g].name, &(this->*kGlobals[g].member).value, user);
            ++g;
        } else if (l < kL && (r == kR || ln < rn)) {
            result = callback(kLeftFields[l].name, &(left.*kLeftFields[l].member).value, user);
            ++l;
        } else {
            result = callback(kRightFields[r].name, &(right.*kRightFields[r].member).value, user);
            ++r;
        }
    }
    return result;
}
