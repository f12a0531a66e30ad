#pragma once
// Both channels' crossover chains in one four-double register, on processors with AVX: a chain is
// serial, section after section, and the two channels' lane pairs (biquad_pair.h) take the
// instructions of one pair when they share a register. Each lane does exactly the scalar step (no
// fused multiply-add, the store rule on every state), so the results are the same to the last bit
// as the pair steps', and the sound does not depend on the processor.
#include "effect/sound/dsp/biquad_pair.h"

namespace korvante {

// One section's coefficients for the four lanes: the left channel's pair, then the right's.
struct QuadSection {
    double b0[4], b1[4], b2[4], a1[4], a2[4];

    // The same pair of filters in both channels.
    static QuadSection of(const BiquadCoefficients& first, const BiquadCoefficients& second) noexcept {
        QuadSection q{};
        const BiquadCoefficients* lane[4] = {&first, &second, &first, &second};
        for (int i = 0; i < 4; ++i) {
            q.b0[i] = lane[i]->b0;
            q.b1[i] = lane[i]->b1;
            q.b2[i] = lane[i]->b2;
            q.a1[i] = lane[i]->a1;
            q.a2[i] = lane[i]->a2;
        }
        return q;
    }
};

// Whether this processor (and its operating system) runs the four-lane steps.
bool quadBiquadsAvailable() noexcept;

// One chain of sections through both channels: `steps` steps through sections[i % sectionCount].
// Each channel's states lie as biquadPairStep keeps them (a section's first states of both lanes,
// then its second states), the left channel's from `left`, the right's from `right`; `lanes` holds
// the inputs (left pair, right pair) and receives the outputs. A lane set in `kept` keeps its states
// (its output is then meaningless).
struct QuadChain {
    const QuadSection* sections;
    int sectionCount, steps;
    double* left;
    double* right;
    double lanes[4];
    bool kept[4];
};

// Runs one or two chains (of the same number of steps), the second one's steps beside the first's:
// the chains are serial, two of them overlap. Only where quadBiquadsAvailable().
void runQuadChains(QuadChain* chains, int count) noexcept;

}  // namespace korvante
