// sprintf: the language's formatting built-in.
//
// The format is parsed here and every conversion is checked before anything reaches the C library;
// snprintf only ever sees a conversion rebuilt from validated pieces, never program text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/builtins.h"

namespace jsfx::builtin {

namespace {

// Longest conversion, from '%' through its letter.
constexpr std::size_t kMaxConversionLength = 127;
// Widths and precisions are clamped to this; any output this long is cut by the buffer anyway, and
// the cut output is the same as with the larger number.
constexpr std::int64_t kMaxFieldNumber = 2 * static_cast<std::int64_t>(kFormatOutputLimit);

bool isFlag(char c) { return c == '-' || c == ' ' || c == '+'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return c != '\0' && std::strchr("diuxXeEfgGcCsS", c) != nullptr; }

// The argument truncated toward zero, saturated to int64; NaN gives 0.
std::int64_t truncatedInteger(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

// One parsed conversion: %[flag][digits][.digits]letter.
struct Conversion {
    char flag = 0;
    bool zeroPad = false;  // the width digits start with '0'
    std::int64_t width = 0;
    bool hasPrecision = false;
    std::int64_t precision = 0;
    char letter = 0;
    bool decorated = false;  // any flag, digit or '.'

    // The conversion for snprintf, rebuilt from the parsed fields. `S` becomes `s` (in C it would
    // mean a wide string).
    std::string cFormat() const {
        std::string f = "%";
        if (flag) f += flag;
        if (zeroPad) f += '0';
        if (width > 0) f += std::to_string(width);
        if (hasPrecision) f += '.' + std::to_string(precision);
        f += letter == 'S' ? 's' : letter;
        return f;
    }
};

// Parses the conversion whose '%' is at fmt[start]; returns the index after its letter, or 0 when
// the conversion is invalid.
std::size_t parseConversion(std::string_view fmt, std::size_t start, Conversion& c) {
    std::size_t i = start + 1;
    if (i < fmt.size() && isFlag(fmt[i])) {
        c.flag = fmt[i++];
        c.decorated = true;
    }
    bool dot = false;
    bool widthSeen = false;
    for (; i < fmt.size(); ++i) {
        const char ch = fmt[i];
        if (isDigit(ch)) {
            std::int64_t& number = dot ? c.precision : c.width;
            if (!dot && !widthSeen) c.zeroPad = ch == '0';
            widthSeen = widthSeen || !dot;
            number = std::min(number * 10 + (ch - '0'), kMaxFieldNumber);
            c.decorated = true;
        } else if (ch == '.') {
            if (dot) return 0;
            dot = c.hasPrecision = c.decorated = true;
        } else if (isLetter(ch)) {
            c.letter = ch;
            const std::size_t end = i + 1;
            return end - start <= kMaxConversionLength ? end : 0;
        } else {
            return 0;  // a flag out of place, or any other character
        }
    }
    return 0;  // the format ended inside the conversion
}

// The output under construction. Nothing is ever stored at or past kFormatOutputLimit.
class Output {
public:
    std::size_t size() const { return size_; }
    std::string_view text() const { return {bytes_, size_}; }

    void put(char c) {
        if (room() > 0) bytes_[size_++] = c;
    }
    void append(std::string_view s) {
        const std::size_t n = std::min(s.size(), room());
        std::memcpy(bytes_ + size_, s.data(), n);
        size_ += n;
    }
    // Appends what snprintf makes of one validated conversion and its value, cut to the room left.
    template <class T>
    void format(const std::string& conversion, T value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const int n = std::snprintf(bytes_ + size_, room() + 1, conversion.c_str(), value);
#pragma GCC diagnostic pop
        if (n > 0) size_ += std::min(static_cast<std::size_t>(n), room());
    }

private:
    // Bytes that may still be added; one byte of the array stays free for snprintf's terminator.
    std::size_t room() const { return kFormatOutputLimit - 1 - size_; }

    char bytes_[kFormatOutputLimit];
    std::size_t size_ = 0;
};

// C: an unsigned 32-bit number as up to four bytes from its highest non-zero byte down, zero bytes
// inside written as spaces.
void putCharacterCode(Output& out, double value) {
    const auto code = static_cast<std::uint32_t>(truncatedInteger(value));
    bool started = false;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<char>((code >> shift) & 0xFFu);
        started = started || byte != 0;
        if (started) out.put(byte != 0 ? byte : ' ');
    }
}

void convert(Program& p, Output& out, const Conversion& c, double value) {
    switch (c.letter) {
        case 'd': case 'i': case 'u': case 'x': case 'X':
            out.format(c.cFormat(), static_cast<int>(builtinInt(value)));
            break;
        case 'e': case 'E': case 'f': case 'g': case 'G':
            out.format(c.cFormat(), value);
            break;
        case 'c':
            out.put(static_cast<char>(truncatedInteger(value)));
            break;
        case 'C':
            putCharacterCode(out, value);
            break;
        default: {  // s, S
            const std::string* s = p.strings.read(value);  // none: the empty string
            if (c.decorated) out.format(c.cFormat(), s ? s->c_str() : "");
            else if (s) out.append(*s);
        }
    }
}

}  // namespace

double sprintf(Program& p, std::span<const double> args) {
    if (args.size() < 2) return 0.0;
    const double dest = args[0];
    const std::string* format = p.strings.read(args[1]);
    if (!format) return dest;
    const std::string_view fmt = *format;

    Output out;
    std::size_t nextArg = 2;
    for (std::size_t i = 0; i < fmt.size() && out.size() < kFormatTextLimit;) {
        if (fmt[i] != '%') {
            out.put(fmt[i++]);
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out.put('%');
            i += 2;
            continue;
        }
        Conversion c;
        const std::size_t end = parseConversion(fmt, i, c);
        if (end == 0) return dest;  // invalid: dest keeps its text
        const double value = nextArg < args.size() ? args[nextArg] : 0.0;
        ++nextArg;
        convert(p, out, c, value);
        i = end;
    }

    if (std::string* target = p.strings.write(dest)) target->assign(out.text());
    return dest;
}

}  // namespace jsfx::builtin
