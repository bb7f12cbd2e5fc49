// The scrollable view's drag scroller alone, against the motion its rules give in closed form
// (a flick at rate 0.5 over 16 ms pulses, the elastic spring-back, unbounded content) and pulse by
// pulse against a simulation of the same rules (drag_scroller_model.py), and the
// view and the client's other types under the library's Null renderer: registration, layouts
// naming the types, the properties.
#include "client/gui/ActorWindow.h"
#include "client/gui/EffectWindow.h"
#include "client/gui/GUIFullFreeTypeFont.h"
#include "client/gui/GUITypeRegistration.h"
#include "client/gui/ScrollableView.h"

#include "tests/client/gui/CommandOutput.h"
#include "tests/third_party/cegui/NullSystem.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/CustomSlider.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace CEGUI
{
namespace
{
using Scroller = ScrollableView::DragScroller;

// Content whose offset the scroller's changes move, as the view's bars do.
struct Content
{
    // Offsets run from this value up to 0: at 0 the content shows its top, at -500 its bottom. In
    // x both ends are 0, so there is no room to scroll.
    Vector2f minimum{0.0f, -500.0f};
    Vector2f current{0.0f, 0.0f};

    // The scroller returns a change and not a new offset, so forgetting to add it would leave the
    // content where it was.
    void apply(const Vector2f& change) { current += change; }
    // Pulses of step milliseconds for total milliseconds.
    void run(Scroller& scroller, float step, float total)
    {
        // A last partial step counts as a full pulse: 400 ms in steps of 16 are 25 pulses, 200 ms
        // are 13.
        for (float t = 0; t < total; t += step)
            apply(scroller.update(step, minimum, current));
    }
};

TEST(DragScroller, DragStepsAddUpSmallMoves)
{
    Scroller scroller;
    Content content;
    scroller.beginDrag(Vector2f(50, 50), 0);
    // Away from both ends, so that neither edge can be the reason for a result of 0.
    content.current.d_y = -100;
    // The distance counts from the press at 50, not from the previous call: 41 gives -9, which is
    // held back, and 39 gives -11, which is then returned whole.
    EXPECT_EQ(scroller.dragTo(Vector2f(50, 41), content.minimum, content.current), Vector2f(0, 0))
        << "a 9-pixel move scrolls nothing";
    EXPECT_EQ(scroller.dragTo(Vector2f(50, 39), content.minimum, content.current), Vector2f(0, -11))
        << "2 more pixels scroll all 11";

    // Never pressed, so a move of 50 pixels, far beyond the distance that scrolled above, has no
    // effect.
    Scroller idle;
    EXPECT_EQ(idle.dragTo(Vector2f(0, 50), content.minimum, content.current), Vector2f(0, 0)) << "not pressed";
}

TEST(DragScroller, FlickAtRateOneHalfRunsAbout208UnitsIn400Ms)
{
    Scroller scroller;
    Content content;
    content.current.d_y = -250;
    scroller.beginDrag(Vector2f(10, 100), 1000);
    // 60 pixels in 100 ms with no dragTo in between, so the press and the release alone make the
    // flick.
    scroller.endDrag(Vector2f(10, 40), 1100);
    ASSERT_TRUE(scroller.isInertiaActive());
    EXPECT_EQ(scroller.getVelocity(), Vector2f(0, -1)) << "the unit direction, whatever the speed";
    // v = 1 unit/ms less 0.0025 x 16 a pulse: 16 x 0.04 x (25 + 24 + ... + 1) = 208 over 25 pulses.
    content.run(scroller, 16, 400);
    // The end at -458 is short of the edge at -500, so the clamping has no part in the result.
    EXPECT_NEAR(content.current.d_y, -250 - 208, 1e-2);
    EXPECT_EQ(scroller.getVelocity(), Vector2f(0, 0));
    content.run(scroller, 16, 200);
    EXPECT_NEAR(content.current.d_y, -458, 1e-2) << "a stopped flick stays stopped, no sign change";
}

TEST(DragScroller, ReleasesWithoutInertia)
{
    struct Case
    {
        const char* what;
        std::uint32_t releaseAt;
        float rate;
        Vector2f releasePoint;
    };
    // The releases after 300 and 900 ms cover the same 60 pixels that do flick after 100 ms, so
    // time alone rules them out. The last case has a quick release but no distance, and so no
    // direction to run in.
    const Case cases[] = {
        {"a release 300 ms after the press", 300, 0.5f, Vector2f(10, 40)},
        {"a slow drag", 900, 0.5f, Vector2f(10, 40)},
        {"resistance 1", 100, 1.0f, Vector2f(10, 40)},
        {"a release where the press was", 100, 0.5f, Vector2f(10, 100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scroller scroller;
        scroller.setInertiaRate(c.rate);
        Content content;
        content.current.d_y = -250;
        scroller.beginDrag(Vector2f(10, 100), 0);
        scroller.endDrag(c.releasePoint, c.releaseAt);
        content.run(scroller, 16, 400);
        // Compared exactly: not even a tiny change may be returned after such a release.
        EXPECT_EQ(content.current.d_y, -250);
    }
}

TEST(DragScroller, ElasticPullReturnsAtTheReboundSpeedAndStopsAtTheEdge)
{
    Scroller scroller;
    scroller.setRestrictType(ScrollableView::Elastic);
    Content content;
    scroller.beginDrag(Vector2f(0, 0), 0);
    // A pull of 150 pixels past the top is held at the overscroll of 100.
    content.apply(scroller.dragTo(Vector2f(0, 150), content.minimum, content.current));
    EXPECT_EQ(content.current.d_y, 100);
    // Released 2000 ms after the press, far too late for a flick, so what follows is the
    // spring-back alone.
    scroller.endDrag(Vector2f(0, 150), 2000);

    // The 100 pixels of overscroll are to take 1000 ms, so each pulse of 10 ms gives back 1 pixel
    // and 50 pulses leave 50.
    content.run(scroller, 10, 500);
    EXPECT_NEAR(content.current.d_y, 50, 1e-3) << "0.1 pixel per ms";
    EXPECT_TRUE(scroller.isRebounding());
    content.run(scroller, 10, 500);
    // An exact comparison, so the last step has to land on the edge itself; a rounding remainder
    // or a step beyond it would fail.
    EXPECT_EQ(content.current.d_y, 0) << "exactly at the edge after 1000 ms";
    content.run(scroller, 10, 100);
    EXPECT_EQ(content.current.d_y, 0);
    EXPECT_FALSE(scroller.isRebounding());

    // Clamped: the same pull stops at the edge.
    Scroller clamped;
    // No restrict type is set on this scroller, which makes it a check of the default as well.
    Content held;
    clamped.beginDrag(Vector2f(0, 0), 0);
    held.apply(clamped.dragTo(Vector2f(0, 150), held.minimum, held.current));
    EXPECT_EQ(held.current.d_y, 0);
}

TEST(DragScroller, UnrestrictedContentIsNeverBoundedNorSpringsBack)
{
    Scroller scroller;
    scroller.setRestrictType(ScrollableView::Unrestricted);
    Content content;
    scroller.beginDrag(Vector2f(0, 0), 0);
    // Content still has a minimum of -500 and a top of 0, but this type has to ignore both.
    content.apply(scroller.dragTo(Vector2f(0, 5000), content.minimum, content.current));
    EXPECT_EQ(content.current.d_y, 5000);
    // 5000 pixels in 100 ms is far faster than the earlier flick, yet the way still to run is the
    // same 208, because only the direction of the drag is kept.
    scroller.endDrag(Vector2f(0, 5000), 100);
    content.run(scroller, 16, 400);
    EXPECT_NEAR(content.current.d_y, 5000 + 208, 1e-2) << "inertia goes on past the edge";
    content.run(scroller, 16, 2000);
    EXPECT_NEAR(content.current.d_y, 5208, 1e-2) << "and nothing springs back";
    EXPECT_FALSE(scroller.isRebounding());
}

// The scroller through a script of the model's steps: the content's offset after every drag and
// every pulse.
std::vector<Vector2f> replay(const std::string& script)
{
    Scroller scroller;
    Content content;
    // Replaces the -500 that Content starts with, so a script that needs room to scroll has to
    // state its own minimum.
    content.minimum = Vector2f(0, 0);
    std::vector<Vector2f> offsets;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream in(line);
        std::string step;
        // A step with fewer numbers leaves the others at 0: "pulse 16" gives a = 16 and b = c = 0.
        float a = 0, b = 0, c = 0;
        in >> step >> a >> b >> c;
        if (step == "type")
            scroller.setRestrictType(std::int32_t(a));
        else if (step == "rate")
            scroller.setInertiaRate(a);
        else if (step == "rebound")
            scroller.setReboundTime(a);
        else if (step == "minimum")
            content.minimum = Vector2f(a, b);
        else if (step == "offset")
            content.current = Vector2f(a, b);
        else if (step == "press")
            scroller.beginDrag(Vector2f(a, b), std::uint32_t(c));
        else if (step == "release")
            scroller.endDrag(Vector2f(a, b), std::uint32_t(c));
        else if (step == "drag")
            content.apply(scroller.dragTo(Vector2f(a, b), content.minimum, content.current));
        else if (step == "pulse")
            content.apply(scroller.update(a, content.minimum, content.current));
        else
            ADD_FAILURE() << "unknown step: " << line;
        // Only these two steps yield an offset. The model has to answer the same steps and no
        // others, since the results are compared by index.
        if (step == "drag" || step == "pulse")
            offsets.push_back(content.current);
    }
    return offsets;
}

std::vector<Vector2f> simulate(const std::string& script)
{
    // The process id keeps test processes that run at the same time from overwriting each other's
    // script.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("scroller-script-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << script;
    std::istringstream out(
        GUITest::commandOutput("/usr/bin/python3 " + std::string(PELORIN_DRAG_SCROLLER_MODEL) + " " + file.string()));
    std::filesystem::remove(file);
    std::vector<Vector2f> offsets;
    // Stops at the first thing that is not a pair of numbers, so a model that fails shows up in
    // the caller as a difference in length.
    for (double x = 0, y = 0; out >> x >> y;)
        offsets.emplace_back(float(x), float(y));
    return offsets;
}

std::string pulses(int milliseconds, int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "pulse " + std::to_string(milliseconds) + "\n";
    return lines;
}

TEST(DragScroller, FollowsTheSimulationPulseByPulse)
{
    struct Case
    {
        const char* what;
        std::string script;
    };
    // By the rule of the flick test, a pulse of 50 ms takes 0.0025 x 50 = 0.125 off the speed, so
    // the coarse flick runs 50 x (1 + 0.875 + ... + 0.125) = 225 units rather than 208. The 40
    // pulses of 16 ms last 640 ms, well past the 400 of the flick, so the standstill is compared
    // too.
    const Case cases[] = {
        {"a flick at rate 0.5 over 16 ms pulses",
         "minimum 0 -500\noffset 0 -250\npress 10 100 1000\nrelease 10 40 1100\n" + pulses(16, 40)},
        {"the same flick over coarse 50 ms pulses",
         "minimum 0 -500\noffset 0 -250\npress 10 100 1000\nrelease 10 40 1100\n" + pulses(50, 12)},
        {"a slanted flick at rate 0.2 on both axes",
         "rate 0.2\nminimum -800 -800\noffset -400 -400\npress 0 0 0\nrelease -30 -40 50\n" + pulses(16, 80)},
        {"a clamped flick into the bottom edge",
         "minimum 0 -500\noffset 0 -450\npress 10 100 0\nrelease 10 40 100\n" + pulses(16, 40)},
        {"elastic content pulled past the top, springing back in 1 s",
         "type 1\nminimum 0 -500\npress 0 0 0\ndrag 0 150\nrelease 0 150 2000\n" + pulses(10, 120)},
        {"elastic content flicked past the bottom, springing back in 0.5 s",
         "type 1\nrebound 0.5\nminimum 0 -500\noffset 0 -500\npress 0 100 0\ndrag 0 40\nrelease 0 40 100\n" +
             pulses(16, 60)},
        {"elastic with no rebound time, back in one pulse",
         "type 1\nrebound 0\nminimum 0 -500\npress 0 0 0\ndrag 0 60\nrelease 0 60 900\n" + pulses(16, 5)},
        {"unrestricted content dragged and flicked far past the top",
         "type 2\nminimum 0 -500\npress 0 0 0\ndrag 0 5000\nrelease 0 5000 100\n" + pulses(16, 150)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<Vector2f> ours = replay(c.script);
        const std::vector<Vector2f> model = simulate(c.script);
        ASSERT_EQ(ours.size(), model.size()) << "the model answered every step";
        // Two sides that both stay put would agree at every step, so a case has to leave its first
        // offset at least once to count.
        bool moved = false;
        for (std::size_t i = 0; i < ours.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i));
            // The allowance grows with the offset because floats get coarser: at 5208 it is 0.01 +
            // 0.052, near 0 just 0.01.
            for (const auto& [got, expected] : {std::pair(ours[i].d_x, model[i].d_x), std::pair(ours[i].d_y, model[i].d_y)})
                EXPECT_NEAR(got, expected, 1e-2f + 1e-5f * std::fabs(expected));
            moved = moved || ours[i] != ours[0];
        }
        EXPECT_TRUE(moved) << "a case worth its name moves the content";
    }
}

class ClientTypes : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so each starts with its own system. The last
    // test needs that: its first addFactory has to find the type not yet registered.
    NullSystem m_system;
};

TEST_F(ClientTypes, LayoutsMakeTheClientsWindowsAndTheTypesAreRegisteredOnce)
{
    // Has to come before the layout is loaded, because the layout names types that only this call
    // makes known.
    GUI::registerClientTypes();
    const std::string layout = R"(<?xml version="1.0" ?>
<GUILayout version="4">
  <Window type="DefaultWindow" name="Root">
    <Window type="CEGUI/ScrollableView" name="List">
      <Property name="ScrollRestrictType" value="Elastic" />
      <Property name="Resistance" value="0.25" />
      <Property name="moveAble" value="True" />
    </Window>
    <Window type="CEGUI/EffectWindow" name="Sparkle">
      <Property name="effectXPosition" value="100" />
      <Property name="effectPlayMode" value="1" />
    </Window>
  </Window>
</GUILayout>)";
    Window* root = WindowManager::getSingleton().loadLayoutFromString(layout);
    ASSERT_NE(root, nullptr);
    auto* view = dynamic_cast<ScrollableView*>(root->getChild("List"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getScrollRestrictType(), ScrollableView::Elastic);
    EXPECT_EQ(view->getProperty("ScrollRestrictType"), "Elastic");
    // 0.25 has an exact binary form, so the value read from the layout's text can be compared
    // without a tolerance.
    EXPECT_EQ(view->getInertiaRate(), 0.25f);
    EXPECT_TRUE(view->isTouchTarget());
    // The actor window draws into the client renderer's targets, which the Null renderer has not.
    EXPECT_TRUE(WindowFactoryManager::getSingleton().isFactoryPresent(ActorWindow::WidgetTypeName));
    auto* effect = dynamic_cast<EffectWindow*>(root->getChild("Sparkle"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getEffectXPosition(), 100.0f);
    EXPECT_EQ(effect->getEffectPlayMode(), 1);
    EXPECT_TRUE(effect->getIsLoop()) << "the play mode alone leaves the script's loop view";

    // The restrict type's text: any other reads as Clamped.
    view->setProperty("ScrollRestrictType", "Sideways");
    // The type was Elastic before, so this shows that an unknown text sets Clamped and is not
    // simply ignored.
    EXPECT_EQ(view->getScrollRestrictType(), ScrollableView::Clamped);
    EXPECT_EQ(view->getProperty("ScrollRestrictType"), "Clamped");

    EXPECT_TRUE(WindowFactoryManager::getSingleton().isFactoryPresent("CEGUI/CustomSlider"));
    EXPECT_TRUE(ImageManager::getSingleton().isImageTypeAvailable("NineGridImage"));
    EXPECT_TRUE(FontManager::getSingleton().isFontTypeAvailable("FreeType"));
    // Caught by hand rather than with EXPECT_THROW because the message is checked too: it has to
    // name the font type.
    try
    {
        FontManager::getSingleton().addFontType<FullFreeTypeFont>("FreeType");
        ADD_FAILURE() << "a second font type of the name was taken";
    }
    catch (const AlreadyExistsException& error)
    {
        EXPECT_NE(std::string(error.getMessage().c_str()).find("font type already exists: FreeType"), std::string::npos);
    }
    EXPECT_THROW(GUI::registerClientTypes(), AlreadyExistsException);
    WindowManager::getSingleton().destroyWindow(root);
}

TEST_F(ClientTypes, AFailedWindowTypeIsLoggedDeletedAndRethrown)
{
    WindowFactoryManager::addFactory<TplWindowFactory<ScrollableView>>();
    // Forgets the lines of the first, successful registration, so that the ones found below can
    // only come from the second.
    m_system.logged().clear();
    // The factory object is made before its name is found to be taken, so both a creation and a
    // deletion are expected in the log, and the exception still has to reach the caller.
    EXPECT_THROW(WindowFactoryManager::addFactory<TplWindowFactory<ScrollableView>>(), AlreadyExistsException);
    bool created = false, deleted = false;
    for (const NullSystem::Line& line : m_system.logged())
    {
        created |= line.first == "Created WindowFactory for 'CEGUI/ScrollableView' windows.";
        deleted |= line.first == "Deleted WindowFactory for 'CEGUI/ScrollableView' windows.";
    }
    EXPECT_TRUE(created);
    EXPECT_TRUE(deleted);
}
}
}
