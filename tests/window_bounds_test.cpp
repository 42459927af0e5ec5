// The window-bounds steps on a recording window: logical pixels, the order
// of the steps, stopping at the first failure, and numbers GTK cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "args.hpp"
#include "commands/window_bounds.hpp"

namespace zunta::commands::window {
namespace {

// Exercises read_bounds and apply_bounds against an in-memory window, so no GTK window is needed.
// A test sets the public fields, runs one of the two functions, then checks the returned bounds or
// the list of recorded calls. Getters answer from the fields, while most of the operations that
// change the window pass through record, which logs a text form of the call and then decides
// whether it fails. One string, failing, picks the operation that fails for both kinds.
class FakeWindow : public shell::Window {
public:
    // Filled in call order by record. Getters, set_icon and emit leave no entry, so a test can
    // compare the whole list without allowing for reads.
    std::vector<std::string> calls;
    double scale = 1;
    shell::PhysicalSize size{800, 600};
    shell::PhysicalPosition position{0, 0};
    bool maximized = false;
    // Getters compare this with their own method name, but the recorded operations use the short
    // name given to record, such as "min" for set_min_size. Empty matches none of them, so
    // everything succeeds.
    std::string failing;  // the operation that fails, if any

    const std::string& label() const override { return label_; }
    GtkWindow* gtk_window() const override { return nullptr; }
    WebKitWebView* web_view() const override { return nullptr; }

    Result<double> scale_factor() const override {
        if (failing == "scale_factor") return fail("no scale");
        return scale;
    }
    Result<shell::PhysicalSize> outer_size() const override {
        if (failing == "outer_size") return fail("no size");
        return size;
    }
    Result<shell::PhysicalSize> inner_size() const override { return size; }
    Result<shell::PhysicalPosition> outer_position() const override {
        if (failing == "outer_position") return fail("no position");
        return position;
    }
    Result<shell::PhysicalPosition> inner_position() const override { return position; }
    Result<bool> is_maximized() const override {
        if (failing == "is_maximized") return fail("no state");
        return maximized;
    }
    Result<bool> is_minimized() const override { return false; }
    Result<bool> is_visible() const override { return true; }
    Result<bool> is_focused() const override { return true; }
    Result<bool> is_decorated() const override { return false; }
    Result<bool> is_resizable() const override { return true; }
    Result<bool> is_fullscreen() const override { return false; }
    Result<std::string> title() const override { return std::string("t"); }

    Status set_min_size(double w, double h) override { return record("min " + num(w) + "x" + num(h), "min"); }
    Status set_size(double w, double h) override { return record("size " + num(w) + "x" + num(h), "size"); }
    Status center() override { return record("center", "center"); }
    Status maximize() override { return record("maximize", "maximize"); }
    Status unmaximize() override { return record("unmaximize", "unmaximize"); }
    Status toggle_maximize() override { return record("toggle", "toggle"); }
    Status minimize() override { return record("minimize", "minimize"); }
    Status show() override { return record("show", "show"); }
    Status hide() override { return record("hide", "hide"); }
    Status set_focus() override { return record("focus", "focus"); }
    Status start_dragging() override { return record("drag", "drag"); }
    Status close() override { return record("close", "close"); }
    Status set_icon(const std::vector<uint8_t>&, int, int) override { return ok_status(); }
    void emit(const std::string&, const Json&) override {}

private:
    // %g drops trailing zeros and keeps six significant digits: 1200.0 gives "1200", 1200.5 stays
    // "1200.5" and 100000 is still written in full. From 1000000 up it would switch to exponent
    // form.
    static std::string num(double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    Status record(std::string call, const std::string& op) {
        // Logged before the failure check, so an operation that fails still shows up as the last
        // entry.
        calls.push_back(std::move(call));
        if (failing == op) return fail(op + " failed");
        return ok_status();
    }
    std::string label_ = "main";
};

TEST(WindowBoundsTest, ReportsLogicalPixels) {
    FakeWindow w;
    // At scale 2 the physical 2400x1600 at (-100, 50) becomes 1200x800 at (-50, 25). The negative
    // x checks that a window left of the origin keeps its sign.
    w.scale = 2;
    w.size = {2400, 1600};
    w.position = {-100, 50};
    auto b = read_bounds(w);
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(b.value().width, 1200);
    EXPECT_EQ(b.value().height, 800);
    EXPECT_EQ(b.value().x, -50);
    EXPECT_EQ(b.value().y, 25);
    EXPECT_FALSE(b.value().maximized);

    // Not rounded when the scale does not divide the pixels.
    w.scale = 1.5;
    w.size = {1001, 1000};
    w.maximized = true;
    b = read_bounds(w);
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b.value().width, 1001 / 1.5);
    EXPECT_TRUE(b.value().maximized);
    // The position is still (-100, 50) from the first half, so x is -100 / 1.5. The comparison is
    // on text, so it also fixes the key order and the number format.
    EXPECT_EQ(args::write_json(to_json(b.value())), R"({"width":667.3333333333334,"height":666.6666666666666,"x":-66.66666666666667,"y":33.333333333333336,"maximized":true})");
}

TEST(WindowBoundsTest, AReadFailureIsPassedOn) {
    // Each name is a getter that read_bounds depends on; if it stopped asking one of them, the
    // call would succeed and the assertion would name the getter.
    for (const char* op : {"scale_factor", "outer_size", "outer_position", "is_maximized"}) {
        FakeWindow w;
        w.failing = op;
        auto b = read_bounds(w);
        ASSERT_FALSE(b) << op;
    }
    FakeWindow w;
    w.failing = "outer_size";
    EXPECT_EQ(read_bounds(w).error(), "no size");
}

TEST(WindowBoundsTest, StepsRunInOrder) {
    // The minimum size comes first in every row. Maximizing replaces the size step, and centering
    // comes before it.
    struct Case {
        bool center, maximized;
        std::vector<std::string> calls;
    } cases[] = {
        {false, false, {"min 800x600", "size 1200x800"}},
        {true, false, {"min 800x600", "size 1200x800", "center"}},
        {false, true, {"min 800x600", "maximize"}},
        {true, true, {"min 800x600", "center", "maximize"}},
    };
    for (const auto& c : cases) {
        FakeWindow w;
        ASSERT_TRUE(apply_bounds(w, 1200, 800, c.center, c.maximized, 800, 600));
        // The flags print as 0 or 1 on a mismatch, so "10" means centered but not maximized.
        EXPECT_EQ(w.calls, c.calls) << c.center << c.maximized;
    }
}

TEST(WindowBoundsTest, StopsAtTheFirstFailure) {
    FakeWindow w;
    w.failing = "center";
    auto s = apply_bounds(w, 1200.5, 800, true, true, 800, 600);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), "center failed");
    // The minimum size stays; maximising never happened.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"min 800x600", "center"}));
}

TEST(WindowBoundsTest, NumbersGtkCannotTakeAreMadeSafe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    FakeWindow w;
    // Arguments run width, height, center, maximized, minimum width, minimum height. NaN and -5
    // both become 1 for the size, while infinity and 1e300 are cut to 100000 for the minimum.
    ASSERT_TRUE(apply_bounds(w, nan, -5, false, false, inf, 1e300));
    EXPECT_EQ(w.calls, (std::vector<std::string>{"min 100000x100000", "size 1x1"}));
    FakeWindow z;
    // The lower limits differ: a size of 0 is raised to 1, but a minimum of -1 or NaN becomes 0.
    // The height 1e9 is cut to 100000.
    ASSERT_TRUE(apply_bounds(z, 0, 1e9, false, false, -1, nan));
    EXPECT_EQ(z.calls, (std::vector<std::string>{"min 0x0", "size 1x100000"}));
    FakeWindow v;
    ASSERT_TRUE(apply_bounds(v, 1200.5, 800, false, false, 800, 600));
    // Index 1 is the size step, after the minimum. A fraction within range passes through
    // unrounded.
    EXPECT_EQ(v.calls[1], "size 1200.5x800");
}

}  // namespace
}  // namespace zunta::commands::window
