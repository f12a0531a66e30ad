#pragma once
// The compiled pitch effect program.
//
// KORVANTE_Program is the effect as its compiler would produce it: the sections of jsfx::Program,
// the effect's named variables and one routine per step of the signal path. The audio thread owns
// the sound's state (SoundVariables, the views in `buf`, the two channel records `left` and
// `right`); the UI thread owns the panel's (`panel`). The buffers' base variables (BufferBases) are
// set once, from the buffer table.
//
// effect/program/ (the program as a whole):
//   korvante_program.cpp  construction and the section dispatch
//   buffer_table.h/.cpp   where every buffer lies; base variables, views, binding and clearing
//   named_variables.cpp   the name tables: lookup, enumeration, reset
//   sliders.h/.cpp        the sliders and the descriptor
// effect/sound/ (the sound's routines, by concern):
//   init_section.cpp      init section: scale table, sizes, the two channel instances
//   block_section.cpp     block section: sliders into targets, transport, latency
//   sample_section.cpp    sample section: ramps and the order of work in channel_engines
//   channel.cpp           channel_reset
//   transform_setup.cpp   transform calibration, windows, centroid
//   phase_vocoder.cpp     large transform: pv_analyze, pv_peaks, pv_shift, pv_synth (LD, LD0, octave)
//   phase_gradient.cpp    PG engine: pghi_frame and its heap
//   studio.cpp            Studio engine: studio_frame, studio_read
//   output_stage.cpp      crossover, cut filters, mix, footswitch
//   tuner.cpp             tuner: pre-filter, decimation, period detection
//   harmonizer.cpp        harmony voices: planning, synthesis, per-sample sum
//   dsp/                  the pieces the engines share: number helpers, biquads, peaks, packed bins,
//                         the spectral shift
//
// Every variable and memory store goes through the number model (jsfx::Var, korvante::Slots). The
// audio thread allocates nothing: the buffers live in program memory, the per-frame phasor scratch
// in the program object, the phase-gradient queues too.
#include <array>
#include <complex>
#include <memory>
#include <span>

#include "effect/panel/panel.h"
#include "effect/program/buffer_bases.h"
#include "effect/program/memory_map.h"
#include "effect/sound/distinct_queue.h"
#include "effect/sound/dsp/biquad_pair.h"
#include "effect/sound/dsp/biquad_quad.h"
#include "effect/sound/frame_heap.h"
#include "effect/sound/phasor_powers.h"
#include "effect/sound/slots.h"
#include "effect/sound/sound_variables.h"
#include "runtime/program.h"
#include "runtime/variable_table.h"

class KORVANTE_Program final : public jsfx::Program, public korvante::SoundVariables, public korvante::BufferBases {
public:
    KORVANTE_Program();

    void sectionInit() override;
    void sectionSlider() override;
    void sectionBlock() override;
    void sectionSample() override;
    double sectionGfx() override;
    void sectionSerialize() override;
    void resetVariables() override;
    double* lookup(std::string_view name) override;
    int enumerate(EnumerateCallback callback, void* user) override;

    // True when no name appears in two of the program's name tables.
    bool names_unique() noexcept;

    korvante::Channel left, right;
    korvante::Panel panel{*this};

private:
    using Channel = korvante::Channel;
    using Slots = korvante::Slots;

    // The engines in the order of slider 5's values.
    enum class Engine { LD, LD0, PG, Studio };

    // Transform sizes as integers (mirrored in the variables n, m, k, ...).
    struct Sizes {
        int mul = 1;
        int n = 8192;    // large transform length
        int m = 512;     // its hop
        int k = 4096;    // its highest bin
        int ha = 512;    // Studio analysis hop
        int ns = 4096;   // small transform length
        int ks = 2048;   // its highest bin
        int ds = 6208;   // Studio latency
    };

    // What the engines hand to the output stage for one sample of one channel.
    struct StageInput {
        double x;       // the input sample
        double d;       // the input delayed by the engine's latency
        double main;    // the shifted signal
        double octave;  // the octave voice
        double h;       // the sum of the harmony voices
    };

    // The name tables bound to this program's objects (named_variables.cpp).
    jsfx::TableSet<7> name_tables() noexcept;

    // The buffer table: base variables and global views (set once), a channel's views and clearing.
    void set_base_variables();
    void channel_bind(Channel& c, int offset);
    void clear_channel_buffers(Channel& c);

    // The sound's share of the init, block and sample sections.
    void sound_init();
    void sound_block();
    void sound_sample();

    // Init section.
    void set_scale(int row, int count, const int (&notes)[7]);
    void fill_scale_table();
    void set_sizes();
    void set_tuner_constants();

    // Real transforms through the FFT built-ins, bins in natural order (dsp/packed_bins.h).
    void forward_transform(double first, int length);
    void inverse_transform(double first, int length);

    // Transform set-up (init section).
    void calibrate_transforms();
    void compute_windows();

    // A channel instance back to its state after the init section.
    void channel_reset(Channel& c);

    // Block section.
    void follow_transport();
    void update_cut_flags();
    void update_latency();
    void set_targets();
    void voice_plan(Channel& c);

    // Sample section.
    static Engine engine_of(double value) noexcept;
    Engine engine() const noexcept;  // the running engine
    int latency(Engine e) const noexcept;
    void run_ramps();
    void switch_engine();
    StageInput channel_engines(Channel& c, double input, Engine e);
    double dry_delay(Channel& c, double x);
    bool large_transform_runs(Engine e) const noexcept;
    void large_transform_frame(Channel& c, Engine e);

    // Large transform: analysis, peaks, spectral shift, synthesis.
    void pv_analyze(Channel& c, double t0);
    void pv_analyze_at_peaks(Channel& c);
    void analyze_bins(Channel& c, double t0, bool allPhases);
    void pv_peaks(Channel& c, double threshold);
    void pv_shift(Channel& c, double ratio, double limit, const Slots& rotation, const Slots& accumulator,
                  const Slots& queue);
    int synthesis_top() const noexcept;
    int clear_synthesis_spectrum();
    void pv_synth(Channel& c, double t0, const Slots& accumulator, const Slots& queue);

    // Tuner.
    void design_tuner_filter();
    double tuner_prefilter(Channel& c, double x);
    void tuner_input(Channel& c, double x);
    void tuner_detect(Channel& c);

    // Harmony voices (their planning is voice_plan of the block section).
    void harmony_frame(Channel& c);
    double harmony_sum(Channel& c, int index);

    // Phase-gradient engine.
    void pghi_frame(Channel& c, double ratio);

    // Studio engine.
    double studio_process(Channel& c, double x);
    void studio_frame(Channel& c, double ratio);
    double studio_read(Channel& c);
    void studio_align(Channel& c, double& octave, double& h);

    // Output stage. The crossover's sections by lane pair (dsp/biquad_pair.h), copied from xob: the
    // shifted low band beside the guitar's high band; the low-pass sections in both lanes, for the
    // guitar's low band beside the octave's and for the harmony voices of both channels.
    struct CrossoverSections {
        korvante::PairSection shiftedAndHigh[korvante::map::kFilterSections];
        korvante::PairSection lowAndLow[korvante::map::kFilterSections];
        // The same for both channels in one register, where the processor has AVX (quad).
        korvante::QuadSection quadShiftedAndHigh[korvante::map::kFilterSections];
        korvante::QuadSection quadLowAndLow[korvante::map::kFilterSections];
        bool quad = false;
    };
    // The crossover's bands of one channel for one sample.
    struct Bands {
        double mainLow = 0.0, high = 0.0, dryLow = 0.0, octaveLow = 0.0, voicesLow = 0.0;
        bool voicesAtRest = true;
    };
    void design_crossover();
    void design_cut_filters();
    void crossover_bands(const StageInput (&s)[2], Engine e, Bands (&bands)[2]);
    double output_stage(Channel& c, const StageInput& s, const Bands& bands);

    // Unit phasors e^(i phase) kept beside phases of the large transform, so that the spectral shifts
    // turn a bin by a complex product instead of a sine and a cosine per bin. Scratch of one frame,
    // outside program memory: nothing else reads it.
    using Phasors = korvante::Phasors;

    Sizes sz;
    korvante::SoundBuffers buf;
    CrossoverSections crossover{};
    double analysis_t0 = 0.0;  // time reference of the phases of the last large-transform analysis
    Phasors analysis_phasor;   // e^(i ph) of the bins of the last analysis
    Phasors peak_phasor;       // e^(i pkr) of the peaks of the shift being built
    Phasors integrated_phasor; // e^(i pp) of the phase-gradient engine's phases
    Phasors frame_bins;        // the bins of the last analysis at the peaks only (pv_analyze_at_peaks)
    korvante::PhasorPowers analysis_turns;   // e^(i w t0) of every bin w of the analysis
    korvante::PhasorPowers synthesis_turns;  // e^(-i w t0) of every bin w of the synthesis
    std::array<Phasors, 2> last_bins{};  // per channel: those bins of its previous such analysis
    korvante::FrameHeap pg_heap; // the phase-gradient engine's heap while a frame runs
    korvante::DistinctQueue pg_distinct; // its queue for frames without equal priorities
};

namespace korvante {
std::unique_ptr<jsfx::Program> createProgram();
}
