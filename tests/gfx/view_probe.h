#pragma once
// A probe for the view: a program whose drawing section records what it saw and paints a chosen
// colour, the few request variables a panel declares, and a ViewHost that records what the view
// asked of it.
#include <map>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/view/view_core.h"
#include "runtime/program.h"
#include "runtime/test_program.h"

namespace jsfx::view::test {

class DrawingProbe final : public jsfx::test::TestProgram {
public:
    DrawingProbe() : TestProgram(1024) {
        drawContext = &gfx;
        onGfx = [this] {
            seenCaps.push_back(static_cast<int>(b.mouse_cap));
            const pixel::Surface fb = gfx.framebuffer().surface();
            for (int y = 0; y < fb.height; ++y)
                for (int x = 0; x < fb.width; ++x) fb.row(y)[x] = colour;
            gfx.framebufferDrawn_ = true;
            return 0.0;
        };
    }
    double* lookup(std::string_view name) override {
        const auto it = declared.find(std::string(name));
        return it != declared.end() ? &it->second : Program::lookup(name);
    }

    Gfx gfx;
    pixel::Pixel colour = 0xff204060;
    std::vector<int> seenCaps;
    std::map<std::string, double> declared{{"gfx_zoom_req", 0}, {"gfx_base_w", 0}, {"gfx_base_h", 0},
                                           {"gfx_site_req", 0}, {"gfx_zoom", 0},   {"gfx_zoom_os", 0},
                                           {"gfx_host_resize", 0}};
};

class RecordingViewHost final : public ViewHost {
public:
    explicit RecordingViewHost(Program* p) : program_(p) {}

    Program* program() override { return program_; }
    double frameScale() override { return frameScaleValue; }
    int modifiers() override { return modifierBits; }
    void applyRequestedSnapshot() override {}
    void refreshCurrentSnapshot() override { calls.push_back("refresh"); }
    void captureEditState() override { calls.push_back("capture"); }
    void syncSlidersToHost(bool report) override {
        if (report) calls.push_back("sync report");
    }
    double currentUiScale() override { return uiScale; }
    double hostScale() override { return 1.0; }
    void setUiScale(double s) override { calls.push_back("zoom " + std::to_string(s)); }
    void setBaseWidth(double w) override { calls.push_back("base w " + std::to_string(static_cast<int>(w))); }
    void setBaseHeight(double h) override { calls.push_back("base h " + std::to_string(static_cast<int>(h))); }
    void openWebPage() override { calls.push_back("site"); }
    std::vector<std::string> chooseFiles(bool) override { return {}; }
    void invalidate() override { ++invalidations; }
    void setCursor(CursorShape) override {}
    void takeFocus() override {}
    int popupMenu(const Menu&, double, double) override { return 0; }

    double frameScaleValue = 1.0;
    int modifierBits = 0;
    double uiScale = 1.0;
    int invalidations = 0;
    std::vector<std::string> calls;

private:
    Program* program_;
};

inline ProgramDescriptor descriptorWithRate(int rate) {
    return ProgramDescriptor{"probe", 2, 2, 200, 100, rate, nullptr, 0, false, "", 1024, false, false};
}

}  // namespace jsfx::view::test
