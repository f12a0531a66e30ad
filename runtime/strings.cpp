#include "runtime/strings.h"

#include <cmath>
#include <limits>

namespace jsfx {

StringTable::StringTable(std::span<const LiteralString> literals, std::span<const char* const> namedNames,
                         int unnamedCount) {
    literals_.reserve(literals.size());
    for (const auto& l : literals) literals_.emplace_back(l.text, l.length);
    for (const char* n : namedNames) namedNames_.emplace_back(n);
    named_.resize(namedNames_.size());
    unnamed_.resize(static_cast<std::size_t>(unnamedCount > 0 ? unnamedCount : 0));
}

std::int64_t StringTable::number(double x) noexcept {
    const double v = x + 0.5;
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

const std::string* StringTable::resolve(std::int64_t k, bool literalsAllowed) const noexcept {
    if (k >= 0 && k < kUserSlots) {
        static const std::string empty;
        const auto& slot = user_[static_cast<std::size_t>(k)];
        return slot ? slot.get() : &empty;
    }
    auto pick = [](const std::vector<std::string>& v, std::int64_t i) -> const std::string* {
        return i >= 0 && i < static_cast<std::int64_t>(v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
    };
    const std::string* s = nullptr;
    if (k >= kUnnamedBase) s = pick(unnamed_, k - kUnnamedBase);
    if (!s && k >= kNamedBase) s = pick(named_, k - kNamedBase);
    if (!s && literalsAllowed && k >= kLiteralBase) s = pick(literals_, k - kLiteralBase);
    return s;
}

const std::string* StringTable::read(double x) const noexcept { return resolve(number(x), true); }

std::string* StringTable::write(double x) {
    const std::int64_t k = number(x);
    if (k >= 0 && k < kUserSlots) {
        auto& slot = user_[static_cast<std::size_t>(k)];
        if (!slot) slot = std::make_unique<std::string>();
        return slot.get();
    }
    return const_cast<std::string*>(resolve(k, false));
}

double StringTable::namedNumber(std::string_view name) const noexcept {
    for (std::size_t i = 0; i < namedNames_.size(); ++i)
        if (namedNames_[i] == name) return static_cast<double>(kNamedBase + static_cast<std::int64_t>(i));
    return -1.0;
}

}  // namespace jsfx
