// String built-ins over the program's string table.
#include <algorithm>
#include <string>

#include "runtime/builtins.h"

namespace jsfx::builtin {

double strlen(Program& p, double s) {
    const std::string* str = p.strings.read(s);
    return str ? static_cast<double>(str->size()) : 0.0;
}

double strcpy(Program& p, double dest, double src) {
    const std::string* from = p.strings.read(src);
    if (!from) return dest;
    std::string* to = p.strings.write(dest);
    if (to && to != from) *to = *from;
    return dest;
}

double strcat(Program& p, double dest, double src) {
    const std::string* from = p.strings.read(src);
    if (!from) return dest;
    std::string* to = p.strings.write(dest);
    // append() copes with a source inside the destination, so strcat(s, s) doubles s.
    if (to && to->size() <= kStringLengthLimit) to->append(*from);
    return dest;
}

double strcpy_substr(Program& p, std::span<const double> args) {
    if (args.size() < 3) return 0.0;
    const double dest = args[0];
    const std::string* from = p.strings.read(args[1]);
    std::string* to = from ? p.strings.write(dest) : nullptr;
    if (!to) return dest;

    const auto n = static_cast<std::int64_t>(from->size());
    std::int64_t offset = builtinInt(args[2]);
    if (offset < 0) offset = std::max<std::int64_t>(n + offset, 0);
    std::int64_t count = n - offset;
    if (args.size() >= 4) {
        const std::int64_t maxlen = builtinInt(args[3]);
        count = maxlen < 0 ? count + maxlen : std::min(count, maxlen);
    }
    if (count <= 0 || offset >= n) {
        to->clear();
    } else {
        // assign() copes with the source being the destination itself.
        to->assign(*from, static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }
    return dest;
}

double str_getchar(Program& p, double s, double offset) {
    const std::string* str = p.strings.read(s);
    if (!str) return 0.0;
    const auto n = static_cast<std::int64_t>(str->size());
    std::int64_t at = builtinInt(offset);
    if (at < 0) at += n;
    if (at < 0 || at >= n) return 0.0;
    return static_cast<unsigned char>((*str)[static_cast<std::size_t>(at)]);
}

double str_getchar(Program&, double, double, double) { return 0.0; }

double str_setlen(Program& p, double s, double length) {
    std::string* str = p.strings.write(s);
    if (!str) return s;
    const auto n = std::clamp<std::int64_t>(builtinInt(length), 0, static_cast<std::int64_t>(kStringLengthLimit));
    str->resize(static_cast<std::size_t>(n), ' ');
    return s;
}

}  // namespace jsfx::builtin
