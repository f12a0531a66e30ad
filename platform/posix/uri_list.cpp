#include "platform/posix/uri_list.h"

#include <optional>

namespace platform {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

int hexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes `text` stands for; nothing when an escape is malformed or would put a NUL or a '/'
// into a file name.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const char c = static_cast<char>(high * 16 + low);
        if (c == '\0' || c == '/') return std::nullopt;
        out += c;
        i += 2;
    }
    return out;
}

std::optional<std::string> localPathOf(std::string_view uri, std::string_view hostName) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() || !equalIgnoringCase(uri.substr(0, kScheme.size()), kScheme)) return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalIgnoringCase(host, "localhost") && !(!hostName.empty() && equalIgnoringCase(host, hostName)))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // A fragment has no meaning for a file; a '#' in a file name comes escaped.
    if (rest.empty() || rest.front() != '/' || rest.find('#') != std::string_view::npos) return std::nullopt;
    return percentDecoded(rest);
}

}  // namespace

std::vector<std::string> localPathsFromUriList(std::string_view list, std::string_view hostName) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        // Some sources end the list with NUL or pad lines; spaces inside a URI are always escaped.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        if (std::optional<std::string> path = localPathOf(line, hostName)) paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace platform
