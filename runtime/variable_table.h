#pragma once
// The sorted name table of a compiled program's own variables.
//
// A derived program lists its named variables once as (name, member) pairs, sorted by name in byte
// order; lookup bisects it, enumerate walks it in order, resetAll zeroes every entry.
#include <algorithm>
#include <span>
#include <string_view>

#include "runtime/number.h"
#include "runtime/program.h"

namespace jsfx {

template <class Derived>
struct NamedVariable {
    const char* name;
    Var Derived::*member;
};

template <class Derived>
class VariableTable {
public:
    constexpr explicit VariableTable(std::span<const NamedVariable<Derived>> entries) : entries_(entries) {}

    // True when the names are strictly increasing in byte order (checked by the tests).
    constexpr bool sorted() const {
        for (std::size_t i = 1; i < entries_.size(); ++i)
            if (!(std::string_view(entries_[i - 1].name) < std::string_view(entries_[i].name))) return false;
        return true;
    }

    double* find(Derived& program, std::string_view name) const noexcept {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                   [](const NamedVariable<Derived>& e, std::string_view n) { return std::string_view(e.name) < n; });
        if (it == entries_.end() || std::string_view(it->name) != name) return nullptr;
        return &(program.*(it->member)).value;
    }

    int enumerate(Derived& program, Program::EnumerateCallback callback, void* user) const {
        int result = 0;
        for (const auto& e : entries_) result = callback(e.name, &(program.*(e.member)).value, user);
        return result;
    }

    void resetAll(Derived& program) const noexcept {
        for (const auto& e : entries_) (program.*(e.member)).value = 0.0;
    }

    std::size_t size() const noexcept { return entries_.size(); }

private:
    std::span<const NamedVariable<Derived>> entries_;
};

}  // namespace jsfx
