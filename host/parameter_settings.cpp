#include "host/parameter_settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace korvante::host {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::optional<double> wholeNumber(const std::string& text) {
    double v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<vst3abi::ParameterInfo> findParameter(vst3abi::IEditController& controller, const std::string& name) {
    const auto number = wholeNumber(name);
    const std::string wanted = lower(name);
    const vst3abi::int32 count = controller.getParameterCount();
    for (vst3abi::int32 i = 0; i < count; ++i) {
        vst3abi::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) != vst3abi::kResultOk) continue;
        char title[512];
        vst3abi::toUtf8(info.title, 128, title, sizeof title);
        if ((number && *number == info.id) || lower(title) == wanted) return info;
    }
    return std::nullopt;
}

std::string utf8(const vst3abi::String128 text) {
    char buffer[512];
    vst3abi::toUtf8(text, 128, buffer, sizeof buffer);
    return buffer;
}

// The texts of a stepped parameter's values, with their normalised values.
std::vector<std::pair<std::string, double>> valueTexts(vst3abi::IEditController& controller,
                                                       const vst3abi::ParameterInfo& info) {
    std::vector<std::pair<std::string, double>> texts;
    for (int k = 0; k >= 0 && k <= info.stepCount && k <= 1000; ++k) {
        const double normalized = info.stepCount > 0 ? static_cast<double>(k) / info.stepCount : 0.0;
        vst3abi::String128 text{};
        if (controller.getParamStringByValue(info.id, normalized, text) == vst3abi::kResultOk)
            texts.emplace_back(utf8(text), normalized);
    }
    return texts;
}

// "a number from -12 to 12 in steps of 1", with the value texts of a list ("Off, On").
std::string describeRange(vst3abi::IEditController& controller, const vst3abi::ParameterInfo& info, double low,
                          double high) {
    char range[160];
    std::snprintf(range, sizeof range, "a number from %g to %g", std::min(low, high), std::max(low, high));
    std::string out = range;
    if (info.stepCount > 0) {
        std::snprintf(range, sizeof range, " in steps of %g", std::abs(high - low) / info.stepCount);
        out += range;
    }
    if (info.flags & vst3abi::ParameterInfo::kIsList) {
        out += ", or one of";
        const auto texts = valueTexts(controller, info);
        for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : " ") + texts[i].first;
    }
    return out;
}

}  // namespace

std::optional<ParameterSetting> resolveSetting(vst3abi::IEditController& controller, const std::string& assignment,
                                               std::string& error) {
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "'" + assignment + "' is not NAME=VALUE";
        return std::nullopt;
    }
    const std::string name = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    const auto info = findParameter(controller, name);
    if (!info) {
        error = "unknown parameter '" + name + "'";
        return std::nullopt;
    }
    // A finite number in the parameter's units (on one of its steps when it has steps), or one of its
    // value texts. Anything else is refused: the host-facing text conversion reads a leading number
    // and would take "1,5" as 1.
    const double low = controller.normalizedParamToPlain(info->id, 0.0);
    const double high = controller.normalizedParamToPlain(info->id, 1.0);
    if (const auto plain = wholeNumber(value)) {
        const double normalized = controller.plainParamToNormalized(info->id, *plain);
        const double step = normalized * info->stepCount;
        const bool onStep = info->stepCount <= 0 || std::abs(step - std::round(step)) < 1e-9;
        if (*plain >= std::min(low, high) && *plain <= std::max(low, high) && onStep)
            return ParameterSetting{info->id, normalized};
    } else {
        for (const auto& [text, normalized] : valueTexts(controller, *info))
            if (lower(text) == lower(value)) return ParameterSetting{info->id, normalized};
    }
    error = "'" + value + "' is no value of '" + name + "': " + describeRange(controller, *info, low, high);
    return std::nullopt;
}

}  // namespace korvante::host
