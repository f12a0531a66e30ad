// Keyboard queue, dropped files, cursor and pop-up menu: what the view hands to the program and what
// the program asks of the view.
#include <cmath>
#include <cstdint>
#include <limits>

#include "gfx/builtin_call.h"
#include "gfx/gfx_builtins.h"

namespace jsfx::builtin {

namespace {

constexpr double kWindowStateQuery = 65536.0;

// Truncation into an int64 that saturates (NaN gives 0).
std::int64_t saturated64(double x) noexcept {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

}  // namespace

double gfx_getchar(Program& p, double c) {
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx) return 0.0;
    if (c >= 1.0) {
        if (c == kWindowStateQuery) return gfx->windowStateFlags;
        const auto code = static_cast<std::uint32_t>(drawing::truncated(c));
        return gfx->heldKeys.count(code) ? 1.0 : 0.0;
    }
    if (gfx->keyQueue.empty()) return 0.0;
    const std::uint32_t code = gfx->keyQueue.front();
    gfx->keyQueue.erase(gfx->keyQueue.begin());
    return code;
}

double gfx_getdropfile(Program& p, std::span<const double> args) {
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx || args.empty()) return 0.0;
    const std::int64_t i = saturated64(args[0]);
    if (i < 0) {
        gfx->dropFiles.clear();
        return 0.0;
    }
    if (static_cast<std::uint64_t>(i) >= gfx->dropFiles.size()) return 0.0;
    if (args.size() > 1) {
        if (std::string* str = p.strings.write(args[1])) *str = gfx->dropFiles[static_cast<std::size_t>(i)];
    }
    return 1.0;
}

double gfx_setcursor(Program& p, double id) {
    if (!drawing::surfaceOf(p)) return 0.0;
    p.cursorId = drawing::truncated(id);
    return 0.0;
}

double gfx_showmenu(Program& p, double text) {
    Gfx* gfx = drawing::surfaceOf(p);
    if (!gfx || !gfx->menuHandler) return 0.0;
    const std::string* menu = p.strings.read(text);
    if (!menu || menu->empty()) return 0.0;
    gfx->flushPending();
    return gfx->menuHandler(*menu, drawing::truncated(p.b.gfx_x.value), drawing::truncated(p.b.gfx_y.value));
}

}  // namespace jsfx::builtin
