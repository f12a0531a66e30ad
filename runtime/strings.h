#pragma once
// The program's strings and how a number names one.
//
//   0 .. 1023      user slots (read as empty until written; created on first write)
//   10000 ..       literal strings, read-only
//   90000 ..       named strings
//   190000 ..      unnamed strings
// A number past the end of its range falls back to the ranges below it (reading only reaches
// literals).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jsfx {

struct LiteralString {
    const char* text;
    std::size_t length;
};

class StringTable {
public:
    static constexpr int kUserSlots = 1024;
    static constexpr std::int32_t kLiteralBase = 10000;
    static constexpr std::int32_t kNamedBase = 90000;
    static constexpr std::int32_t kUnnamedBase = 190000;

    StringTable(std::span<const LiteralString> literals, std::span<const char* const> namedNames,
                int unnamedCount);

    // The string that x names for reading, or null when it names none.
    const std::string* read(double x) const noexcept;
    // The string that x names for writing (a user slot is created here), or null when none.
    std::string* write(double x);

    // Number of the named string called `name`, or -1.
    double namedNumber(std::string_view name) const noexcept;

    std::size_t literalCount() const noexcept { return literals_.size(); }
    std::size_t namedCount() const noexcept { return named_.size(); }

private:
    // x + 0.5 truncated to int32; NaN gives 0; values too large for an int32 give its maximum.
    static std::int64_t number(double x) noexcept;
    const std::string* resolve(std::int64_t k, bool literalsAllowed) const noexcept;

    std::vector<std::string> literals_;
    std::vector<std::string> namedNames_;
    std::vector<std::string> named_;
    std::vector<std::string> unnamed_;
    std::array<std::unique_ptr<std::string>, kUserSlots> user_{};
};

}  // namespace jsfx
