#pragma once
// Sorted name tables of a compiled program's own variables, and their merge.
//
// A derived program lists its named variables as (name, member) pairs, sorted by name in byte
// order, one table per object that holds them. A table bound to its object finds a name by
// bisection, walks its entries in order and zeroes them. A TableSet does the same over any number of
// bound tables: lookup asks each table, enumeration is a k-way merge that walks the union in byte
// order. Fields of a record that exists more than once (a channel) are declared once without a
// prefix; prefixedEntries<Prefix, Fields> makes the table of one instance ("left." + field).
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "runtime/number.h"
#include "runtime/program.h"
#include "runtime/shared_variable.h"

namespace jsfx {

// A member of Object that is a program variable: a plain Var, or a SharedVar that another thread
// reads (its slot is reached through SharedVar::address).
template <class Object>
class MemberVariable {
public:
    constexpr MemberVariable() noexcept = default;
    constexpr MemberVariable(Var Object::*plain) noexcept : plain_(plain) {}
    constexpr MemberVariable(SharedVar Object::*shared) noexcept : shared_(shared) {}

    double* in(Object& object) const noexcept {
        return plain_ ? &(object.*plain_).value : (object.*shared_).address();
    }

private:
    Var Object::*plain_ = nullptr;
    SharedVar Object::*shared_ = nullptr;
};

template <class Object>
struct NamedVariable {
    const char* name;
    MemberVariable<Object> member;
};

// Zeroes a variable that another thread may be reading.
inline void resetVariable(double* slot) noexcept { std::atomic_ref<double>(*slot).store(0.0, std::memory_order_relaxed); }

template <class Object>
class VariableTable {
public:
    constexpr explicit VariableTable(std::span<const NamedVariable<Object>> entries) : entries_(entries) {}

    // True when the names are strictly increasing in byte order.
    constexpr bool sorted() const {
        for (std::size_t i = 1; i < entries_.size(); ++i)
            if (!(std::string_view(entries_[i - 1].name) < std::string_view(entries_[i].name))) return false;
        return true;
    }

    double* find(Object& object, std::string_view name) const noexcept {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                   [](const NamedVariable<Object>& e, std::string_view n) { return std::string_view(e.name) < n; });
        if (it == entries_.end() || std::string_view(it->name) != name) return nullptr;
        return it->member.in(object);
    }

    int enumerate(Object& object, Program::EnumerateCallback callback, void* user) const {
        int result = 0;
        for (const auto& e : entries_) result = callback(e.name, e.member.in(object), user);
        return result;
    }

    void resetAll(Object& object) const noexcept {
        for (const auto& e : entries_) resetVariable(e.member.in(object));
    }

    constexpr std::size_t size() const noexcept { return entries_.size(); }
    constexpr std::span<const NamedVariable<Object>> entries() const noexcept { return entries_; }

private:
    std::span<const NamedVariable<Object>> entries_;
};

// One table bound to the object whose variables it names; the object's type is erased so that tables
// of different objects sit side by side in a TableSet.
class BoundTable {
public:
    template <class Object>
    BoundTable(const VariableTable<Object>& table, Object& object) noexcept
        : entries_(table.entries().data()), size_(table.size()), object_(&object), name_(&nameOf<Object>),
          address_(&addressOf<Object>) {}

    std::size_t size() const noexcept { return size_; }
    const char* name(std::size_t i) const noexcept { return name_(entries_, i); }
    double* address(std::size_t i) const noexcept { return address_(entries_, i, object_); }

    // The entry named `name`, or size() when there is none.
    std::size_t indexOf(std::string_view name) const noexcept {
        std::size_t low = 0, high = size_;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (std::string_view(this->name(middle)) < name) low = middle + 1;
            else high = middle;
        }
        return low < size_ && std::string_view(this->name(low)) == name ? low : size_;
    }

private:
    template <class Object>
    static const char* nameOf(const void* entries, std::size_t i) noexcept {
        return static_cast<const NamedVariable<Object>*>(entries)[i].name;
    }
    template <class Object>
    static double* addressOf(const void* entries, std::size_t i, void* object) noexcept {
        const NamedVariable<Object>& e = static_cast<const NamedVariable<Object>*>(entries)[i];
        return e.member.in(*static_cast<Object*>(object));
    }

    const void* entries_;
    std::size_t size_;
    void* object_;
    const char* (*name_)(const void*, std::size_t) noexcept;
    double* (*address_)(const void*, std::size_t, void*) noexcept;
};

// Any number of bound tables used as one: a name is looked up in each, and enumeration merges them
// in byte order of the names.
template <std::size_t Count>
class TableSet {
public:
    explicit TableSet(const std::array<BoundTable, Count>& tables) noexcept : tables_(tables) {}

    double* find(std::string_view name) const noexcept {
        for (const BoundTable& t : tables_) {
            const std::size_t i = t.indexOf(name);
            if (i < t.size()) return t.address(i);
        }
        return nullptr;
    }

    // Calls `visit(name, address)` for every entry of every table, in byte order of the names.
    template <class Visit>
    void forEachInOrder(Visit visit) const {
        std::array<std::size_t, Count> next{};
        for (;;) {
            std::size_t best = Count;
            std::string_view bestName;
            for (std::size_t t = 0; t < Count; ++t) {
                if (next[t] == tables_[t].size()) continue;
                const std::string_view name = tables_[t].name(next[t]);
                if (best == Count || name < bestName) {
                    best = t;
                    bestName = name;
                }
            }
            if (best == Count) return;
            visit(tables_[best].name(next[best]), tables_[best].address(next[best]));
            ++next[best];
        }
    }

    // Every variable in byte order of the names; returns what the last call of `callback` returned.
    int enumerate(Program::EnumerateCallback callback, void* user) const {
        int result = 0;
        forEachInOrder([&](const char* name, double* address) { result = callback(name, address, user); });
        return result;
    }

    void resetAll() const noexcept {
        for (const BoundTable& t : tables_)
            for (std::size_t i = 0; i < t.size(); ++i) resetVariable(t.address(i));
    }

    // True when no name appears in two tables (nor twice in one).
    bool namesUnique() const {
        bool unique = true;
        std::string_view last;
        bool first = true;
        forEachInOrder([&](const char* name, double*) {
            if (!first && last == name) unique = false;
            last = name;
            first = false;
        });
        return unique;
    }

private:
    std::array<BoundTable, Count> tables_;
};

namespace detail {

constexpr std::size_t textLength(const char* s) noexcept {
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

template <const auto& Prefix, const auto& Fields>
constexpr std::size_t prefixedTextSize() noexcept {
    std::size_t size = 0;
    for (const auto& f : Fields) size += textLength(Prefix) + textLength(f.name) + 1;
    return size;
}

// The prefixed names one after another, each ended by a zero.
template <const auto& Prefix, const auto& Fields>
inline constexpr auto prefixedText = [] {
    std::array<char, prefixedTextSize<Prefix, Fields>()> text{};
    std::size_t at = 0;
    for (const auto& f : Fields) {
        for (std::size_t i = 0; i < textLength(Prefix); ++i) text[at++] = Prefix[i];
        for (std::size_t i = 0; i < textLength(f.name); ++i) text[at++] = f.name[i];
        text[at++] = '\0';
    }
    return text;
}();

}  // namespace detail

// The entries of the constant array `Fields` (NamedVariable) with the string constant `Prefix`
// before every name; sorted when Fields is.
template <const auto& Prefix, const auto& Fields>
inline constexpr auto prefixedEntries = [] {
    using Entry = std::remove_cvref_t<decltype(Fields[0])>;
    std::array<Entry, std::size(Fields)> entries{};
    const char* at = detail::prefixedText<Prefix, Fields>.data();
    for (std::size_t i = 0; i < std::size(Fields); ++i) {
        entries[i] = {at, Fields[i].member};
        at += detail::textLength(at) + 1;
    }
    return entries;
}();

}  // namespace jsfx
