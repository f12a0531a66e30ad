#include "host/preset_choice.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "effect/panel/factory_presets.h"
#include "platform/paths.h"

namespace korvante::host {

namespace fs = std::filesystem;

namespace {

// Sliders 9 to 17 when a user preset carries no extended values.
constexpr double kExtendedDefaults[9] = {100, 0, 4, 0, 4, 7, 0, -6, 1};
// Slider ranges, for values read from a file.
constexpr double kMinimum[19] = {0, -15, 0, 0, -100, 0, 0, 20, 1500, 0, 0, 0, 0, -12, -12, -12, -24, 0, 0};
constexpr double kMaximum[19] = {0, 15, 1, 1, 100, 3, 1, 500, 20000, 100, 1, 11, 7, 12, 12, 12, 6, 1, 100};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string assignment(int slider, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%d=%.17g", slider, value);
    return text;
}

// A file of the preset store: "OSTLPRE1", a uint32 count, that many doubles.
std::optional<std::vector<double>> readPresetValues(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[12];
    if (!in.read(header, sizeof header) || std::string_view(header, 8) != "OSTLPRE1") return std::nullopt;
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(header[8 + i]);
    std::vector<double> values;
    for (std::uint32_t k = 0; k < std::min<std::uint32_t>(n, 86); ++k) {
        unsigned char b[8];
        if (!in.read(reinterpret_cast<char*>(b), 8)) break;
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
        values.push_back(std::bit_cast<double>(bits));
    }
    if (values.empty()) return std::nullopt;
    values.resize(86, 0.0);
    return values;
}

double inRange(int slider, double v) {
    if (!(v == v)) return kMinimum[slider];
    return std::clamp(v, kMinimum[slider], kMaximum[slider]);
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::string word;
    for (char c : s + ' ') {
        if (c != ' ') word += c;
        else if (!word.empty()) out.push_back(std::exchange(word, {}));
    }
    return out;
}

// How many words of the query the candidate has: the same, begun, or one edit off (three letters or
// more).
int wordsMatched(const std::vector<std::string>& query, const std::vector<std::string>& candidate) {
    int matched = 0;
    for (const auto& q : query) {
        for (const auto& c : candidate) {
            if (c.starts_with(q) || (q.size() >= 3 && editDistance(q, c) <= 1)) {
                ++matched;
                break;
            }
        }
    }
    return matched;
}

}  // namespace

std::vector<NamedPreset> factoryPresetList() {
    std::vector<NamedPreset> list;
    for (int k = 0; k < kFactoryPresetCount; ++k) {
        const FactoryPreset& f = factoryPresets()[static_cast<std::size_t>(k)];
        const double values[19] = {0,     f.pitch, f.step,   f.mode, f.octave, f.engine, 0,        f.lowCut,
                                   f.highCut, f.mix, f.harmony, f.key, f.scale, f.voice1, f.voice2, f.voice3,
                                   f.level, f.spread, 50};
        NamedPreset p{std::string(f.name), k, {}};
        for (int n = 1; n <= 18; ++n)
            if (n != 6) p.assignments.push_back(assignment(n, values[n]));
        list.push_back(std::move(p));
    }
    return list;
}

fs::path userPresetFolder() {
    fs::path dir;
    if (auto v = platform::environment("OSTREL_PRESETS_DIR")) dir = platform::pathFromUtf8(*v);
    else if (auto base = platform::applicationDataFolder(); !base.empty()) dir = base / "Ostrel Audio" / "Presets";
    return dir.empty() ? dir : dir / "KORVANTE";
}

std::vector<NamedPreset> userPresetList() {
    std::map<int, NamedPreset> bySlot;
    const fs::path folder = userPresetFolder();
    if (folder.empty()) return {};
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::regular) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = platform::utf8FromPath(file.filename());
        if (name.size() < 4 + 9 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
            !std::isdigit(static_cast<unsigned char>(name[1])) || name[2] != ' ' || !name.ends_with(".ospreset"))
            continue;
        const int slot = (name[0] - '0') * 10 + (name[1] - '0');
        if (slot < 1 || slot > 98 || bySlot.count(slot)) continue;
        const auto values = readPresetValues(file);
        if (!values || !((*values)[0] > 0)) continue;
        const std::vector<double>& v = *values;
        NamedPreset p{{}, slot, {}};
        for (int j = 12; j < 12 + 63 && v[static_cast<std::size_t>(j)] >= 1 && v[static_cast<std::size_t>(j)] < 256; ++j)
            p.name += static_cast<char>(static_cast<int>(v[static_cast<std::size_t>(j)]));
        if (p.name.empty()) p.name = "User " + std::to_string(slot);
        for (int n = 1; n <= 8; ++n)
            if (n != 6) p.assignments.push_back(assignment(n, inRange(n, v[static_cast<std::size_t>(n)])));
        const bool extended = v[76] > 0;
        for (int n = 9; n <= 17; ++n)
            p.assignments.push_back(
                assignment(n, extended ? inRange(n, v[static_cast<std::size_t>(76 + n - 8)]) : kExtendedDefaults[n - 9]));
        p.assignments.push_back(assignment(18, inRange(18, v[9] + 50)));
        bySlot.emplace(slot, std::move(p));
    }
    std::vector<NamedPreset> list;
    for (auto& [slot, p] : bySlot) list.push_back(std::move(p));
    return list;
}

std::optional<NamedPreset> findPreset(const std::string& name, std::string& error) {
    std::vector<NamedPreset> all = factoryPresetList();
    for (auto& p : userPresetList()) all.push_back(std::move(p));
    std::vector<std::string> names;
    for (const auto& p : all) {
        if (lower(p.name) == lower(name)) return p;
        names.push_back(p.name);
    }
    const std::vector<std::string> near = closestNames(name, names, 3);
    error = "no preset named '" + name + "'";
    for (std::size_t i = 0; i < near.size(); ++i) error += (i == 0 ? "; closest: '" : ", '") + near[i] + "'";
    error += " (korvante presets lists them all)";
    return std::nullopt;
}

std::vector<std::string> closestNames(const std::string& name, const std::vector<std::string>& candidates,
                                      std::size_t count) {
    const std::string wanted = lower(name);
    const std::vector<std::string> wantedWords = words(wanted);
    struct Rank {
        int contains, matched;
        std::size_t distance;
        auto operator<=>(const Rank&) const = default;
    };
    std::vector<std::pair<Rank, std::string>> ranked;
    for (const auto& c : candidates) {
        const std::string l = lower(c);
        const bool contains = !wanted.empty() && l.find(wanted) != std::string::npos;
        ranked.push_back({{contains ? 0 : 1, -wordsMatched(wantedWords, words(l)), editDistance(wanted, l)}, c});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(ranked[i].second);
    return out;
}

}  // namespace korvante::host
