// The pop-up menu: panels laid out, cascaded and drawn at content scale 1 and 2 (golden frames), the
// pointer and the keys choosing items by their numbers, and the popup loop against a scripted layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "gfx/view/menu_popup.h"
#include "gfx/view/menu_session.h"
#include "golden.h"

namespace jsfx::view {
namespace {

// Entries: A, Sub (B 2, C 3), D 4, a separator, Checked 5, Disabled 6.
constexpr const char* kProbeMenu = "A|>Sub|B|<C|D||!Checked|#Disabled";
constexpr const char* kPresetMenu =
    "New preset|Rename...|#Delete|>Recent|Clean|!Crunch|Lead with a long name|<Ambient||!Snap to grid|>Zoom|50%|"
    "!100%|<200%||Quit";

struct Point {
    int x, y;
};

Point centreOf(const MenuSession& s, std::size_t panel, int entry) {
    const MenuPanel& p = s.panels().at(panel);
    const MenuRow& r = p.layout.rows.at(static_cast<std::size_t>(entry));
    return {p.x + p.layout.width / 2, p.y + r.top + r.height / 2};
}

// The screen as the layer shows it: a plain desktop with every open panel in its place.
void screenShot(MenuSession& s, const MenuArea& screen, pixel::Bitmap& shot) {
    EXPECT_TRUE(shot.resize(screen.width, screen.height));
    const pixel::Surface desk = shot.surface();
    for (int y = 0; y < desk.height; ++y) std::fill_n(desk.row(y), desk.width, 0xff7a8290);
    pixel::Bitmap panel;
    for (std::size_t i = 0; i < s.panels().size(); ++i) {
        s.paint(i, panel);
        const MenuPanel& p = s.panels()[i];
        const pixel::Surface to = desk.sub(p.x - screen.x, p.y - screen.y, panel.width(), panel.height());
        for (int y = 0; y < to.height; ++y) std::copy_n(panel.surface().row(y), to.width, to.row(y));
    }
}

TEST(MenuPopup, CascadesBesideItsTitleAtScaleOneAndTwo) {
    const Menu menu = parseMenuText(kPresetMenu);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const MenuArea screen{0, 0, 400 * scale, 240 * scale};
        MenuSession s(menu, 10 * scale, 10 * scale, screen, scale);
        s.pointerMoved(centreOf(s, 0, 3).x, centreOf(s, 0, 3).y);  // over Recent
        ASSERT_EQ(s.panels().size(), 2u);
        s.pointerMoved(centreOf(s, 1, 2).x, centreOf(s, 1, 2).y);  // over the long name
        const MenuPanel& root = s.panels()[0];
        const MenuPanel& sub = s.panels()[1];
        const int border = s.metrics().border;
        EXPECT_EQ(sub.x, root.x + root.layout.width - border);
        EXPECT_EQ(sub.y + sub.layout.rows[0].top, root.y + root.layout.rows[3].top);
        EXPECT_EQ(root.hover, 3);  // the title stays lit while its submenu is open
        EXPECT_EQ(root.layout.rows[4].top, scale * (5 + 4 * 22));
        pixel::Bitmap shot;
        screenShot(s, screen, shot);
        EXPECT_TRUE(test::matchesGolden(shot, scale == 2 ? "menu_cascade_2x" : "menu_cascade"));
    }
}

TEST(MenuPopup, StaysOnTheScreenAndFlipsSubmenusLeftAtItsEdge) {
    const Menu menu = parseMenuText(kPresetMenu);
    const MenuArea screen{0, 0, 400, 240};
    MenuSession s(menu, 390, 230, screen, 1);  // the bottom-right corner: pushed up and left
    const MenuPanel& root = s.panels()[0];
    EXPECT_EQ(root.x + root.layout.width, 400);
    EXPECT_EQ(root.y + root.layout.height, 240);
    s.pointerMoved(centreOf(s, 0, 6).x, centreOf(s, 0, 6).y);  // over Zoom, low on the screen
    ASSERT_EQ(s.panels().size(), 2u);
    const MenuPanel& sub = s.panels()[1];
    EXPECT_EQ(sub.x + sub.layout.width - s.metrics().border, s.panels()[0].x);
    EXPECT_EQ(sub.y + sub.layout.height, 240);
    pixel::Bitmap shot;
    screenShot(s, screen, shot);
    EXPECT_TRUE(test::matchesGolden(shot, "menu_flipped"));

    // A screen narrower than both panels: the submenu keeps to the left edge.
    MenuSession narrow(menu, 0, 0, {0, 0, 200, 400}, 1);
    narrow.pointerMoved(centreOf(narrow, 0, 3).x, centreOf(narrow, 0, 3).y);
    ASSERT_EQ(narrow.panels().size(), 2u);
    EXPECT_GE(narrow.panels()[1].x, 0);

    // A menu taller than the screen is cut at the screen's bottom; the keys stay among the rows shown.
    std::string items;
    for (int i = 1; i <= 1000; ++i) items += "item " + std::to_string(i) + "|";
    const Menu tall = parseMenuText(items);
    MenuSession t(tall, 0, 100, screen, 1);
    EXPECT_GE(t.panels()[0].y, 0);
    EXPECT_LE(t.panels()[0].y + t.panels()[0].layout.height, 240);
    t.keyPressed(Key::up);
    t.keyPressed(Key::enter);
    EXPECT_EQ(t.result(), static_cast<int>(t.panels()[0].layout.rows.size()));
}

// What the user does, step by step; pointer steps name a panel and an entry of it, or -1 for a
// point off every panel.
struct Step {
    enum Kind { move, press, release, key } kind;
    int panel = 0;
    int entry = 0;
    Key k = Key::other;
};
Step move(int panel, int entry) { return {Step::move, panel, entry}; }
Step press(int panel, int entry) { return {Step::press, panel, entry}; }
Step release(int panel, int entry) { return {Step::release, panel, entry}; }
Step key(Key k) { return {Step::key, 0, 0, k}; }

int play(const char* text, const std::vector<Step>& steps) {
    const Menu menu = parseMenuText(text);
    MenuSession s(menu, 20, 20, {0, 0, 800, 600}, 1);
    for (const Step& step : steps) {
        const Point at = step.panel < 0 ? Point{790, 590} : centreOf(s, static_cast<std::size_t>(step.panel), step.entry);
        switch (step.kind) {
        case Step::move: s.pointerMoved(at.x, at.y); break;
        case Step::press: s.pressed(at.x, at.y); break;
        case Step::release: s.released(at.x, at.y); break;
        case Step::key: s.keyPressed(step.k); break;
        }
    }
    return s.isOpen() ? -1 : s.result();
}

TEST(MenuPopup, PointerAndKeysChooseByTheMenuNumbers) {
    struct Case {
        const char* what;
        const char* menu;
        std::vector<Step> steps;
        int result;  // -1: still open
    };
    const std::vector<Case> cases = {
        {"hover the title, release on C", kProbeMenu, {move(0, 1), move(1, 1), release(1, 1)}, 3},
        {"the opening press's release chooses nothing", kProbeMenu, {release(0, 2)}, -1},
        {"a press off the menu closes it", kProbeMenu, {move(0, 1), move(1, 1), press(-1, 0)}, 0},
        {"a release off the menu after moving closes it", kProbeMenu, {move(0, 0), release(-1, 0)}, 0},
        {"disabled items, separators and titles are not chosen", kProbeMenu,
         {move(0, 5), release(0, 5), release(0, 3), release(0, 1), release(1, 0)}, 2},
        {"moving to another item closes the submenu", kProbeMenu, {move(0, 1), move(0, 2), release(0, 2)}, 4},
        {"down twice, right, down, enter", kProbeMenu,
         {key(Key::down), key(Key::down), key(Key::right), key(Key::down), key(Key::enter)}, 3},
        {"up wraps to the last enabled item", kProbeMenu, {key(Key::up), key(Key::enter)}, 5},
        {"down wraps past the disabled item", kProbeMenu,
         {key(Key::down), key(Key::down), key(Key::down), key(Key::down), key(Key::down), key(Key::enter)}, 1},
        {"enter opens, escape closes the submenu only", kProbeMenu,
         {key(Key::down), key(Key::down), key(Key::enter), key(Key::escape), key(Key::down), key(Key::enter)}, 4},
        {"left leaves the submenu", kProbeMenu,
         {move(0, 1), key(Key::right), key(Key::left), key(Key::up), key(Key::enter)}, 1},
        {"escape at the top closes with nothing", kProbeMenu, {key(Key::left), key(Key::enter), key(Key::escape)}, 0},
        {"nested submenus number on", "!On|#Off|>X|>Y|deep|<|<|end",
         {move(0, 2), move(1, 0), move(2, 0), release(2, 0)}, 3},
        {"an empty submenu cannot be opened", ">Empty|<|X", {move(0, 0), key(Key::right), key(Key::down), key(Key::enter)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(play(c.menu, c.steps), c.result);
    }
}

// A popup layer that records what it is asked to show and plays a script of events.
class ScriptedLayer final : public platform::PopupLayer {
public:
    platform::ScreenRect screen() const override { return {0, 0, 800, 600}; }
    void show(int index, platform::ScreenRect where, const std::uint32_t* pixels, int) override {
        log += "show " + std::to_string(index) + " ";
        if (index == 0) firstPixel = pixels[0];
        sizes.push_back({where.width, where.height});
    }
    void hideFrom(int index) override { log += "hide " + std::to_string(index) + " "; }
    platform::WindowEvent nextEvent() override {
        if (script.empty()) return key(platform::WindowKey::escape);
        const platform::WindowEvent e = script.front();
        script.pop_front();
        return e;
    }
    static platform::WindowEvent pointer(platform::WindowEvent::Type type, Point at) {
        platform::WindowEvent e{type};
        e.x = at.x;
        e.y = at.y;
        e.button = 1;
        return e;
    }
    static platform::WindowEvent key(platform::WindowKey k) {
        platform::WindowEvent e{platform::WindowEvent::Type::keyPress};
        e.key = k;
        return e;
    }

    std::deque<platform::WindowEvent> script;
    std::string log;
    std::vector<Point> sizes;
    std::uint32_t firstPixel = 0;
};

TEST(MenuPopup, TheLoopShowsEachChangedPanelAndHidesClosedOnes) {
    using Type = platform::WindowEvent::Type;
    const Menu menu = parseMenuText(kProbeMenu);
    // The same layout the loop makes, to aim the pointer.
    MenuSession aim(menu, 30, 40, {0, 0, 800, 600}, 2);
    aim.pointerMoved(centreOf(aim, 0, 1).x, centreOf(aim, 0, 1).y);
    ScriptedLayer layer;
    layer.script = {ScriptedLayer::pointer(Type::motion, centreOf(aim, 0, 1)),   // Sub opens
                    ScriptedLayer::pointer(Type::motion, centreOf(aim, 0, 2)),   // D: Sub closes
                    ScriptedLayer::pointer(Type::motion, centreOf(aim, 0, 1)),   // Sub again
                    ScriptedLayer::pointer(Type::motion, centreOf(aim, 1, 1)),   // C
                    ScriptedLayer::pointer(Type::buttonRelease, centreOf(aim, 1, 1))};
    EXPECT_EQ(runPopupMenu(layer, menu, 30, 40, 2), 3);
    EXPECT_EQ(layer.log, "show 0 show 0 show 1 show 0 hide 1 show 0 show 1 show 1 ");
    ASSERT_FALSE(layer.sizes.empty());
    EXPECT_EQ(layer.sizes[0].x, aim.panels()[0].layout.width);
    EXPECT_EQ(layer.sizes[0].y, aim.panels()[0].layout.height);
    EXPECT_EQ(layer.firstPixel, 0xff4a4d55u);  // the border's colour, not an empty bitmap

    ScriptedLayer escape;  // no script: escape at once
    EXPECT_EQ(runPopupMenu(escape, menu, 0, 0, 1), 0);
}

}  // namespace
}  // namespace jsfx::view
