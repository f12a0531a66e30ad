#pragma once
// One slider as a host parameter: the conversions between normalised values, slider values and
// display texts that processor and controller share, so that both sides always agree.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/program.h"

namespace jsfx::vst3 {

class SliderParam {
public:
    explicit SliderParam(const SliderDescriptor& descriptor);

    const SliderDescriptor& descriptor() const noexcept { return *descriptor_; }
    int index() const noexcept { return descriptor_->index; }
    bool logarithmic() const noexcept { return logarithmic_; }
    int stepCount() const noexcept { return stepCount_; }
    const std::vector<std::string>& itemNames() const noexcept { return itemNames_; }

    double toNormalized(double x) const noexcept;
    double toPlain(double v) const noexcept;
    std::string formatValue(double x) const;
    std::optional<double> parseValue(std::string_view text) const;

private:
    const SliderDescriptor* descriptor_;
    bool logarithmic_ = false;
    int stepCount_ = 0;
    std::vector<std::string> itemNames_;
};

std::vector<SliderParam> buildSliderParams(const ProgramDescriptor& descriptor);

// The entry whose slider index equals `id`, or null.
const SliderParam* findSliderParam(const std::vector<SliderParam>& params, int id) noexcept;

// Rounds halves away from zero (std::round), named for what the conversions mean.
inline double roundHalfAway(double x) noexcept { return std::round(x); }

}  // namespace jsfx::vst3
