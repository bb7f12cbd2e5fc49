/*
 * Checks how a tiled image is counted, bounded and drawn. The tile count and the grid bound are
 * tested on plain numbers, while the parameterised fixture draws a real window on the null system
 * and looks at what reaches the image. There the test image notes each tile's rectangle in static
 * storage and draws it into a static buffer too; the fixture's draw() empties both before it
 * renders. The tests compare the rectangles, and the area of the clipped triangles, with the
 * window's size.
 */
#include <CEGUI/BasicImage.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/falagard/TileGrid.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <gtest/gtest.h>

#include "tests/third_party/cegui/GeometryRecording.h"
#include "tests/third_party/cegui/NullSystem.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace
{
const unsigned IntMax = static_cast<unsigned>(std::numeric_limits<int>::max());
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Infinity = std::numeric_limits<float>::infinity();

// An image that keeps the rectangle of every tile it is asked to draw, and the triangles it
// gives, in the test's own buffer as well as the window's.
class TileImage : public CEGUI::BasicImage
{
public:
    explicit TileImage(const CEGUI::String& name) : BasicImage(name) {}
    explicit TileImage(const CEGUI::XMLAttributes& attributes) : BasicImage(attributes) {}

    // Notes the destination before any clipping, then draws twice: into the window's buffer as
    // usual and into the static one, whose vertices the tests read for the clipped result.
    void renderTexArea(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& dest, const CEGUI::Rectf* clip,
                       const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours) const override
    {
        tiles.push_back(dest);
        BasicImage::renderTexArea(buffer, dest, clip, texArea, colours);
        BasicImage::renderTexArea(triangles, dest, clip, texArea, colours);
    }

    // Shared by every TileImage and kept across tests, so the contents belong to the last draw()
    // only because draw() empties both first.
    static std::vector<CEGUI::Rectf> tiles;
    static cegui_test::RecordingBuffer triangles;
};
std::vector<CEGUI::Rectf> TileImage::tiles;
cegui_test::RecordingBuffer TileImage::triangles;

// The same tiled image, through an imagery component and as a frame's background.
const char* const TiledLooks = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/TiledImagery">
    <ImagerySection name="tiles">
      <ImageryComponent>
        <Area>
          <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
          <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
        </Area>
        <Image name="tile/a" />
        <VertFormat type="Tiled" /><HorzFormat type="Tiled" />
      </ImageryComponent>
    </ImagerySection>
    <StateImagery name="Enabled"><Layer><Section section="tiles" /></Layer></StateImagery>
    <StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Test/TiledFrame">
    <ImagerySection name="tiles">
      <FrameComponent>
        <Area>
          <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
          <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
        </Area>
        <Image component="Background" name="tile/a" />
        <VertFormat type="Tiled" /><HorzFormat type="Tiled" />
      </FrameComponent>
    </ImagerySection>
    <StateImagery name="Enabled"><Layer><Section section="tiles" /></Layer></StateImagery>
    <StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>)";

// A window of the look the parameter names on a 400 x 300 display, tiled with "tile/a".
class TiledImageryTest : public ::testing::TestWithParam<const char*>
{
protected:
    // The order matters: the system brings up the singletons used below, the image exists before
    // the looks are parsed, the looks before setLookNFeel(), and the window has its renderer
    // before its look.
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        m_system = std::make_unique<NullSystem>(nullptr, CEGUI::Sizef(400, 300));
        getWindowRendererFactoryModule().registerAllFactories();
        CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
        images.addImageType<TileImage>("TileImage");
        m_image = &static_cast<TileImage&>(images.create("TileImage", "tile/a"));
        m_image->setTexture(&m_system->renderer().createTexture("tile", CEGUI::Sizef(64, 64)));
        // The looks name the image, which is looked up as they are read.
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(TiledLooks);
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        m_root = windows.createWindow("DefaultWindow", "root");
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(m_root);
        m_window = windows.createWindow("DefaultWindow", "tiled");
        m_window->setWindowRenderer("Core/Default");
        m_window->setLookNFeel(GetParam());
        m_root->addChild(m_window);
    }

    void TearDown() override
    {
        // Destroying the root takes the attached window with it; the dead pool is emptied while
        // the renderer factories are still registered and the system still exists.
        CEGUI::WindowManager::getSingleton().destroyWindow(m_root);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        getWindowRendererFactoryModule().unregisterAllFactories();
        m_system.reset();
    }

    // Draws a window of this size tiled with an image of this size; the tiles asked for.
    const std::vector<CEGUI::Rectf>& draw(const CEGUI::Sizef& window, const CEGUI::Sizef& tile)
    {
        m_image->setArea(CEGUI::Rectf(CEGUI::Vector2f(0, 0), tile));
        // Set along with the area, as a window's size is held to its maximum: 1e9 pixels would
        // otherwise be cut to a smaller limit, such as one set by an earlier call.
        m_window->setMaxSize(CEGUI::USize(CEGUI::UDim(0, window.d_width), CEGUI::UDim(0, window.d_height)));
        m_window->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, window.d_width),
                                       CEGUI::UDim(0, window.d_height)));
        // The result is a reference to this static list, so the next call changes what an earlier
        // result shows; finish with one result before drawing again.
        TileImage::tiles.clear();
        TileImage::triangles.reset();
        TileImage::triangles.clearVertices();
        m_window->getGeometryBuffer().reset();
        m_window->invalidate();
        m_window->render();
        return TileImage::tiles;
    }

    std::unique_ptr<NullSystem> m_system;
    TileImage* m_image = nullptr;
    CEGUI::Window* m_root = nullptr;
    CEGUI::Window* m_window = nullptr;
};
}

TEST(TileGrid, TileCountIsTodaysOrZeroOrHeld)
{
    struct Case
    {
        float extent, side;
        unsigned expected;
    };
    // The finite counts fit (extent + side - 1) / side, cut toward zero with the sign dropped: 229
    // / 30 = 7.63 gives 7, -171 / 30 = -5.7 gives 5, and 0.5 / 0.5 gives 1. A side that is zero,
    // negative, infinite or not a number gives 0, as does a NaN extent; a quotient too large for
    // an int is held at IntMax.
    const Case cases[] = {
        {200, 30, 7}, {100, 20, 5}, {0, 30, 0}, {-200, 30, 5}, {1, 0.5f, 1},
        {NaN, 4, 0}, {200, 0, 0}, {200, -4, 0}, {200, Infinity, 0}, {200, NaN, 0},
        {Infinity, 4, IntMax}, {-Infinity, 4, IntMax}, {1e12f, 4, IntMax}, {-1e12f, 4, IntMax},
        {200, 1e-40f, IntMax}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.extent << " / " << c.side);
        EXPECT_EQ(CEGUI::tileCount(c.extent, c.side), c.expected);
    }
}

TEST(TileGrid, GridsPastTheBoundKeepTheirFirstRowsAndColumns)
{
    // The warning of a cut grid goes to the system's logger.
    const NullSystem system;
    struct Case
    {
        unsigned horz, vert, expectedHorz, expectedVert;
    };
    // The cut results fit a bound of 512 x 512 = 262144 tiles. In a grid over it, a side shorter
    // than 512 is kept and the other gets the whole quotient: 262144 / 100 gives 2621 and 262144 /
    // 400 gives 655. Two long sides become 512 each, and 0 x IntMax has no tiles to cut.
    const Case cases[] = {
        {640, 400, 640, 400}, {CEGUI::MaxTiles, 1, CEGUI::MaxTiles, 1}, {0, IntMax, 0, IntMax},
        {100, IntMax, 100, 2621}, {IntMax, 400, 655, 400}, {IntMax, IntMax, 512, 512}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.horz << " x " << c.vert);
        unsigned horz = c.horz, vert = c.vert;
        CEGUI::boundTileGrid(horz, vert);
        EXPECT_EQ(horz, c.expectedHorz);
        EXPECT_EQ(vert, c.expectedVert);
        // Widened before multiplying, as the product of two unsigned counts could wrap and pass
        // the check by accident.
        EXPECT_LE(static_cast<unsigned long long>(horz) * vert, CEGUI::MaxTiles);
    }
}

// A 200 x 100 window of 30 x 20 tiles: 7 x 5 tiles from the origin, the last column and row cut
// at the window's edge, covering it exactly.
TEST_P(TiledImageryTest, ANormalWindowDrawsEveryTileFromItsOrigin)
{
    const std::vector<CEGUI::Rectf>& tiles = draw(CEGUI::Sizef(200, 100), CEGUI::Sizef(30, 20));
    ASSERT_EQ(tiles.size(), 35u);
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Tiles come row by row: index 6 is at (180, 0) and index 7 at (0, 20). The rectangles are
        // whole even at the edge, where tile 6 reaches x = 210 in a window 200 wide.
        EXPECT_EQ(tiles[i], CEGUI::Rectf(CEGUI::Vector2f(30.0f * (i % 7), 20.0f * (i / 7)), CEGUI::Sizef(30, 20)));
    }
    const std::vector<CEGUI::Vertex>& vertices = TileImage::triangles.vertices();
    ASSERT_EQ(vertices.size(), 35u * 6);
    float right = 0, bottom = 0;
    for (const CEGUI::Vertex& v : vertices)
    {
        right = std::max(right, v.position.d_x);
        bottom = std::max(bottom, v.position.d_y);
    }
    EXPECT_EQ(right, 200);
    EXPECT_EQ(bottom, 100);
    // The extremes alone would not show a gap or an overlap inside; the summed area does.
    // Unclipped, the tiles would make 210 x 100 = 21000 instead of 20000.
    EXPECT_NEAR(cegui_test::trianglesArea(vertices), 200 * 100, 0.05f);
}

// A script's 1e9-pixel window of 4-pixel tiles asks for a bounded number of tiles; a zero-size
// image (an infinite count before) for none.
TEST_P(TiledImageryTest, AHugeWindowOrAnEmptyImageDrawsABoundedNumberOfTiles)
{
    const std::vector<CEGUI::Rectf>& huge = draw(CEGUI::Sizef(1e9f, 1e9f), CEGUI::Sizef(4, 4));
    EXPECT_EQ(huge.size(), CEGUI::MaxTiles);
    EXPECT_EQ(huge.front(), CEGUI::Rectf(0, 0, 4, 4));
    // The first 512 columns and rows, whole.
    EXPECT_EQ(huge.back(), CEGUI::Rectf(2044, 2044, 2048, 2048));
    EXPECT_NEAR(cegui_test::trianglesArea(TileImage::triangles.vertices()), 2048.0f * 2048, 0.05f);

    EXPECT_TRUE(draw(CEGUI::Sizef(200, 100), CEGUI::Sizef(0, 0)).empty());
}

INSTANTIATE_TEST_SUITE_P(Components, TiledImageryTest, ::testing::Values("Test/TiledImagery", "Test/TiledFrame"));
