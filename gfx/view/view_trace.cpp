#include "gfx/view/view_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace jsfx::view::trace {
namespace {

// Totals over every view of the process, as the summary reports them. UI thread only.
struct Totals {
    double gfxMs = 0;
    double drawMs = 0;
    int runs = 0;
    int draws = 0;
    double firstMs = -1;
};

Totals& totals() {
    static Totals t;
    return t;
}

}  // namespace

bool enabled() {
    static const bool on = std::getenv("JSFX_VIEW_TRACE") != nullptr;
    return on;
}

void line(const char* format, ...) {
    if (!enabled()) return;
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void addRun(double ms, double now) {
    if (!enabled()) return;
    Totals& t = totals();
    if (t.firstMs < 0) t.firstMs = now - ms;
    t.gfxMs += ms;
    ++t.runs;
    if (t.runs % 60 == 0)
        std::fprintf(stderr, "@gfx %.2f ms, draw %.2f ms (avg over %d / %d)\n", t.gfxMs / t.runs,
                     t.draws > 0 ? t.drawMs / t.draws : 0.0, t.runs, t.draws);
}

void addDraw(double ms) {
    if (!enabled()) return;
    totals().drawMs += ms;
    ++totals().draws;
}

void summary(double now) {
    if (!enabled()) return;
    const Totals& t = totals();
    if (t.runs == 0 || t.firstMs < 0) return;
    const double elapsed = now - t.firstMs;
    std::fprintf(stderr, "window %.2f ms per second (@gfx runs %d, draws %d, over %.0f ms)\n",
                 elapsed > 0 ? (t.gfxMs + t.drawMs) * 1000.0 / elapsed : 0.0, t.runs, t.draws, elapsed);
}

}  // namespace jsfx::view::trace
