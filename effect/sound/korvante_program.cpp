#include "effect/sound/korvante_program.h"

#include "effect/sound/sliders.h"
#include "runtime/variable_table.h"

namespace {

using Entry = jsfx::NamedVariable<KORVANTE_Program>;

// Sorted by name in byte order.
constexpr Entry kNamedVariables[] = {
    {"eng", &KORVANTE_Program::eng},     {"mode", &KORVANTE_Program::mode},
    {"octv", &KORVANTE_Program::octv},   {"on_", &KORVANTE_Program::on_},
    {"pitch", &KORVANTE_Program::pitch}, {"step", &KORVANTE_Program::step},
};
constexpr jsfx::VariableTable<KORVANTE_Program> kTable{kNamedVariables};
static_assert(kTable.sorted());

constexpr const char* kNamedStrings[] = {
    "ls_ver", "ub_folder", "name_byte", "pt_tail", "pt_char", "pt_byte",  "pt_measure",
    "pt_visible", "name_edit", "name_show", "lab",   "cutv",    "fsl",      "fs0",
    "fs1",    "fs2",       "fs3",       "fs4",     "dmv",     "dmk",      "w1",
    "w2",     "nmv",       "pn",        "un",      "name_label", "zk",
};

}  // namespace

KORVANTE_Program::KORVANTE_Program()
    : jsfx::Program({}, kNamedStrings, 0, korvante::descriptor().memorySize) {
    kTable.resetAll(*this);
}

void KORVANTE_Program::sectionInit() {}

void KORVANTE_Program::sectionSlider() {}

void KORVANTE_Program::sectionBlock() {
    pitch = slider(korvante::kPitch);
    step = slider(korvante::kStep);
    mode = slider(korvante::kMode);
    octv = slider(korvante::kOctave);
    eng = slider(korvante::kEngine);
    on_ = slider(korvante::kOn);
}

// Audio passes through until the engines are in place.
void KORVANTE_Program::sectionSample() {}

double KORVANTE_Program::sectionGfx() { return 0.0; }

void KORVANTE_Program::sectionSerialize() {}

void KORVANTE_Program::resetVariables() { kTable.resetAll(*this); }

double* KORVANTE_Program::lookup(std::string_view name) {
    if (double* v = kTable.find(*this, name)) return v;
    return Program::lookup(name);
}

int KORVANTE_Program::enumerate(EnumerateCallback callback, void* user) {
    return kTable.enumerate(*this, callback, user);
}

namespace korvante {
std::unique_ptr<jsfx::Program> createProgram() { return std::make_unique<KORVANTE_Program>(); }
}  // namespace korvante
