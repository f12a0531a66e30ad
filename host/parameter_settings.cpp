#include "host/parameter_settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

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

std::optional<vst3::ParameterInfo> findParameter(vst3::IEditController& controller, const std::string& name) {
    const auto number = wholeNumber(name);
    const std::string wanted = lower(name);
    const vst3::int32 count = controller.getParameterCount();
    for (vst3::int32 i = 0; i < count; ++i) {
        vst3::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) != vst3::kResultOk) continue;
        char title[512];
        vst3::toUtf8(info.title, 128, title, sizeof title);
        if ((number && *number == info.id) || lower(title) == wanted) return info;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ParameterSetting> resolveSetting(vst3::IEditController& controller, const std::string& assignment,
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
    if (const auto plain = wholeNumber(value)) {
        const double low = controller.normalizedParamToPlain(info->id, 0.0);
        const double high = controller.normalizedParamToPlain(info->id, 1.0);
        if (*plain < std::min(low, high) || *plain > std::max(low, high)) {
            char range[128];
            std::snprintf(range, sizeof range, "%g..%g", std::min(low, high), std::max(low, high));
            error = "value " + value + " of '" + name + "' is outside " + range;
            return std::nullopt;
        }
        return ParameterSetting{info->id, controller.plainParamToNormalized(info->id, *plain)};
    }
    std::u16string wide(value.size() + 1, u'\0');
    vst3::copyText(wide.data(), wide.size(), value.c_str());
    vst3::ParamValue normalized = 0;
    if (controller.getParamValueByString(info->id, wide.data(), normalized) != vst3::kResultOk) {
        error = "'" + value + "' is no value of '" + name + "'";
        return std::nullopt;
    }
    return ParameterSetting{info->id, normalized};
}

}  // namespace korvante::host
