/*
 * Checks which window answers a point when windows are turned, nested, disabled or open to
 * touches, when their polygons are rebuilt, and how the polygon clipper cuts. The window tests
 * share a fixture that starts a new system and root window for each test; they place windows with
 * make and mostly probe points with targetAt. Every rotation is the same quarter turn, which takes
 * an offset (dx, dy) from the pivot to (-dy, dx) on the y-down screen, so the expected areas can
 * be worked out by hand. The clipper test needs no system and judges results with the polygon
 * helpers defined just before it.
 */
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/Logger.h>
#include <CEGUI/PolygonClipper.h>
#include <CEGUI/RendererModules/Null/GeometryBuffer.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>
#include <CEGUI/widgets/Tooltip.h>

#include "tests/third_party/cegui/NullSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CEGUI::Vector2f;
using Polygon = std::vector<Vector2f>;

// A window that counts the rebuilds of its polygons.
class PolygonCountingWindow : public CEGUI::Window
{
public:
    // TplWindowFactory registers the class under this name, so the type string handed to make has
    // to match it.
    static const CEGUI::String WidgetTypeName;
    PolygonCountingWindow(const CEGUI::String& type, const CEGUI::String& name) : Window(type, name) {}
    void updateClipPolygons() override
    {
        ++rebuilds;
        // The base class does the actual building. The count is taken on entry, so it shows how
        // often a rebuild was asked for, whether or not the polygons changed.
        Window::updateClipPolygons();
    }
    int rebuilds = 0;
};
const CEGUI::String PolygonCountingWindow::WidgetTypeName("PolygonCountingWindow");

// A quarter turn about the screen's normal.
const CEGUI::Quaternion QuarterTurn(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));

// A system on the Null renderer with an 800 x 600 root default window in the default context.
class WindowRotationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        // The window and factory managers are singletons that live inside the system, so it must
        // exist before a factory is added or a window is made.
        m_system = std::make_unique<NullSystem>(&m_provider, CEGUI::Sizef(800, 600));
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<PolygonCountingWindow>>();
        m_root = make("DefaultWindow", "root", 0, 0, 800, 600);
        context().setRootWindow(m_root);
    }

    void TearDown() override
    {
        // Ends the system while the resource provider it points to is still alive. From here on
        // m_root no longer refers to a living window.
        m_system.reset();
    }

    static CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

    // Places a window by absolute pixels from its parent's top left corner. Without a parent the
    // window stays outside the context's tree; SetUp attaches the root through setRootWindow, and
    // other callers destroy theirs themselves.
    static CEGUI::Window* make(const char* type, const char* name, float x, float y, float w, float h,
                               CEGUI::Window* parent = nullptr)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        window->setArea(CEGUI::UVector2(cegui_absdim(x), cegui_absdim(y)),
                        CEGUI::USize(cegui_absdim(w), cegui_absdim(h)));
        if (parent != nullptr)
            parent->addChild(window);
        return window;
    }

    // The window that takes input at a point: the root's search, then the context's.
    CEGUI::Window* targetAt(float x, float y)
    {
        CEGUI::Window* const found = m_root->getTargetChildAtPosition(Vector2f(x, y));
        // The mouse stays at this point after the call, and the touch-through test relies on that
        // for its button press.
        context().injectMousePosition(x, y);
        // A mouse that did not move leaves the window under it as it was.
        context().updateWindowContainingMouse();
        // The root's search returns null when no descendant is hit, while the context then reports
        // the root itself, so null is matched with m_root.
        EXPECT_EQ(context().getWindowContainingMouse(), found != nullptr ? found : m_root);
        return found;
    }

    CEGUI::DefaultResourceProvider m_provider;
    std::unique_ptr<NullSystem> m_system;
    CEGUI::Window* m_root = nullptr;
};

TEST_F(WindowRotationTest, QuarterTurnAboutTheCentreMovesTheHitArea)
{
    CEGUI::Window* window = make("DefaultWindow", "w", 100, 100, 100, 50, m_root);
    // Unturned: x 100..200, y 100..150.
    EXPECT_TRUE(window->isHit(Vector2f(110, 125)));
    EXPECT_FALSE(window->isHit(Vector2f(150, 80)));

    // The top left corner lies at offset (-50, -25) from the centre (150, 125). The turn makes
    // that (25, -50), which is the screen point (175, 75), now the top right of the upright area.
    window->setRotation(QuarterTurn);
    // Turned about (150, 125): x 125..175, y 75..175.
    EXPECT_TRUE(window->isHit(Vector2f(150, 80)));
    EXPECT_FALSE(window->isHit(Vector2f(110, 125)));
    EXPECT_EQ(targetAt(150, 170), window);
    // This point lay inside the unturned window, whose x range reached 200, but the turned one
    // ends at x 175.
    EXPECT_EQ(targetAt(190, 125), nullptr);
    // The geometry turned, no rendering surface was made for it.
    EXPECT_EQ(window->getRenderingSurface(), nullptr);
    EXPECT_FALSE(window->isUsingAutoRenderingSurface());
}

TEST_F(WindowRotationTest, WindowsOnTheirOwnSurfaceAreHitThroughIt)
{
    CEGUI::Window* window = make("DefaultWindow", "w", 100, 100, 100, 50, m_root);
    // From here the window draws to a surface of its own, so a screen point has to be taken back
    // through the surface's rotation before it is compared with the window or its child.
    window->setUsingAutoRenderingSurface(true);
    ASSERT_NE(window->getRenderingSurface(), nullptr);
    CEGUI::Window* child = make("DefaultWindow", "c", 10, 10, 20, 10, window);
    EXPECT_EQ(targetAt(115, 115), child);
    EXPECT_EQ(targetAt(150, 140), window);
    EXPECT_EQ(targetAt(150, 80), nullptr);

    // The surface turns about the window's centre; the child, at local 10..30 x 10..20, lands
    // on x 155..165, y 85..105.
    window->setRotation(QuarterTurn);
    EXPECT_EQ(targetAt(150, 80), window);
    EXPECT_EQ(targetAt(110, 125), nullptr);
    // The child's near corner is at offset (-40, -15) from the window's centre, which turns into
    // (15, -40), the screen point (165, 85). The far corner (-20, -5) lands on (155, 105), and the
    // probe is the middle of the two.
    EXPECT_EQ(targetAt(160, 95), child);
    EXPECT_EQ(targetAt(115, 115), nullptr);
}

TEST_F(WindowRotationTest, PivotAtTheCornerTurnsTheWindowAndItsChildrenAboutIt)
{
    CEGUI::Window* window = make("DefaultWindow", "w", 100, 100, 100, 50, m_root);
    CEGUI::Window* child = make("DefaultWindow", "c", 10, 10, 20, 10, window);
    // Zero for both puts the pivot on the window's top left corner; the tests that leave it alone
    // turn about the centre.
    window->setPivotX(0);
    window->setPivotY(0);
    window->setRotation(QuarterTurn);

    // About (100, 100) a local x runs down the screen and a local y to the left: x 50..100,
    // y 100..200.
    EXPECT_TRUE(window->isHit(Vector2f(75, 150)));
    EXPECT_FALSE(window->isHit(Vector2f(150, 125)));
    // The child's local (10..30, 10..20) lands on x 80..90, y 110..130.
    EXPECT_EQ(targetAt(85, 120), child);
    // The point lies where the child was before the turn. Both it and its parent have left that
    // place.
    EXPECT_EQ(targetAt(120, 115), nullptr);
    const Polygon& own = child->getOwnClipPolygon();
    ASSERT_EQ(own.size(), 4u);
    // Corners keep their local order through the turn. Corner 0 is the child's local (10, 10),
    // which lands on (100 - 10, 100 + 10); corner 2 is the opposite one, local (30, 20), on (100 -
    // 20, 100 + 30).
    EXPECT_NEAR(own[0].d_x, 90, 1e-3);
    EXPECT_NEAR(own[0].d_y, 110, 1e-3);
    EXPECT_NEAR(own[2].d_x, 80, 1e-3);
    EXPECT_NEAR(own[2].d_y, 130, 1e-3);

    // Moving the parent carries the turned child along.
    window->setPosition(CEGUI::UVector2(cegui_absdim(200), cegui_absdim(100)));
    // The parent moved 100 to the right, so the child's x range goes from 80..90 to 180..190 while
    // y stays at 110..130.
    EXPECT_EQ(targetAt(185, 120), child);
    EXPECT_EQ(targetAt(85, 120), nullptr);
}

TEST_F(WindowRotationTest, WindowsThatCoverNothingAreNeverHit)
{
    CEGUI::Window* parent = make("DefaultWindow", "p", 100, 100, 100, 50, m_root);
    // Its area starts at screen x 300, while the parent that clips it ends at x 200, so nothing of
    // it remains.
    CEGUI::Window* outside = make("DefaultWindow", "out", 200, 0, 20, 20, parent);
    EXPECT_TRUE(outside->getChildClipPolygon().empty());
    EXPECT_TRUE(outside->getOwnClipPolygon().empty());
    EXPECT_TRUE(outside->getHitPolygon().empty());
    // The second argument admits disabled windows, which leaves the empty polygon as the only
    // reason for the miss. The point is the middle of the window's unclipped area.
    EXPECT_FALSE(outside->isHit(Vector2f(310, 110), true));
    EXPECT_EQ(targetAt(310, 110), nullptr);

    CEGUI::Window* flat = make("DefaultWindow", "flat", 300, 300, 100, 0, m_root);
    EXPECT_FALSE(flat->isHit(Vector2f(350, 300), true));
    // The probe (350, 300) is the pivot of the flat window, so it lies on the zero-height line
    // before and after the turn and still must not count as a hit.
    flat->setRotation(QuarterTurn);
    EXPECT_FALSE(flat->isHit(Vector2f(350, 300), true));
}

TEST_F(WindowRotationTest, DisabledWindowsAreHitOnlyWhenAllowed)
{
    CEGUI::Window* parent = make("DefaultWindow", "p", 100, 100, 100, 50, m_root);
    CEGUI::Window* child = make("DefaultWindow", "c", 10, 10, 20, 20, parent);
    // Only the parent is disabled. The child is expected to refuse hits as well, because a window
    // counts as disabled when an ancestor is.
    parent->setEnabled(false);
    for (CEGUI::Window* window : {parent, child})
    {
        SCOPED_TRACE(window->getName().c_str());
        EXPECT_FALSE(window->isHit(Vector2f(115, 115)));
        EXPECT_TRUE(window->isHit(Vector2f(115, 115), true));
    }
}

TEST_F(WindowRotationTest, OpenWindowsLetTouchesThroughToTheWindowBehind)
{
    CEGUI::Window* back = make("DefaultWindow", "back", 100, 100, 100, 50, m_root);
    // Both windows cover the same area. The one added last lies on top, so it takes the point
    // until it is opened.
    CEGUI::Window* front = make("DefaultWindow", "front", 100, 100, 100, 50, m_root);
    EXPECT_EQ(targetAt(150, 125), front);

    front->setProperty("WindowTouchThroughMode", "MousePassThroughOpen");
    EXPECT_FALSE(front->isHit(Vector2f(150, 125)));
    EXPECT_EQ(targetAt(150, 125), back);
    int backDowns = 0, frontDowns = 0;
    back->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [&](const CEGUI::EventArgs&) { ++backDowns; return true; });
    front->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [&](const CEGUI::EventArgs&) { ++frontDowns; return true; });
    // The mouse is still at (150, 125) from the last targetAt, so the press goes to the window
    // behind.
    context().injectMouseButtonDown(CEGUI::LeftButton);
    EXPECT_EQ(backDowns, 1);
    EXPECT_EQ(frontDowns, 0);

    CEGUI::Window* tip = CEGUI::WindowManager::getSingleton().createWindow("CEGUI/Tooltip", "tip");
    // A tooltip starts out open without any setting, so it does not take input from the window it
    // appears over.
    EXPECT_EQ(tip->getWindowTouchThroughMode(), CEGUI::MousePassThroughOpen);
    CEGUI::WindowManager::getSingleton().destroyWindow(tip);
}

TEST_F(WindowRotationTest, AlphaModeLetsTouchesThroughTransparentPixels)
{
    CEGUI::Window* back = make("DefaultWindow", "back", 100, 100, 100, 50, m_root);
    CEGUI::Window* front = make("DefaultWindow", "front", 100, 100, 100, 50, m_root);
    // Left half 0.3, right half 0.8.
    static_cast<CEGUI::NullGeometryBuffer&>(front->getGeometryBuffer()).setAlphaMap(2, 1, {0.3f, 0.8f});
    front->setWindowTouchThroughMode(CEGUI::MousePassThroughAlpha);
    front->setWindowTouchThroughAlpha(0.5f);

    EXPECT_EQ(targetAt(125, 125), back);
    EXPECT_EQ(targetAt(175, 125), front);
    // The same float literal as in the map makes the comparison an exact tie.
    front->setWindowTouchThroughAlpha(0.3f);
    EXPECT_EQ(targetAt(125, 125), front) << "an alpha equal to the threshold hits";
}

TEST_F(WindowRotationTest, OpenRootLeavesMouseEventsUnhandled)
{
    struct Case
    {
        CEGUI::WindowTouchThroughMode mode;
        bool handled;
    } const cases[] = {{CEGUI::MousePassThroughClose, true}, {CEGUI::MousePassThroughOpen, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_root->setWindowTouchThroughMode(c.mode);
        context().injectMousePosition(300, 300);
        // An open root is still reported as the window under the mouse; the mode changes only
        // whether the injected events count as handled.
        EXPECT_EQ(context().getWindowContainingMouse(), m_root);
        EXPECT_EQ(context().injectMouseButtonDown(CEGUI::LeftButton), c.handled);
        // Releasing the button here also lets the next case begin with no button held.
        EXPECT_EQ(context().injectMouseButtonUp(CEGUI::LeftButton), c.handled);
        EXPECT_EQ(context().injectMouseWheelChange(1), c.handled);
    }
}

TEST_F(WindowRotationTest, TouchThroughReachesTheComponentWindows)
{
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // Unsized and unattached: a pane or scroll bar without its look lays out nothing.
    CEGUI::Window* pane = windows.createWindow("CEGUI/ScrollablePane", "pane");
    // The pane makes this container itself, without a look. With two bars of three parts each,
    // nine windows end up in the list.
    std::vector<CEGUI::Window*> reached{pane->getChild("__auto_container__")};
    // The components a look would make, by hand.
    for (const char* bar : {"__auto_vscrollbar__", "__auto_hscrollbar__"})
    {
        CEGUI::Window* scrollbar = windows.createWindow("CEGUI/Scrollbar", bar);
        // The mark has to be set before the bar is added: a pane keeps auto windows as its own
        // components and passes other children on to its content container.
        scrollbar->setAutoWindow(true);
        pane->addChild(scrollbar);
        reached.push_back(scrollbar);
        // The first entry spells out its type, because the element type of the list cannot be
        // deduced from the bare braces that follow.
        for (const auto& part : {std::pair<const char*, const char*>("CEGUI/Thumb", "__auto_thumb__"),
                                 {"CEGUI/PushButton", "__auto_incbtn__"},
                                 {"CEGUI/PushButton", "__auto_decbtn__"}})
        {
            CEGUI::Window* component = windows.createWindow(part.first, part.second);
            scrollbar->addChild(component);
            reached.push_back(component);
        }
    }
    CEGUI::Window* slider = windows.createWindow("CEGUI/Slider", "slider");
    CEGUI::Window* thumb = windows.createWindow("CEGUI/Thumb", "__auto_thumb__");
    slider->addChild(thumb);

    pane->setProperty("WindowTouchThroughMode", "MousePassThroughAlpha");
    // A threshold above 1 is cut to 1, which is what the components are expected to hold.
    pane->setProperty("WindowTouchThroughAlpha", "1.7");
    slider->setProperty("WindowTouchThroughMode", "MousePassThroughOpen");
    slider->setProperty("WindowTouchThroughAlpha", "0.25");
    for (CEGUI::Window* window : reached)
    {
        SCOPED_TRACE(window->getNamePath().c_str());
        EXPECT_EQ(window->getWindowTouchThroughMode(), CEGUI::MousePassThroughAlpha);
        EXPECT_EQ(window->getWindowTouchThroughAlpha(), 1.0f);
    }
    EXPECT_EQ(thumb->getWindowTouchThroughMode(), CEGUI::MousePassThroughOpen);
    EXPECT_EQ(thumb->getWindowTouchThroughAlpha(), 0.25f);
    // The stock switch stores the mode and hands nothing down.
    pane->setProperty("MousePassThroughEnabled", "false");
    // Entry 1 is the vertical scroll bar, which still has the mode handed down earlier.
    EXPECT_EQ(reached[1]->getWindowTouchThroughMode(), CEGUI::MousePassThroughAlpha);
    windows.destroyWindow(pane);
    windows.destroyWindow(slider);
}

TEST_F(WindowRotationTest, MovingMarksTheSubtreeAndEachWindowIsRebuiltOnce)
{
    // Outside the context's tree, so that no mouse search rebuilds them on the way.
    auto* top = static_cast<PolygonCountingWindow*>(make("PolygonCountingWindow", "top", 10, 10, 300, 300));
    auto* middle = static_cast<PolygonCountingWindow*>(make("PolygonCountingWindow", "mid", 10, 10, 200, 200, top));
    auto* bottom = static_cast<PolygonCountingWindow*>(make("PolygonCountingWindow", "bot", 10, 10, 50, 50, middle));
    const std::vector<PolygonCountingWindow*> all{top, middle, bottom};
    // Polygons are built on demand. Asking the innermost window also brings its ancestors up to
    // date, since its clip area depends on theirs.
    EXPECT_FALSE(bottom->getOwnClipPolygon().empty());
    for (PolygonCountingWindow* window : all)
    {
        EXPECT_FALSE(window->isPolygonsDirty());
        // Drops the rebuilds made during set-up, so that the counts below belong to the move
        // alone.
        window->rebuilds = 0;
    }

    middle->setPosition(CEGUI::UVector2(cegui_absdim(40), cegui_absdim(20)));
    // A move affects the window and what lies inside it, so the parent's polygons stay valid.
    EXPECT_FALSE(top->isPolygonsDirty());
    EXPECT_TRUE(middle->isPolygonsDirty());
    EXPECT_TRUE(bottom->isPolygonsDirty());

    const Polygon& moved = bottom->getHitPolygon();
    ASSERT_EQ(moved.size(), 4u);
    // The offsets add up along the chain: 10 + 40 + 10 = 60 across and 10 + 20 + 10 = 40 down.
    EXPECT_FLOAT_EQ(moved[0].d_x, 60);
    EXPECT_FLOAT_EQ(moved[0].d_y, 40);
    // The getters share one build, so asking for further polygons must not add to the counts.
    top->getChildClipPolygon();
    middle->getOwnClipPolygon();
    bottom->getChildClipPolygon();
    EXPECT_EQ(top->rebuilds, 0);
    EXPECT_EQ(middle->rebuilds, 1);
    EXPECT_EQ(bottom->rebuilds, 1);

    // Turning the outermost window marks all three, and one question to the innermost cleans the
    // whole chain again.
    top->setRotation(QuarterTurn);
    for (PolygonCountingWindow* window : all)
        EXPECT_TRUE(window->isPolygonsDirty());
    bottom->getHitPolygon();
    for (PolygonCountingWindow* window : all)
        EXPECT_FALSE(window->isPolygonsDirty());
    CEGUI::WindowManager::getSingleton().destroyWindow(top);
}

TEST_F(WindowRotationTest, FullRedrawRebuildsThePolygonsAndHandsThemToTheGeometry)
{
    CEGUI::Window* window = make("DefaultWindow", "w", 100, 100, 100, 50, m_root);
    window->setRotation(QuarterTurn);
    EXPECT_TRUE(window->isPolygonsDirty());
    EXPECT_TRUE(context().isMoved());
    // Drawing is the other way to a rebuild besides a hit test, and it clears the context's moved
    // mark as well.
    context().draw();
    EXPECT_FALSE(window->isPolygonsDirty());
    EXPECT_FALSE(context().isMoved());
    const auto& geometry = static_cast<CEGUI::NullGeometryBuffer&>(window->getGeometryBuffer());
    ASSERT_EQ(geometry.getClipPolygon().size(), 4u);
    // Corner 0 of the clip polygon is the window's turned top left corner, in screen coordinates.
    // The local size stays the unturned 100 x 50.
    EXPECT_NEAR(geometry.getClipPolygon()[0].d_x, 175, 1e-3);
    EXPECT_NEAR(geometry.getClipPolygon()[0].d_y, 75, 1e-3);
    EXPECT_EQ(geometry.getLocalSize(), CEGUI::Sizef(100, 50));
}

// Sums the cross products of neighbouring corners, which gives twice the signed area; dropping the
// sign makes either winding give the same result. Fewer than three points give 0.
double area(const Polygon& polygon)
{
    double twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vector2f& a = polygon[i];
        const Vector2f& b = polygon[(i + 1) % polygon.size()];
        twice += double(a.d_x) * b.d_y - double(b.d_x) * a.d_y;
    }
    return std::fabs(twice) / 2;
}

// Takes the turn direction at each corner from a cross product and requires the same sign
// throughout. Straight corners and repeated points give almost 0 and are skipped, so an empty or
// flat polygon passes.
bool convex(const Polygon& polygon)
{
    int sign = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vector2f& a = polygon[i];
        const Vector2f& b = polygon[(i + 1) % polygon.size()];
        const Vector2f& c = polygon[(i + 2) % polygon.size()];
        const double cross = double(b.d_x - a.d_x) * (c.d_y - b.d_y) - double(b.d_y - a.d_y) * (c.d_x - b.d_x);
        if (std::fabs(cross) < 1e-6)
            continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    return true;
}

// Whether got is expected as a cycle, from any starting point.
bool sameCycle(const Polygon& got, const Polygon& expected)
{
    if (got.size() != expected.size())
        return false;
    // Two empty polygons match; the loop below would find no starting point and report a
    // difference.
    if (got.empty())
        return true;
    for (size_t start = 0; start < got.size(); ++start)
    {
        bool all = true;
        for (size_t i = 0; i < got.size() && all; ++i)
        {
            // Both are walked in the same direction, so a polygon with the opposite winding does
            // not match.
            const Vector2f& g = got[(start + i) % got.size()];
            all = std::fabs(g.d_x - expected[i].d_x) < 1e-3 && std::fabs(g.d_y - expected[i].d_y) < 1e-3;
        }
        if (all)
            return true;
    }
    return false;
}

std::string describe(const Polygon& polygon)
{
    std::string text;
    for (const Vector2f& p : polygon)
        text += "(" + std::to_string(p.d_x) + ", " + std::to_string(p.d_y) + ") ";
    return text;
}

TEST(PolygonClipper, ClipsConvexPolygons)
{
    // A window's winding on a y-down screen: left side down, bottom, right side up.
    const Polygon square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const float r = 5 * std::sqrt(2.0f);  // the turned square's half diagonal
    const Polygon diamond{{5 - r, 5}, {5, 5 + r}, {5 + r, 5}, {5, 5 - r}};
    const Polygon reversedDiamond{{5, 5 - r}, {5 + r, 5}, {5, 5 + r}, {5 - r, 5}};
    // Each corner of the square loses a right triangle with legs 10 - r.
    const float a = 10 - r;
    // With r about 7.07 and a about 2.93, the turned square's lower left edge y = x + r meets the
    // left side at (0, r) and the bottom at (a, 10). The other corners follow by symmetry, listed
    // in the square's winding.
    const Polygon octagon{{0, a}, {0, r}, {a, 10}, {r, 10}, {10, r}, {10, a}, {r, 0}, {a, 0}};
    struct Case
    {
        const char* name;
        Polygon subject;
        Polygon clip;
        Polygon expected;
    } const cases[] = {
        {"square by itself", square, square, square},
        {"square by a turned square", square, diamond, octagon},
        {"either winding of the clip polygon", square, reversedDiamond, octagon},
        {"turned square by the square", diamond, square, octagon},
        {"triangle by a disjoint square", {{20, 20}, {20, 30}, {30, 20}}, square, {}},
        {"two-point subject", {{1, 1}, {9, 9}}, square, {}},
        {"clip polygon of no width", square, {{5, 0}, {5, 10}, {5, 10}, {5, 0}}, {}},
        {"clip polygon of no height", square, {{0, 5}, {0, 5}, {10, 5}, {10, 5}}, {}},
        {"half of the square", square, {{5, -1}, {5, 11}, {20, 11}, {20, -1}}, {{5, 0}, {5, 10}, {10, 10}, {10, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The leftover point shows that the clipper replaces what the result held, also when
        // nothing remains.
        Polygon result{{99, 99}};
        CEGUI::clipPolygonByPolygon(c.subject, c.clip, result);
        EXPECT_TRUE(sameCycle(result, c.expected)) << describe(result);
        EXPECT_TRUE(convex(result));
        // Clipping can only take area away, so the result may exceed neither input beyond
        // rounding.
        EXPECT_LE(area(result), area(c.subject) + 1e-3);
        EXPECT_LE(area(result), area(c.clip) + 1e-3);
    }
    // Four corner triangles of a * a / 2 each are missing from the 100, which leaves about 82.84.
    EXPECT_NEAR(area(octagon), 100 - 2 * a * a, 1e-3);

    // The result may be the subject itself.
    Polygon inPlace = square;
    CEGUI::clipPolygonByPolygon(inPlace, diamond, inPlace);
    EXPECT_TRUE(sameCycle(inPlace, octagon));
}
} // namespace
