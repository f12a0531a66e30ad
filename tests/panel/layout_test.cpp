// The panel's layout table against the artwork generator's positions (resources/skin/layout.py,
// read by Python itself), so the drawn parts, the hit areas and the images cannot drift apart; and
// the table's own rules: no two controls of a face share a pixel, and the knobs' turn follows the
// slider table.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "effect/panel/layout.h"
#include "effect/program/sliders.h"

namespace korvante::test {
namespace {

using namespace layout;

// Every value the test compares, as "name value..." lines printed by layout.py's own interpreter.
constexpr const char* kDump = R"PY(
import runpy, sys
L = runpy.run_path(sys.argv[1])
def out(name, *values): print(name, *values)
for key, name in (("PITCH", "PITCH"), ("OCTAVE", "OCTAVE"), ("LOW_CUT", "LOW CUT"), ("HIGH_CUT", "HIGH CUT")):
    out(name.replace(" ", "_"), *L[key]["c"])
for name, region in L["PARTS"].items(): out("parts." + name, *region)
s = L["SLIDE"]; out("slide", s["x_free"], s["x_step"], s["y"])
for name, c in L["TOGGLES"].items(): out("toggle." + name, *c)
out("footswitch", *L["FOOTSWITCH"]["c"]); out("pressed_cap", 2 * L["FOOTSWITCH"]["pressed"])
out("tuner", *L["TUNER_WINDOW"])
for i, c in enumerate(L["SCREWS_FRONT"]): out("screw_front.%d" % i, *c)
for i, c in enumerate(L["SCREWS_BACK"]): out("screw_back.%d" % i, *c)
for name, j in L["JACKS"].items(): out("jack." + name, j[0], j[1])
out("back.MIX", *L["BACK_MIX"]["c"], *L["BACK_MIX"]["region"])
for name, v in zip(("V1", "V2", "V3", "DRY/WET"), L["BACK_VOICES"]): out("back." + name, *v["c"], *v["region"])
for name, key in (("HARMONY", "HARMONY_SWITCH"), ("SPREAD", "SPREAD_SWITCH")):
    s = L[key]; out("back." + name, s["x_off"], s["x_on"], s["y"], *s["region"])
for name, c in zip(("KEY BUTTON", "SCALE BUTTON"), L["BACK_BUTTONS"]): out("back." + name.replace(" ", "_"), *c)
out("lock", *L["LOCK_LED"]); out("back_display", *L["BACK_DISPLAY"])
out("parts_size", *L["PARTS_SIZE"]); out("back_parts_size", *L["BACK_PARTS_SIZE"])
)PY";

std::map<std::string, std::vector<double>> readArtworkLayout() {
    const std::string script = std::string(::testing::TempDir()) + "/dump_layout.py";
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs(kDump, f);
        std::fclose(f);
    }
    std::map<std::string, std::vector<double>> values;
    FILE* pipe = popen(("python3 " + script + " '" KORVANTE_SKIN_LAYOUT "'").c_str(), "r");
    if (!pipe) return values;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        double v;
        while (in >> v) values[name].push_back(v);
    }
    pclose(pipe);
    return values;
}

std::vector<double> point(Point p) { return {p.x, p.y}; }
std::vector<double> region(Region r) { return {r.x, r.y, r.w, r.h}; }
std::vector<double> concat(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PanelLayout, MatchesTheArtworkGenerator) {
#ifdef _WIN32
    GTEST_SKIP() << "the artwork generator's Python runs with the Linux build";
#endif
    auto art = readArtworkLayout();
    ASSERT_FALSE(art.empty()) << "python3 could not read " KORVANTE_SKIN_LAYOUT;

    for (const Front row : {Front::pitch, Front::octave, Front::lowCut, Front::highCut}) {
        const Control& k = control(row);
        std::string name = k.name;
        for (char& c : name) c = c == ' ' ? '_' : c;
        EXPECT_EQ(point(k.centre), art[name]) << name;
    }
    EXPECT_EQ(region(control(Front::pitch).sprite), art["parts.pitch_mul"]);
    EXPECT_EQ(region(control(Front::octave).sprite), art["parts.octave_mul"]);
    EXPECT_EQ(region(control(Front::lowCut).sprite), art["parts.low_mul"]);
    EXPECT_EQ(region(control(Front::highCut).sprite), art["parts.high_mul"]);

    const Control& slide = control(Front::stepFree);
    EXPECT_EQ((std::vector<double>{slide.centre.x, slide.centreOn.x, slide.centre.y}), art["slide"]);
    EXPECT_EQ(region(slide.sprite), art["parts.lever"]);
    EXPECT_EQ(point(control(Front::tuneOct).centre), art["toggle.tune_oct"]);
    EXPECT_EQ(region(control(Front::tuneOct).sprite), art["parts.tune_up"]);
    EXPECT_EQ(region(control(Front::tuneOct).spriteOn), art["parts.tune_down"]);
    EXPECT_EQ(point(control(Front::playMix).centre), art["toggle.play_mix"]);
    EXPECT_EQ(region(control(Front::playMix).sprite), art["parts.play_up"]);
    EXPECT_EQ(region(control(Front::playMix).spriteOn), art["parts.play_down"]);
    EXPECT_EQ(point(control(Front::footswitch).centre), art["footswitch"]);
    EXPECT_EQ(region(control(Front::footswitch).spriteOn), art["parts.on_overlay"]);
    const Shape tuner = control(Front::tuner).hover;
    EXPECT_EQ((std::vector<double>{tuner.a, tuner.b, tuner.c, tuner.d}), art["tuner"]);

    // The jacks' click areas are centred on the jacks; the screws are where the artwork has them.
    const auto targets = openTargets();
    for (int i = 0; i < 2; ++i) {
        const Shape& jack = targets[i];
        EXPECT_EQ((std::vector<double>{jack.a + jack.c / 2, jack.b + jack.d / 2}), art[i == 0 ? "jack.in" : "jack.out"]);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((std::vector<double>{targets[3 + i].a, targets[3 + i].b}), art["screw_front." + std::to_string(i)]);
        EXPECT_EQ((std::vector<double>{backScrews()[i].a, backScrews()[i].b}), art["screw_back." + std::to_string(i)]);
    }

    for (const Back row : {Back::mix, Back::voice1, Back::voice2, Back::voice3, Back::dryWet}) {
        const Control& k = control(row);
        EXPECT_EQ(concat(point(k.centre), region(k.sprite)), art[std::string("back.") + k.name]) << k.name;
    }
    for (const Back row : {Back::harmony, Back::spread}) {
        const Control& sw = control(row);
        EXPECT_EQ(concat({sw.centre.x, sw.centreOn.x, sw.centre.y}, region(sw.sprite)), art[std::string("back.") + sw.name]);
        EXPECT_EQ(region(sw.spriteOn), region(sw.sprite)) << "one picture, two places";
    }
    EXPECT_EQ(point(control(Back::keyButton).centre), art["back.KEY_BUTTON"]);
    EXPECT_EQ(point(control(Back::scaleButton).centre), art["back.SCALE_BUTTON"]);
    EXPECT_EQ(point(kLockLight), art["lock"]);

    // The display's KEY and SCALE areas lie inside its window.
    const std::vector<double> window = art["back_display"];
    ASSERT_EQ(window.size(), 4u);
    for (const Back row : {Back::keyDisplay, Back::scaleDisplay}) {
        const Shape& s = control(row).hit;
        EXPECT_GE(s.a, window[0]);
        EXPECT_GE(s.b, window[1]);
        EXPECT_LE(s.a + s.c, window[0] + window[2]);
        EXPECT_LE(s.b + s.d, window[1] + window[3]);
    }

    // Every sprite lies inside its sheet (the additive knob layers 200 pixels above the multiply ones).
    const auto inside = [](const Region& r, const std::vector<double>& size) {
        return size.size() == 2 && r.x >= 0 && r.y >= 0 && r.x + r.w <= size[0] && r.y + r.h <= size[1];
    };
    for (const Control& c : front())
        for (const Region& r : {c.sprite, c.spriteOn}) EXPECT_TRUE(inside(r, art["parts_size"])) << c.name;
    for (const Control& c : back())
        for (const Region& r : {c.sprite, c.spriteOn}) EXPECT_TRUE(inside(r, art["back_parts_size"])) << c.name;
}

// Presses try the controls in table order; with no overlaps the order cannot change what a press hits.
TEST(PanelLayout, NoTwoControlsOfAFaceShareAPoint) {
    for (const auto face : {front(), back()}) {
        for (double y = 100; y < 720; y += 0.5) {
            for (double x = 40; x < 480; x += 0.5) {
                const Control* first = nullptr;
                for (const Control& c : face) {
                    if (c.role == Role::display || c.role == Role::indicator || !c.hit.contains(x, y)) continue;
                    EXPECT_EQ(first, nullptr) << first->name << " and " << c.name << " at " << x << ", " << y;
                    first = &c;
                }
            }
        }
    }
}

TEST(PanelLayout, KnobsTurnOverTheirSlidersRange) {
    struct Case {
        const char* knob;
        double value, degrees;
    } const cases[] = {
        {"PITCH", -15, -140}, {"PITCH", 15, 140},     {"PITCH", 0, 0},      {"OCTAVE", 100, 140},
        {"LOW CUT", 20, -140}, {"LOW CUT", 500, 140}, {"HIGH CUT", 1500, -140}, {"MIX", 100, 135},
        {"MIX", 0, -135},     {"V1", 12, 135},        {"V2", -4, -45},      {"DRY/WET", 50, 0},
    };
    for (const auto& c : cases) {
        const Control* k = find(c.knob);
        ASSERT_NE(k, nullptr) << c.knob;
        EXPECT_NEAR(knobAngle(*k, c.value), c.degrees, 1e-9) << c.knob << " at " << c.value;
    }
    for (const Front row : {Front::pitch, Front::octave, Front::lowCut}) EXPECT_EQ(find(control(row).name), &control(row));
    EXPECT_EQ(find("V3"), &control(Back::voice3));
    EXPECT_EQ(find("nothing"), nullptr);
}

}  // namespace
}  // namespace korvante::test
