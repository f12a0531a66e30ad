#include "host/progress.h"

#include <cstdio>

#include "platform/terminal.h"

namespace korvante::host {

std::function<void(double)> terminalProgress(const std::string& label) {
    if (!platform::stderrIsTerminal()) return {};
    return [label, last = -1](double fraction) mutable {
        const int percent = static_cast<int>(fraction * 100.0 + 0.5);
        if (percent == last) return;
        last = percent;
        constexpr int kWidth = 30;
        const int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", label.c_str(), filled, "##############################",
                     kWidth - filled, "", percent);
        std::fflush(stderr);
    };
}

void finishProgress(const std::function<void(double)>& progress) {
    if (progress) std::fprintf(stderr, "\n");
}

}  // namespace korvante::host
