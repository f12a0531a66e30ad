// The effect allocates nothing while audio runs: every engine, the octave, three harmony voices, an
// engine switch and a transport restart, counted by a replaced global allocator.
#include <gtest/gtest.h>

#include "sound_rig.h"
#include "support/allocation_counter.h"

namespace korvante::test {
namespace {

TEST(AudioThread, ProcessingAllocatesNothing) {
    SoundRig rig;
    const auto input = sine(196.0, 0.3, 512, rig.rate());
    std::vector<double> out0(512), out1(512);
    const double* in[2] = {input.data(), input.data()};
    double* out[2] = {out0.data(), out1.data()};
    auto run = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) rig.runner().processBlock(in, 2, out, 2, 512, nullptr, nullptr);
    };
    rig.set({{kMode, 1}, {kOctave, -50}, {kHarmony, 1}, {kVoice1, 4}, {kVoice2, 7}, {kVoice3, -5}, {kPitch, -3}});
    run(4);  // the first init, before counting
    int allocations = -1;
    {
        test_support::ScopedAllocationCount count;
        for (double engine : {0.0, 1.0, 2.0, 3.0}) {
            rig.set(kEngine, engine);
            run(40);  // through the 12 ms switch, the reset and the fade-in
        }
        rig.program().b.play_state.value = 0;  // a stop and a start of the transport
        run(2);
        rig.runner().setTransport(120, true, 0, 0, 4, 4);
        run(2);
        allocations = count.count();
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace korvante::test
