/*
 * Lays out real widgets on a renderer that draws nothing and compares positions, sizes,
 * alignments, properties and events with values worked out by hand. One fixture starts the library
 * for each test with a 400 by 300 root; aliases of it name the grid and container suites, and the
 * slider suite extends it with window types, looks and a window renderer. The grid and container
 * tests set properties, call update(0.0f) to run the pending layout, and then read the result.
 * Probe classes replace library widgets where a test must count layout passes, call a handler
 * directly or see a written value.
 */
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/FactoryModule.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/Logger.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererManager.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>
#include <CEGUI/falagard/WidgetLookManager.h>
#include <CEGUI/widgets/CustomSlider.h>
#include <CEGUI/widgets/GridView.h>
#include <CEGUI/widgets/GridViewContainer.h>
#include <CEGUI/widgets/HorizontalLayoutContainer.h>
#include <CEGUI/widgets/Thumb.h>
#include <CEGUI/widgets/VerticalLayoutContainer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/third_party/cegui/PixelDim.h"

// The library's core renderer set, linked in.
extern "C" CEGUI::FactoryModule& getWindowRendererFactoryModule();

namespace
{
// Swallows all logging, and the log file name with it, so a test run writes no log file.
class SilentLogger : public CEGUI::Logger
{
public:
    void logEvent(const CEGUI::String&, CEGUI::LoggingLevel) override {}
    void setLogFilename(const CEGUI::String&, bool) override {}
};

// Gives the system the image codec it is created with. A load yields no texture, so tests on this
// fixture cannot rely on image files.
class NoPictures : public CEGUI::ImageCodec
{
public:
    NoPictures() : CEGUI::ImageCodec("no pictures") {}
    CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture*) override { return nullptr; }
};

// A grid that counts its layout passes.
class CountingGrid : public CEGUI::GridView
{
public:
    // The factory template registers the class under this name, so make must be given the same
    // text.
    static const CEGUI::String WidgetTypeName;
    CountingGrid(const CEGUI::String& type, const CEGUI::String& name) : GridView(type, name) {}
    void layout() override
    {
        // Counted before the real pass, which still runs, so the grid lays out as the plain one
        // does.
        ++passes;
        GridView::layout();
    }
    int passes = 0;
};
const CEGUI::String CountingGrid::WidgetTypeName("Test/CountingGrid");

// The fill child's stand-in: a window with the float property the slider writes.
class FillProbe : public CEGUI::Window
{
public:
    static const CEGUI::String WidgetTypeName;
    FillProbe(const CEGUI::String& type, const CEGUI::String& name) : Window(type, name)
    {
        // The property macro reads a local of exactly this name, so it cannot be renamed or left
        // out.
        const CEGUI::String propertyOrigin = WidgetTypeName;
        CEGUI_DEFINE_PROPERTY(FillProbe, float, "FillArea", "", &FillProbe::setFill, &FillProbe::getFill, 0.0f);
    }
    void setFill(float fill) { m_fFill = fill; }
    float getFill() const { return m_fFill; }
    // Starts at -1, outside the slider's range, so a fill that was never written is told apart
    // from one written as 0.
    float m_fFill = -1.0f;
};
const CEGUI::String FillProbe::WidgetTypeName("Test/Fill");

// A custom slider whose press handler a test calls directly, to count who took the press.
class ProbeSlider : public CEGUI::CustomSlider
{
public:
    static const CEGUI::String WidgetTypeName;
    ProbeSlider(const CEGUI::String& type, const CEGUI::String& name) : CustomSlider(type, name) {}
    // Sends a press straight to a handler and returns how often it was marked as handled. With
    // sliderToo false, the qualified call skips the slider's own code and gives the count to
    // compare against. The height of 5 lies within the thumb's 10 pixels, and x can be given in
    // slider pixels because the slider stands at the root's origin.
    int press(CEGUI::MouseButton button, float x, bool sliderToo)
    {
        CEGUI::MouseEventArgs e(this);
        e.button = button;
        e.position = CEGUI::Vector2f(x, 5.0f);
        if (sliderToo)
            onMouseButtonDown(e);
        else
            Window::onMouseButtonDown(e);
        return static_cast<int>(e.handled);
    }
    // Feeds the wheel handler directly. A change of 2 moves the value by two click steps, 0.02
    // with the default step of 0.01.
    void wheel(float change)
    {
        CEGUI::MouseEventArgs e(this);
        e.wheelChange = change;
        onMouseWheel(e);
    }
};
const CEGUI::String ProbeSlider::WidgetTypeName("Test/ProbeSlider");

// A 120 by 20 slider's look: a track from x 10 to 110, a 20 by 10 thumb, and a fill kept out of the
// way of the presses.
const char* const sliderLooks = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/Slider">
    <NamedArea name="ThumbTrackArea">
      <Area>
        <Dim type="LeftEdge"><AbsoluteDim value="10" /></Dim>
        <Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
        <Dim type="RightEdge"><UnifiedDim scale="1" offset="-10" type="RightEdge" /></Dim>
        <Dim type="BottomEdge"><UnifiedDim scale="1" type="BottomEdge" /></Dim>
      </Area>
    </NamedArea>
    <Child type="CEGUI/Thumb" nameSuffix="Handle">
      <Area>
        <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim>
        <Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
        <Dim type="Width"><AbsoluteDim value="20" /></Dim>
        <Dim type="Height"><AbsoluteDim value="10" /></Dim>
      </Area>
    </Child>
    <Child type="Test/Fill" nameSuffix="Fill">
      <Area>
        <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim>
        <Dim type="TopEdge"><AbsoluteDim value="15" /></Dim>
        <Dim type="Width"><AbsoluteDim value="5" /></Dim>
        <Dim type="Height"><AbsoluteDim value="5" /></Dim>
      </Area>
    </Child>
    <StateImagery name="Enabled" />
    <StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Test/BareSlider">
    <NamedArea name="ThumbTrackArea">
      <Area>
        <Dim type="LeftEdge"><AbsoluteDim value="10" /></Dim>
        <Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
        <Dim type="RightEdge"><UnifiedDim scale="1" offset="-10" type="RightEdge" /></Dim>
        <Dim type="BottomEdge"><UnifiedDim scale="1" type="BottomEdge" /></Dim>
      </Area>
    </NamedArea>
    <StateImagery name="Enabled" />
    <StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>
)";

// A system on the Null renderer with a 400 by 300 root to lay out in.
class LayoutWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Several tests provoke exceptions on purpose; this keeps the library from printing them
        // to the error stream.
        CEGUI::Exception::setStdErrEnabled(false);
        // Made before the system, which uses a logger that already exists and would otherwise make
        // one of its own.
        m_logger = new SilentLogger();
        m_renderer = &CEGUI::NullRenderer::create();
        // The provider, parser and codec are fixture members that the system goes on using, so
        // they must outlive it. They do, since TearDown destroys the system before the members go.
        CEGUI::System::create(*m_renderer, &m_provider, &m_parser, &m_codec);
        m_root = windows().createWindow("DefaultWindow", "root");
        // At 0, 0 the positions on screen equal positions in the root. The anchoring tests rest on
        // the size: a right edge at 400 and a bottom edge at 300.
        m_root->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(400), px(300)));
    }

    // Runs against the order of SetUp: the windows go while their manager still exists, then the
    // system, then the renderer it was given. The logger goes last because shutting down still
    // logs.
    void TearDown() override
    {
        destroyWindows();
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(*m_renderer);
        delete m_logger;
    }

    // Can be called more than once, as the null root ends a later call early. The slider suite
    // uses this to remove its windows before the renderer factory they depend on, and TearDown
    // then finds nothing left to do.
    void destroyWindows()
    {
        if (m_root == nullptr)
            return;
        windows().destroyWindow(m_root);
        // destroyWindow only moves windows to the dead pool; emptying the pool deletes them now,
        // while what they use still exists.
        windows().cleanDeadPool();
        m_root = nullptr;
    }

    static CEGUI::WindowManager& windows() { return CEGUI::WindowManager::getSingleton(); }

    // Creates a window under a generated name and attaches it to parent, with which it is later
    // destroyed. The cast is unchecked, so T must be a class that the given type really builds.
    template<typename T = CEGUI::Window>
    T* make(const char* type, CEGUI::Window* parent)
    {
        CEGUI::Window* window = windows().createWindow(type);
        parent->addChild(window);
        return static_cast<T*>(window);
    }

    // A fixed-size child placed far away, so a child the layout leaves alone keeps this place.
    CEGUI::Window* box(CEGUI::Window* parent, float w, float h)
    {
        CEGUI::Window* child = make("DefaultWindow", parent);
        child->setArea(CEGUI::UVector2(px(300), px(200)), CEGUI::USize(px(w), px(h)));
        return child;
    }

    // Takes the pixel part only and drops a relative part, so the test on relative margins reads
    // d_scale itself.
    static CEGUI::Vector2f pixelPosition(const CEGUI::Window* window)
    {
        const CEGUI::UVector2& position = window->getPosition();
        return CEGUI::Vector2f(position.d_x.d_offset, position.d_y.d_offset);
    }

    SilentLogger* m_logger = nullptr;
    CEGUI::NullRenderer* m_renderer = nullptr;
    CEGUI::DefaultResourceProvider m_provider;
    CEGUI::ExpatParser m_parser;
    NoPictures m_codec;
    CEGUI::Window* m_root = nullptr;
};

using GridView = LayoutWidgetsTest;

// Children 10x10, 20x15 and 30x5, gaps 2 across and 3 down, rows of 2 unless a case says otherwise.
TEST_F(GridView, LaysOutFromEachCorner)
{
    // Positions follow the order in which the children are created, and size is the grid's own
    // after layout. A virtualCol of -1 leaves the row length to rowSize.
    struct Case
    {
        const char* name;
        const char* dir;
        int virtualCol;
        int hidden; // index of a hidden child, or -1
        float startX, startY, endX, endY;
        CEGUI::Vector2f positions[3];
        CEGUI::Sizef size;
    };
    // LeftTop by hand: the second child starts at 10 + 2 = 12 and the second row at 15 + 3 = 18,
    // below the taller child. The size is 10 + 2 + 20 = 32 by 15 + 3 + 5 = 23, and with offsets 4
    // + 32 + 1 = 37 by 6 + 23 + 2 = 31. From the right, the first child starts at 32 - 10 = 22;
    // from the bottom, at 23 - 10 = 13.
    const Case cases[] = {
        {"LeftTop", "LeftTop", -1, -1, 0, 0, 0, 0, {{0, 0}, {12, 0}, {0, 18}}, {32, 23}},
        {"LeftTop offsets", "LeftTop", -1, -1, 4, 6, 1, 2, {{4, 6}, {16, 6}, {4, 24}}, {37, 31}},
        // The hidden child takes no cell and stays where it was.
        {"LeftTop hidden", "LeftTop", -1, 1, 0, 0, 0, 0, {{0, 0}, {300, 200}, {12, 0}}, {42, 10}},
        {"LeftTop virtual column 0", "LeftTop", 0, -1, 0, 0, 0, 0, {{0, 0}, {0, 13}, {0, 31}}, {30, 36}},
        {"LeftTop virtual column 3", "LeftTop", 3, -1, 0, 0, 0, 0, {{0, 0}, {12, 0}, {34, 0}}, {64, 15}},
        // The other corners ignore the virtual column and the offsets, and place hidden children.
        {"LeftBottom", "LeftBottom", 0, -1, 4, 6, 1, 2, {{0, 13}, {12, 8}, {0, 0}}, {32, 23}},
        {"RightTop", "RightTop", 3, -1, 4, 6, 1, 2, {{22, 0}, {0, 0}, {2, 18}}, {32, 23}},
        {"RightTop hidden", "RightTop", -1, 1, 0, 0, 0, 0, {{22, 0}, {0, 0}, {2, 18}}, {32, 23}},
        {"RightBottom", "RightBottom", -1, -1, 0, 0, 0, 0, {{22, 13}, {0, 8}, {2, 0}}, {32, 23}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh grid for each case, destroyed at the end of the pass, so no setting or child
        // carries over to the next.
        auto* grid = make<CEGUI::GridView>("GridView", m_root);
        CEGUI::Window* children[3] = {box(grid, 10, 10), box(grid, 20, 15), box(grid, 30, 5)};
        if (c.hidden >= 0)
            children[c.hidden]->hide();
        grid->setProperty("dir", c.dir);
        grid->setProperty("rowSize", "2");
        grid->setSpace(CEGUI::Vector2f(2, 3));
        grid->setVirtualCol(c.virtualCol);
        grid->setProperty("startXOffset", CEGUI::PropertyHelper<float>::toString(c.startX));
        grid->setProperty("startYOffset", CEGUI::PropertyHelper<float>::toString(c.startY));
        grid->setProperty("endXOffset", CEGUI::PropertyHelper<float>::toString(c.endX));
        grid->setProperty("endYOffset", CEGUI::PropertyHelper<float>::toString(c.endY));
        // Runs the layout that the setters above scheduled; until then the children still stand at
        // 300, 200.
        grid->update(0.0f);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(pixelPosition(children[i]), c.positions[i]);
            // The layout moves children but keeps their sizes: widths 10, 20, 30 and heights 10,
            // 15, 5.
            EXPECT_EQ(children[i]->getPixelSize(), CEGUI::Sizef((i + 1) * 10.0f, i == 0 ? 10.0f : i == 1 ? 15.0f : 5.0f));
        }
        EXPECT_EQ(grid->getPixelSize(), c.size);
        windows().destroyWindow(grid);
    }
}

TEST_F(GridView, SizeWithoutVisibleChildren)
{
    const struct
    {
        const char* dir;
        // An empty LeftTop grid is as large as its end offsets, 7 by 9, and the start offset of 4
        // adds nothing. The other corners ignore the offsets and shrink to 0.
        CEGUI::Sizef size;
    } cases[] = {{"LeftTop", {7, 9}}, {"LeftBottom", {0, 0}}, {"RightTop", {0, 0}}, {"RightBottom", {0, 0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dir);
        auto* grid = make<CEGUI::GridView>("GridView", m_root);
        grid->setProperty("dir", c.dir);
        grid->setProperty("startXOffset", "4");
        grid->setProperty("endXOffset", "7");
        grid->setProperty("endYOffset", "9");
        grid->update(0.0f);
        EXPECT_EQ(grid->getPixelSize(), c.size);
        windows().destroyWindow(grid);
    }
    // Hidden children count as none in LeftTop.
    auto* grid = make<CEGUI::GridView>("GridView", m_root);
    box(grid, 10, 10)->hide();
    grid->setProperty("endXOffset", "7");
    grid->update(0.0f);
    EXPECT_EQ(grid->getPixelSize(), CEGUI::Sizef(7, 0));
}

TEST_F(GridView, ForcedZeroSizeLeavesOnlyMargins)
{
    auto* grid = make<CEGUI::GridView>("GridView", m_root);
    CEGUI::Window* children[3] = {box(grid, 10, 10), box(grid, 20, 15), box(grid, 30, 5)};
    // UBox takes top, left, bottom, right, so this child has 1 + 2 = 3 across and 3 + 4 = 7 down.
    // The next child then starts at 3 plus the gap of 2, and the next row at 7 plus the gap of 3.
    children[0]->setMargin(CEGUI::UBox(px(3), px(1), px(4), px(2)));
    grid->setProperty("rowSize", "2");
    grid->setSpace(CEGUI::Vector2f(2, 3));
    grid->setProperty("ControlChildrenSize", "true");
    grid->setProperty("ChildrenSize", "x:0 y:0");
    grid->update(0.0f);
    for (CEGUI::Window* child : children)
        EXPECT_EQ(child->getPixelSize(), CEGUI::Sizef(0, 0));
    // The first child's margins, 3 wide and 7 high, are all the room it takes.
    EXPECT_EQ(pixelPosition(children[1]), CEGUI::Vector2f(5, 0));
    EXPECT_EQ(pixelPosition(children[2]), CEGUI::Vector2f(0, 10));
    // The third child adds nothing, being 0 by 0 without margins, so the grid ends where that row
    // and the second child begin.
    EXPECT_EQ(grid->getPixelSize(), CEGUI::Sizef(5, 10));
}

TEST_F(GridView, RelativeMarginsGiveRelativePositions)
{
    auto* grid = make<CEGUI::GridView>("GridView", m_root);
    CEGUI::Window* first = box(grid, 10, 10);
    CEGUI::Window* second = box(grid, 10, 10);
    // Top 0.25 and left 0.5, both relative. The second child has no margin, so its x scale of -0.5
    // comes wholly from this one.
    first->setMargin(CEGUI::UBox(CEGUI::UDim(0.25f, 0), CEGUI::UDim(0.5f, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    grid->setProperty("rowSize", "2");
    grid->setProperty("dir", "RightBottom");
    grid->update(0.0f);
    // Across: minus the row's relative widths so far; down: minus the child's own relative height.
    EXPECT_FLOAT_EQ(first->getPosition().d_x.d_scale, -0.5f);
    EXPECT_FLOAT_EQ(first->getPosition().d_y.d_scale, -0.25f);
    EXPECT_FLOAT_EQ(second->getPosition().d_x.d_scale, -0.5f);
    EXPECT_FLOAT_EQ(second->getPosition().d_y.d_scale, 0.0f);
}

TEST_F(GridView, DirectionTextsAndAnchor)
{
    auto* grid = make<CEGUI::GridView>("GridView", m_root);
    // The text for this direction ends in capitals, unlike the enumerator LeftTop.
    EXPECT_EQ(grid->getProperty("dir"), "LeftTOP");
    EXPECT_EQ(grid->getPropertyDefault("dir"), "LeftTOP");
    // Declared defaults are not applied to a new grid.
    EXPECT_EQ(grid->getPropertyDefault("hInterval"), "20");
    EXPECT_EQ(grid->getProperty("hInterval"), "0");
    EXPECT_EQ(grid->getProperty("rowSize"), "1");
    EXPECT_EQ(grid->getProperty("virtualCol"), "-1");
    EXPECT_EQ(grid->getProperty("Space"), "x:0 y:0");

    for (const char* text : {"RightTop", "LeftBottom", "RightBottom"})
    {
        grid->setProperty("dir", text);
        EXPECT_EQ(grid->getProperty("dir"), text);
    }
    // The loop ended on RightBottom, which anchors the grid to that corner of its parent through
    // its two alignments.
    EXPECT_EQ(grid->getHorizontalAlignment(), CEGUI::HA_RIGHT);
    EXPECT_EQ(grid->getVerticalAlignment(), CEGUI::VA_BOTTOM);
    // A text that does not match a direction exactly reads as LeftTop; a different case or a
    // trailing space is enough.
    for (const char* text : {"LeftTOP", "lefttop", "RightBottom ", ""})
    {
        SCOPED_TRACE(text);
        // Moved away first, so the next set is a real change. Setting the direction already in
        // force would leave the alignments alone, and the checks would then prove nothing.
        grid->setProperty("dir", "RightBottom");
        grid->setProperty("dir", text);
        EXPECT_EQ(grid->getLayoutDirection(), CEGUI::GridView::LeftTop);
        EXPECT_EQ(grid->getHorizontalAlignment(), CEGUI::HA_LEFT);
        EXPECT_EQ(grid->getVerticalAlignment(), CEGUI::VA_TOP);
    }

    // RightBottom fills from the parent's bottom-right corner.
    CEGUI::Window* first = box(grid, 10, 10);
    box(grid, 20, 15);
    grid->setProperty("rowSize", "2");
    grid->setProperty("dir", "RightBottom");
    grid->update(0.0f);
    // 400, 300 is the root's bottom right corner. The grid ends there, and so does its first
    // child, since filling starts from that corner.
    EXPECT_EQ(grid->getUnclippedOuterRect().get().d_max, CEGUI::Vector2f(400, 300));
    EXPECT_EQ(first->getUnclippedOuterRect().get().d_max, CEGUI::Vector2f(400, 300));

    // The same direction again leaves an alignment changed since.
    grid->setHorizontalAlignment(CEGUI::HA_CENTRE);
    grid->setProperty("dir", "RightBottom");
    EXPECT_EQ(grid->getHorizontalAlignment(), CEGUI::HA_CENTRE);
}

TEST_F(GridView, SpaceIsThePairLastGiven)
{
    auto* grid = make<CEGUI::GridView>("GridView", m_root);
    // Sets both intervals and keeps the pair. Changing one interval afterwards leaves the kept
    // pair as it was, so getSpace still gives 5, 7 while the horizontal interval is 9.
    grid->setSpace(CEGUI::Vector2f(5, 7));
    grid->setHInterval(9);
    EXPECT_EQ(grid->getSpace(), CEGUI::Vector2f(5, 7));
    EXPECT_EQ(grid->getHInterval(), 9.0f);
    EXPECT_EQ(grid->getVInterval(), 7.0f);
    EXPECT_EQ(grid->getProperty("Space"), "x:5 y:7");
}

TEST_F(GridView, OnlyChangedOffsetsScheduleALayout)
{
    // The type must be registered before make can create it by name.
    CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<CountingGrid>>();
    auto* grid = make<CountingGrid>("Test/CountingGrid", m_root);
    // Runs the new grid's first layout, so the counting below starts with nothing pending.
    grid->update(0.0f);
    // The cases share one grid, so their order matters: the first three repeat values a new grid
    // already has. Offsets and virtualCol are compared before a layout is scheduled, while
    // rowSize, hInterval and ControlChildrenSize schedule one even when the value stays the same.
    const struct
    {
        const char* property;
        const char* value;
        int passes;
    } cases[] = {
        {"startXOffset", "0", 0}, {"endYOffset", "0", 0}, {"virtualCol", "-1", 0},
        // A NaN never counts as a change and leaves the offset as it was.
        {"startXOffset", "nan", 0},
        {"rowSize", "1", 1}, {"hInterval", "0", 1}, {"ControlChildrenSize", "false", 1},
        {"startXOffset", "3", 1}, {"virtualCol", "2", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.property) + "=" + c.value);
        const int before = grid->passes;
        grid->setProperty(c.property, c.value);
        // Set a second time to show that requests do not add up: one update runs a single pass for
        // both.
        grid->setProperty(c.property, c.value);
        grid->update(0.0f);
        EXPECT_EQ(grid->passes - before, c.passes);
    }
    EXPECT_EQ(grid->getStartXOffset(), 3.0f);
}

using GridViewContainer = LayoutWidgetsTest;

TEST_F(GridViewContainer, StacksChildrenAndSizesItsParent)
{
    CEGUI::Window* parent = make("DefaultWindow", m_root);
    CEGUI::Window* container = make("CEGUI/GridViewContainer", parent);
    // The heights 10, 20 and 30 stack without gaps to 60, and the widest child gives the width of
    // 25, although it is the hidden one.
    CEGUI::Window* children[3] = {box(container, 15, 10), box(container, 25, 20), box(container, 5, 30)};
    // Hidden children take their row too.
    children[1]->hide();
    container->update(0.0f);
    EXPECT_EQ(pixelPosition(children[0]), CEGUI::Vector2f(0, 0));
    EXPECT_EQ(pixelPosition(children[1]), CEGUI::Vector2f(0, 10));
    EXPECT_EQ(pixelPosition(children[2]), CEGUI::Vector2f(0, 30));
    EXPECT_EQ(container->getPixelSize(), CEGUI::Sizef(25, 60));
    // The container resizes its parent as well, so one placed straight in the root would change
    // the 400 by 300 that other checks rest on.
    EXPECT_EQ(parent->getPixelSize(), CEGUI::Sizef(25, 60));
}

using SpacedLayoutContainer = LayoutWidgetsTest;

// Children 40 and 60 long (and a third 25 long where a case has it), 10 and 20 across, space 10,
// start offset 5, end offset 7.
TEST_F(SpacedLayoutContainer, PlacesFromEitherEnd)
{
    // starts holds the places along the layout axis and extent the container's length along it, so
    // one table serves the horizontal and the vertical container.
    struct Case
    {
        const char* name;
        bool vertical;
        const char* dir;
        int count;
        int hidden;
        float starts[3];
        float extent;
    };
    // Left by hand: the second child starts at 5 + 40 + 10 = 55 and the length is 55 + 60 + 7 =
    // 122. Right ignores both offsets and puts the first child last, at 60 + 10 = 70, for a length
    // of 110. Without children, Left keeps 5 + 7 = 12 and Right nothing.
    const Case cases[] = {
        {"Left", false, "Left", 2, -1, {5, 55}, 122},
        {"Right", false, "Right", 2, -1, {70, 0}, 110},
        {"Left one child", false, "Left", 1, -1, {5}, 52},
        {"Right one child", false, "Right", 1, -1, {0}, 40},
        {"Left hidden keeps its place", false, "Left", 3, 1, {5, 55, 125}, 157},
        {"Right hidden keeps its place", false, "Right", 3, 1, {105, 35, 0}, 145},
        {"Top", true, "Top", 2, -1, {5, 55}, 122},
        {"Bottom", true, "Bottom", 2, -1, {70, 0}, 110},
        {"Left without children", false, "Left", 0, -1, {}, 12},
        {"Right without children", false, "Right", 0, -1, {}, 0},
    };
    const float lengths[3] = {40, 60, 25};
    const float acrosses[3] = {10, 20, 15};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEGUI::Window* container = make(c.vertical ? "VerticalLayoutContainer" : "HorizontalLayoutContainer", m_root);
        std::vector<CEGUI::Window*> children;
        for (int i = 0; i < c.count; ++i)
            children.push_back(c.vertical ? box(container, acrosses[i], lengths[i]) : box(container, lengths[i], acrosses[i]));
        if (c.hidden >= 0)
            children[c.hidden]->hide();
        container->setProperty("space", "10");
        container->setProperty("startOffset", "5");
        container->setProperty("endOffset", "7");
        container->setProperty("dir", c.dir);
        container->update(0.0f);
        float widest = 0;
        for (int i = 0; i < c.count; ++i)
        {
            SCOPED_TRACE(i);
            const CEGUI::Vector2f at = pixelPosition(children[i]);
            // Along the axis the place must match the table; across it the children stay at 0.
            EXPECT_EQ(c.vertical ? at.d_y : at.d_x, c.starts[i]);
            EXPECT_EQ(c.vertical ? at.d_x : at.d_y, 0.0f);
            // Hidden children are counted as well: in the two hidden cases the expected 20 across
            // comes from the hidden child itself.
            widest = std::max(widest, acrosses[i]);
        }
        const CEGUI::Sizef size = container->getPixelSize();
        EXPECT_EQ(c.vertical ? size.d_height : size.d_width, c.extent);
        EXPECT_EQ(c.vertical ? size.d_width : size.d_height, widest);
        windows().destroyWindow(container);
    }
}

TEST_F(SpacedLayoutContainer, SpaceHasTwoNames)
{
    auto* container = make<CEGUI::HorizontalLayoutContainer>("HorizontalLayoutContainer", m_root);
    // Both spellings of the property read and write one value, and setSpace shows through both.
    container->setProperty("space", "3");
    EXPECT_EQ(container->getProperty("Space"), "3");
    container->setProperty("Space", "4");
    EXPECT_EQ(container->getProperty("space"), "4");
    container->setSpace(6);
    EXPECT_EQ(container->getProperty("space"), "6");
    EXPECT_EQ(container->getProperty("Space"), "6");
    auto* vertical = make<CEGUI::VerticalLayoutContainer>("VerticalLayoutContainer", m_root);
    vertical->setProperty("Space", "8");
    EXPECT_EQ(vertical->getSpace(), 8.0f);
    EXPECT_EQ(vertical->getProperty("dir"), "Top");
}

TEST_F(SpacedLayoutContainer, DirectionAnchorsTheContainer)
{
    auto* container = make<CEGUI::HorizontalLayoutContainer>("HorizontalLayoutContainer", m_root);
    EXPECT_EQ(container->getProperty("dir"), "Left");
    box(container, 40, 10);
    container->setProperty("dir", "Right");
    container->update(0.0f);
    EXPECT_EQ(container->getHorizontalAlignment(), CEGUI::HA_RIGHT);
    // Anchored to the right, the container must end at the root's width.
    EXPECT_EQ(container->getUnclippedOuterRect().get().right(), 400.0f);
    // The same direction again leaves an alignment changed since; an unknown text reads as Left.
    container->setHorizontalAlignment(CEGUI::HA_CENTRE);
    container->setProperty("dir", "Right");
    EXPECT_EQ(container->getHorizontalAlignment(), CEGUI::HA_CENTRE);
    container->setProperty("dir", "right");
    EXPECT_EQ(container->getLayoutDirection(), CEGUI::HorizontalLayoutContainer::Left);
    EXPECT_EQ(container->getHorizontalAlignment(), CEGUI::HA_LEFT);

    auto* vertical = make<CEGUI::VerticalLayoutContainer>("VerticalLayoutContainer", m_root);
    vertical->setProperty("dir", "Bottom");
    EXPECT_EQ(vertical->getVerticalAlignment(), CEGUI::VA_BOTTOM);
    EXPECT_EQ(vertical->getProperty("dir"), "Bottom");
}

TEST_F(SpacedLayoutContainer, ForcedChildrenSizeAndUnchangedOffsets)
{
    auto* container = make<CEGUI::VerticalLayoutContainer>("VerticalLayoutContainer", m_root);
    CEGUI::Window* first = box(container, 40, 10);
    CEGUI::Window* second = box(container, 60, 20);
    container->setProperty("ControlChildrenSize", "true");
    // Replaces the sizes given by box: each child becomes 30 by 5, so the second starts at 5 and
    // the container is 30 by 5 + 5 = 10.
    container->setChildrenSize(CEGUI::Vector2f(30, 5));
    container->update(0.0f);
    EXPECT_EQ(first->getPixelSize(), CEGUI::Sizef(30, 5));
    EXPECT_EQ(pixelPosition(second), CEGUI::Vector2f(0, 5));
    EXPECT_EQ(container->getPixelSize(), CEGUI::Sizef(30, 10));
    EXPECT_EQ(container->getBoundingSizeForWindow(second), CEGUI::UVector2(px(30), px(5)));

    // Unchanged offsets schedule nothing; the same space does.
    container->setProperty("startOffset", "0");
    container->setProperty("endOffset", "nan");
    // The update above cleared the pending layout, so the flag shows what these two sets did: 0
    // equals the offset already held, and NaN is not taken over.
    EXPECT_FALSE(container->needsLayouting());
    EXPECT_EQ(container->getEndOffset(), 0.0f);
    container->setProperty("space", "0");
    EXPECT_TRUE(container->needsLayouting());
}

// Sliders on the look above, 120 by 20 at the root's top left; the library's slider type is
// registered as the program's GUI manager registers it.
class CustomSlider : public LayoutWidgetsTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the managers used below exist only once the system has been
        // created.
        LayoutWidgetsTest::SetUp();
        CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
        CEGUI::WindowFactoryManager::addWindowType<CEGUI::CustomSlider>();
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<ProbeSlider>>();
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<FillProbe>>();
        // The mappings below name this window renderer, so its factory must be in place before the
        // first slider is created.
        getWindowRendererFactoryModule().registerFactory(FalagardType);
        // Creating a slider applies its look, which in turn creates the Handle and Fill children,
        // so the looks and the child types must be known by then.
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(sliderLooks);
        // A mapping ties a name to a window type, a look and a window renderer. Test/Slider builds
        // a ProbeSlider and Test/BareSlider the library's own class, and this decides which T may
        // be passed to slider().
        factories.addFalagardWindowMapping("Test/Slider", "Test/ProbeSlider", "Test/Slider", "Core/CustomSlider");
        factories.addFalagardWindowMapping("Test/BareSlider", "CEGUI/CustomSlider", "Test/BareSlider",
                                           "Core/CustomSlider");
    }

    // The renderer factory is the module's to free, once no window uses it.
    void TearDown() override
    {
        // The base destroys the windows too, but that would come after the factory is
        // unregistered. Its own call then finds no root and returns.
        destroyWindows();
        getWindowRendererFactoryModule().unregisterFactory(FalagardType);
        LayoutWidgetsTest::TearDown();
    }

    static constexpr const char* FalagardType = "Core/CustomSlider";

    template<typename T = ProbeSlider>
    T* slider(const char* type = "Test/Slider")
    {
        auto* made = make<T>(type, m_root);
        // At this size the track runs from 10 to 110, so with a maximum of 1 a value v puts the
        // thumb's centre at 10 + 100 * v.
        made->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(120), px(20)));
        // Counts into the fixture, so sliders made in one test share the count; a test sets it
        // back to 0 where a new count should begin.
        made->subscribeEvent(CEGUI::CustomSlider::EventValueChanged, [this](const CEGUI::EventArgs&) {
            ++m_nValueChanges;
            return true;
        });
        return made;
    }

    // The pixel x of the thumb's centre in the slider.
    static float thumbCentre(const CEGUI::CustomSlider* slider)
    {
        const CEGUI::Thumb* thumb = slider->getThumb();
        // Both rectangles are unclipped and in the same coordinates, so the difference holds
        // wherever the slider stands and whatever part of the thumb is cut off.
        return thumb->getUnclippedOuterRect().get().d_min.d_x + thumb->getPixelSize().d_width / 2 -
               slider->getUnclippedOuterRect().get().d_min.d_x;
    }

    int m_nValueChanges = 0;
};

TEST_F(CustomSlider, ValueIsClampedAndReplacesTheThumb)
{
    ProbeSlider* s = slider();
    ASSERT_NE(s->getThumb(), nullptr);
    EXPECT_EQ(s->getProperty("CurrentValue"), "0");
    EXPECT_EQ(s->getProperty("MaximumValue"), "1");
    EXPECT_EQ(s->getProperty("ClickStepSize"), "0.01");
    EXPECT_EQ(thumbCentre(s), 10.0f);

    // -3 is clamped to 0, the value already held, so no event fires; 5 is clamped to 1, a real
    // change.
    s->setCurrentValue(-3);
    EXPECT_EQ(s->getCurrentValue(), 0.0f);
    EXPECT_EQ(m_nValueChanges, 0);
    s->setCurrentValue(5);
    EXPECT_EQ(s->getCurrentValue(), 1.0f);
    EXPECT_EQ(m_nValueChanges, 1);
    EXPECT_EQ(thumbCentre(s), 110.0f);

    // The same value again fires nothing but places the thumb anew.
    s->getThumb()->setXPosition(px(50));
    s->setCurrentValue(1);
    EXPECT_EQ(m_nValueChanges, 1);
    EXPECT_EQ(thumbCentre(s), 110.0f);

    // NaN fails every ordered comparison, so a plain range check could let it through. It must end
    // as 0.
    s->setCurrentValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s->getCurrentValue(), 0.0f);

    // The thumb's centre goes to 10 + 0.25 * 100 = 35, and the fill child receives 0.25 through
    // its property.
    s->setCurrentValue(0.25f);
    EXPECT_FLOAT_EQ(static_cast<FillProbe*>(s->getFill())->getFill(), 0.25f);
    EXPECT_FLOAT_EQ(thumbCentre(s), 35.0f);
}

// A renderer of another kind is refused and not kept: destroying the slider afterwards reaches
// nothing freed.
TEST_F(CustomSlider, ARendererOfAnotherKindIsRefusedAndNotKept)
{
    // Registered so that this renderer can be created at all; the refusal is then about its kind.
    getWindowRendererFactoryModule().registerFactory("Core/Slider");
    ProbeSlider* s = slider();
    EXPECT_THROW(s->setWindowRenderer("Core/Slider"), CEGUI::InvalidRequestException);
    // The slider is left with no renderer: the one it had before is gone as well.
    EXPECT_EQ(s->getWindowRenderer(), nullptr);
    // Destroyed in the test body, so that no window is left when the second factory is
    // unregistered.
    destroyWindows();
    getWindowRendererFactoryModule().unregisterFactory("Core/Slider");
}

TEST_F(CustomSlider, EveryChangeOfTheMaximumFires)
{
    ProbeSlider* s = slider();
    // 0 is raised to the smallest maximum, 0.001. The value is 0 and still fits, so the one event
    // comes from the maximum alone.
    s->setMaxValue(0);
    EXPECT_FLOAT_EQ(s->getMaxValue(), 0.001f);
    EXPECT_EQ(m_nValueChanges, 1);

    s->setMaxValue(1);
    s->setCurrentValue(0.8f);
    m_nValueChanges = 0;
    // The value has to come down from 0.8 to 0.5 along with the maximum, yet the two changes fire
    // a single event.
    s->setMaxValue(0.5f);
    EXPECT_EQ(s->getCurrentValue(), 0.5f);
    EXPECT_EQ(m_nValueChanges, 1);
    // Neither the maximum already held nor NaN counts as a change, so the event count stays at 1.
    s->setMaxValue(0.5f);
    s->setMaxValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m_nValueChanges, 1);
    EXPECT_EQ(s->getMaxValue(), 0.5f);
    // The value already fits: the change of maximum alone fires.
    s->setMaxValue(2);
    EXPECT_EQ(m_nValueChanges, 2);
    EXPECT_EQ(s->getCurrentValue(), 0.5f);
}

TEST_F(CustomSlider, VerticalAndReversedPlacing)
{
    // Reversing the horizontal track of 10..110 puts 0 at 110 and 1 at 10. The vertical track
    // covers the whole height of 20 and runs upwards, so 1 lies at y 0 and 0 at y 20; reversing it
    // puts 1 at the bottom.
    const struct
    {
        bool vertical;
        bool reversed;
        float value;
        float centre; // along the axis, in the slider
    } cases[] = {
        {false, true, 0, 110}, {false, true, 1, 10}, {true, false, 1, 0}, {true, false, 0, 20}, {true, true, 1, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.vertical) + std::to_string(c.reversed) + std::to_string(c.value));
        ProbeSlider* s = slider();
        s->setProperty("VerticalSlider", c.vertical ? "true" : "false");
        s->setProperty("ReversedDirection", c.reversed ? "true" : "false");
        s->setCurrentValue(c.value);
        const CEGUI::Rectf thumb = s->getThumb()->getUnclippedOuterRect().get();
        // The slider stands at the root's origin, so the thumb's middle on screen is also its
        // middle in the slider.
        const CEGUI::Vector2f middle = (thumb.d_min + thumb.d_max) * 0.5f;
        EXPECT_FLOAT_EQ(c.vertical ? middle.d_y : middle.d_x, c.centre);
        windows().destroyWindow(s);
    }
}

// Placing centres the thumb on the value, while dragging reads its left edge over 100 - 20 = 80
// pixels: (30 - 10) / 80 = 0.25. Placing 0.25 would put the left edge at 25, so the two mappings
// differ away from the middle.
TEST_F(CustomSlider, DraggingReadsTheThumbsCornerInTheShortenedTrack)
{
    ProbeSlider* s = slider();
    s->setCurrentValue(0.5f);
    m_nValueChanges = 0;
    CEGUI::WindowEventArgs moved(s->getThumb());
    // At the middle both mappings agree: the centred thumb's left edge, 50, reads as 0.5.
    s->getThumb()->fireEvent(CEGUI::Thumb::EventThumbPositionChanged, moved, CEGUI::Thumb::EventNamespace);
    EXPECT_FLOAT_EQ(s->getCurrentValue(), 0.5f);
    // The value read back is the one already held, so nothing fires; the two later moves make the
    // final count 2.
    EXPECT_EQ(m_nValueChanges, 0);
    // Elsewhere the track is shortened by the thumb's 20 pixels: a left edge at 30 reads as 0.25,
    // at the track's left edge as 0.
    s->getThumb()->setXPosition(px(30));
    s->getThumb()->fireEvent(CEGUI::Thumb::EventThumbPositionChanged, moved, CEGUI::Thumb::EventNamespace);
    EXPECT_FLOAT_EQ(s->getCurrentValue(), 0.25f);
    s->getThumb()->setXPosition(px(10));
    s->getThumb()->fireEvent(CEGUI::Thumb::EventThumbPositionChanged, moved, CEGUI::Thumb::EventNamespace);
    EXPECT_EQ(s->getCurrentValue(), 0.0f);
    EXPECT_EQ(m_nValueChanges, 2);
}

TEST_F(CustomSlider, PressesAndWheel)
{
    ProbeSlider* s = slider();
    s->wheel(2);
    EXPECT_FLOAT_EQ(s->getCurrentValue(), 0.02f);
    // The thumb now spans 2..22; a left press at 100 lies right of it. The first press may bring the
    // slider to the front; the counts compared come after it.
    s->press(CEGUI::LeftButton, 100, false);
    const int windowAlone = s->press(CEGUI::LeftButton, 100, false);
    // One more than the window alone means that the slider itself took the press. The value grows
    // by a single click step, from 0.02 to 0.03, and does not jump to the place pressed.
    EXPECT_EQ(s->press(CEGUI::LeftButton, 100, true), windowAlone + 1);
    EXPECT_FLOAT_EQ(s->getCurrentValue(), 0.03f);
    // Over the thumb: nothing moves, the press is still taken.
    EXPECT_EQ(s->press(CEGUI::LeftButton, 10, true), windowAlone + 1);
    EXPECT_FLOAT_EQ(s->getCurrentValue(), 0.03f);
    // The right button is only the window's own.
    EXPECT_EQ(s->press(CEGUI::RightButton, 100, true), s->press(CEGUI::RightButton, 100, false));
    EXPECT_FLOAT_EQ(s->getCurrentValue(), 0.03f);
}

TEST_F(CustomSlider, ConnectsOnTheFirstUpdateAfterTheThumbAppears)
{
    // The look of this type has no Handle or Fill child, so the slider starts without either, and
    // setting a value must still work.
    auto* s = slider<CEGUI::CustomSlider>("Test/BareSlider");
    EXPECT_EQ(s->getThumb(), nullptr);
    EXPECT_EQ(s->getFill(), nullptr);
    s->setCurrentValue(0.5f);
    int tracks = 0;
    s->subscribeEvent(CEGUI::CustomSlider::EventThumbTrackStarted, [&tracks](const CEGUI::EventArgs&) {
        ++tracks;
        return true;
    });
    s->update(0.0f);

    // The name has to be Handle, the same as the suffix in the other look, since that is the child
    // the slider takes for its thumb.
    CEGUI::Window* thumb = windows().createWindow("CEGUI/Thumb", "Handle");
    thumb->setSize(CEGUI::USize(px(20), px(10)));
    s->addChild(thumb);
    CEGUI::WindowEventArgs started(thumb);
    thumb->fireEvent(CEGUI::Thumb::EventThumbTrackStarted, started, CEGUI::Thumb::EventNamespace);
    // Adding the child is not enough: the slider connects to it during update, so an event fired
    // before then goes unheard.
    EXPECT_EQ(tracks, 0);

    s->update(0.0f);
    thumb->fireEvent(CEGUI::Thumb::EventThumbTrackStarted, started, CEGUI::Thumb::EventNamespace);
    EXPECT_EQ(tracks, 1);
    // Connecting placed the thumb for the value.
    EXPECT_FLOAT_EQ(thumbCentre(s), 60.0f);
    // A further update must not subscribe again; a second subscription would make the count 3.
    s->update(0.0f);
    thumb->fireEvent(CEGUI::Thumb::EventThumbTrackStarted, started, CEGUI::Thumb::EventNamespace);
    EXPECT_EQ(tracks, 2);
}

TEST_F(CustomSlider, WithoutARendererTheGeometryThrows)
{
    // The renderer kind is registered, so the throw below comes from this slider having none: it
    // is created by its plain type name, without a mapping that would give it one.
    EXPECT_TRUE(CEGUI::WindowRendererManager::getSingleton().isFactoryPresent("Core/CustomSlider"));
    auto* s = make<CEGUI::CustomSlider>("CEGUI/CustomSlider", m_root);
    s->subscribeEvent(CEGUI::CustomSlider::EventValueChanged, [this](const CEGUI::EventArgs&) {
        ++m_nValueChanges;
        return true;
    });
    try
    {
        s->setCurrentValue(0.5f);
        ADD_FAILURE() << "no exception";
    }
    catch (const CEGUI::InvalidRequestException& e)
    {
        // The text is checked too, since the same exception type is also thrown when a renderer of
        // the wrong kind is refused.
        EXPECT_NE(std::string(e.getMessage().c_str()).find("This function must be implemented by the window renderer module"),
                  std::string::npos);
    }
    // Stored, then thrown before any event.
    EXPECT_EQ(s->getCurrentValue(), 0.5f);
    EXPECT_EQ(m_nValueChanges, 0);
    // The maximum behaves in the same way: 2 is stored before the call throws.
    EXPECT_THROW(s->setMaxValue(2), CEGUI::InvalidRequestException);
    EXPECT_EQ(s->getMaxValue(), 2.0f);
}
}
