#include "shell/slider_param.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace jsfx::vst3 {

namespace {

double clampUnit(double v) noexcept { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A leading decimal number as strtod reads it (blanks, sign, exponent; trailing text ignored), but
// independent of the process locale, which a host may have changed.
std::optional<double> leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) v = HUGE_VAL;  // strtod saturates
    else if (ec != std::errc()) return std::nullopt;
    (void)end;
    return negative ? -v : v;
}

}  // namespace

SliderParam::SliderParam(const SliderDescriptor& d) : descriptor_(&d) {
    logarithmic_ = d.shape && std::string_view(d.shape).substr(0, 3) == "log" && d.minimum > 0.0 &&
                   d.minimum < d.maximum;
    if (d.items) {
        std::string_view all(d.items);
        for (std::size_t start = 0;;) {
            const std::size_t tab = all.find('\t', start);
            itemNames_.emplace_back(all.substr(start, tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
    }
    if (d.step >= 1.0 && d.maximum - d.minimum > 0.0) {
        const double steps = (d.maximum - d.minimum) / d.step;
        if (std::fabs(steps - roundHalfAway(steps)) < 1e-6 && steps <= 100000.0)
            stepCount_ = static_cast<int>(roundHalfAway(steps));
    }
}

double SliderParam::toNormalized(double x) const noexcept {
    const auto& d = *descriptor_;
    if (d.minimum >= d.maximum) return 0.0;
    const double v = logarithmic_ ? std::log(std::max(x, d.minimum) / d.minimum) / std::log(d.maximum / d.minimum)
                                  : (x - d.minimum) / (d.maximum - d.minimum);
    return clampUnit(v);
}

double SliderParam::toPlain(double v) const noexcept {
    const auto& d = *descriptor_;
    if (d.minimum >= d.maximum) return d.minimum;
    const double t = clampUnit(v);
    if (stepCount_ > 0) return d.minimum + roundHalfAway(stepCount_ * t) * (d.maximum - d.minimum) / stepCount_;
    double x = logarithmic_ ? d.minimum * std::pow(d.maximum / d.minimum, t) : d.minimum + (d.maximum - d.minimum) * t;
    if (d.step > 0.0) {
        // Steps such as 0.1 or 0.01 are snapped through their reciprocal, which is exact.
        const double r = roundHalfAway(1.0 / d.step);
        if (r >= 1.0 && std::fabs(r * d.step - 1.0) < 1e-9) x = roundHalfAway(x * r) / r;
        else x = roundHalfAway(x / d.step) * d.step;
        x += 0.0;
    }
    return std::clamp(x, d.minimum, d.maximum);
}

std::string SliderParam::formatValue(double x) const {
    const auto& d = *descriptor_;
    if (!itemNames_.empty()) {
        const double i = roundHalfAway(x - d.minimum);
        if (i >= 0.0 && i < static_cast<double>(itemNames_.size())) return itemNames_[static_cast<std::size_t>(i)];
    }
    int decimals = 0;
    if (d.step > 0.0 && d.step < 1.0) decimals = std::min(4, static_cast<int>(std::ceil(-std::log10(d.step) - 1e-9)));
    else if (d.step <= 0.0) decimals = 2;
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    return text;
}

std::optional<double> SliderParam::parseValue(std::string_view text) const {
    const auto& d = *descriptor_;
    for (std::size_t i = 0; i < itemNames_.size(); ++i)
        if (equalIgnoringCase(text, itemNames_[i])) return d.minimum + static_cast<double>(i);
    auto v = leadingNumber(text);
    if (!v || std::isnan(*v)) return std::nullopt;
    return std::clamp(*v, std::min(d.minimum, d.maximum), std::max(d.minimum, d.maximum));
}

std::vector<SliderParam> buildSliderParams(const ProgramDescriptor& descriptor) {
    std::vector<SliderParam> params;
    for (const auto& s : descriptor.sliderSpan()) params.emplace_back(s);
    return params;
}

const SliderParam* findSliderParam(const std::vector<SliderParam>& params, int id) noexcept {
    for (const auto& p : params)
        if (p.index() == id) return &p;
    return nullptr;
}

}  // namespace jsfx::vst3
