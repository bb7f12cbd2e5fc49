/*
 * Checks the static image window renderer: partial fills, blend values, masking, image use counts
 * and colours. The fixture builds one window whose look draws the image named by its "Image"
 * property, and the images are of a type that notes the polygons and triangles it is drawn with.
 * The tests write window properties or call the renderer, then read the result back from the other
 * side, from the recorded polygons or from the vertex count of the window's buffer. The recordings
 * are static and outlive a test, so they are emptied in SetUp and again before each drawing.
 */
#include <CEGUI/BasicImage.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/WindowRendererSets/Core/StaticImage.h>
#include <CEGUI/falagard/PropertyDefinition.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <gtest/gtest.h>

#include "tests/third_party/cegui/GeometryRecording.h"
#include "tests/third_party/cegui/NullSystem.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CEGUI::Vector2f;
using Polygon = std::vector<Vector2f>;

// An image that records each polygon it is drawn through and triangulates it into the test's
// buffer as well as the window's.
class FillImage : public CEGUI::BasicImage
{
public:
    explicit FillImage(const CEGUI::String& name) : BasicImage(name) {}
    // The factory that addImageType registers can build an image from a name or from XML
    // attributes, so both constructors have to exist although the fixture creates its images by
    // name.
    explicit FillImage(const CEGUI::XMLAttributes& attributes) : BasicImage(attributes) {}

    void renderPolygonTexArea(CEGUI::GeometryBuffer& buffer, const Polygon& polygon, const CEGUI::Rectf& dest,
                              const CEGUI::Rectf* clip, const CEGUI::Rectf& texArea,
                              const CEGUI::ColourRect& colours) const override
    {
        polygons.push_back(polygon);
        // The first call leaves the window's own drawing as it would be without the recording; the
        // second repeats it into a buffer whose vertices the test can measure.
        BasicImage::renderPolygonTexArea(buffer, polygon, dest, clip, texArea, colours);
        BasicImage::renderPolygonTexArea(triangles, polygon, dest, clip, texArea, colours);
    }

    // Static, because the image manager creates the images and the tests then need no pointer to
    // them; it also lets the const drawing method above write to both recordings.
    static std::vector<Polygon> polygons;
    static cegui_test::RecordingBuffer triangles;
};
std::vector<Polygon> FillImage::polygons;
cegui_test::RecordingBuffer FillImage::triangles;

// The image component covers the whole window and takes its image from the "Image" property.
// "Enabled" and "Disabled" are empty, so the vertices counted in the tests come from the image
// section alone.
const char* const StaticImageLooks = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/StaticImage">
    <ImagerySection name="image">
      <ImageryComponent>
        <Area>
          <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
          <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
        </Area>
        <ImageProperty name="Image" />
        <VertFormat type="Stretched" /><HorzFormat type="Stretched" />
      </ImageryComponent>
    </ImagerySection>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
    <StateImagery name="WithFrameImage"><Layer><Section section="image" /></Layer></StateImagery>
  </WidgetLook>
</Falagard>)";

// A 200 x 100 static image at the origin of a 400 x 300 display, showing a 200 x 100 image.
class StaticImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        // The system comes first because the managers used below are its singletons. The renderer
        // factories, the look and the image type have to be registered before the window and the
        // images that name them.
        m_system = std::make_unique<NullSystem>(nullptr, CEGUI::Sizef(400, 300));
        getWindowRendererFactoryModule().registerAllFactories();
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(StaticImageLooks);
        CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
        images.addImageType<FillImage>("FillImage");
        m_texture = &m_system->renderer().createTexture("fill", CEGUI::Sizef(256, 128));
        for (const char* name : {"fill/a", "fill/b"})
        {
            // The cast holds because "FillImage" was registered for this class just above.
            auto& image = static_cast<FillImage&>(images.create("FillImage", name));
            image.setTexture(m_texture);
            // The image is as large as the window, so stretching it keeps its scale at 1. It takes
            // up a part of the 256 x 128 texture.
            image.setArea(CEGUI::Rectf(0, 0, 200, 100));
        }
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        m_root = windows.createWindow("DefaultWindow", "root");
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(m_root);
        m_window = windows.createWindow("DefaultWindow", "image");
        m_window->setWindowRenderer("Core/StaticImage");
        m_window->setLookNFeel("Test/StaticImage");
        m_window->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 200), CEGUI::UDim(0, 100)));
        // Without frame and background, the vertex counts in the tests are those of the image.
        m_window->setProperty("FrameEnabled", "false");
        m_window->setProperty("BackgroundEnabled", "false");
        m_root->addChild(m_window);
        FillImage::polygons.clear();
        FillImage::triangles.clearVertices();
    }

    void TearDown() override
    {
        // Destroying the root takes the image window with it, unless a test has already destroyed
        // that one. The dead pool is emptied while the renderer factories are still registered,
        // and the system goes last because the managers used here belong to it.
        CEGUI::WindowManager::getSingleton().destroyWindow(m_root);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        getWindowRendererFactoryModule().unregisterAllFactories();
        m_system.reset();
    }

    CEGUI::FalagardStaticImage& renderer()
    {
        // The cast relies on SetUp having given the window the "Core/StaticImage" renderer.
        return *static_cast<CEGUI::FalagardStaticImage*>(m_window->getWindowRenderer());
    }

    // Draws the window with the image "fill/a"; the polygon it went through, if any.
    std::vector<Polygon> draw()
    {
        m_window->setProperty("Image", "fill/a");
        // Emptied after the property is set and just before rendering, so what is returned and
        // measured belongs to this one drawing.
        FillImage::polygons.clear();
        FillImage::triangles.clearVertices();
        m_window->getGeometryBuffer().reset();
        m_window->render();
        return FillImage::polygons;
    }

    // The fill polygon of the window's rectangle is exactly these points, and the triangles that
    // drawing the window gave cover them.
    void expectFill(const Polygon& expected)
    {
        Polygon polygon;
        renderer().getFillPolygon(CEGUI::Rectf(0, 0, 200, 100), polygon);
        // The points are compared by index, so their order and the starting point count as well as
        // the shape. A wrong size leaves this helper before the loop can read past the end, but
        // the calling test goes on.
        ASSERT_EQ(polygon.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(polygon[i].d_x, expected[i].d_x, 1e-3f);
            EXPECT_NEAR(polygon[i].d_y, expected[i].d_y, 1e-3f);
        }
        EXPECT_FALSE(draw().empty());
        // The area catches a right polygon that is triangulated wrongly. The half cut along the
        // diagonal, for example, has to give 200 x 100 / 2 = 10000 square pixels of triangles.
        EXPECT_NEAR(cegui_test::trianglesArea(FillImage::triangles.vertices()), cegui_test::polygonArea(expected),
                    0.05f);
    }

    std::unique_ptr<NullSystem> m_system;
    CEGUI::Texture* m_texture = nullptr;
    CEGUI::Window* m_root = nullptr;
    CEGUI::Window* m_window = nullptr;
};

TEST_F(StaticImageTest, FillAreaZeroDrawsNothingAndOneTheWholeImage)
{
    // At 0 the fill is still active: it yields no polygon and no vertices, which differs from a
    // fill that is switched off.
    m_window->setProperty("FillArea", "0");
    EXPECT_TRUE(renderer().isFillActive());
    EXPECT_TRUE(draw().empty());
    EXPECT_EQ(m_window->getGeometryBuffer().getVertexCount(), 0u);

    // 1 switches the fill off: the image is drawn as the library draws it, one quad.
    m_window->setProperty("FillArea", "1");
    EXPECT_FALSE(renderer().isFillActive());
    // No polygon is recorded because the plain quad does not go through the polygon drawing; its
    // two triangles make the 6 vertices.
    EXPECT_TRUE(draw().empty());
    EXPECT_EQ(m_window->getGeometryBuffer().getVertexCount(), 6u);

    // Code can keep the fill on at 1: the polygon is then the whole rectangle.
    renderer().setFillMode(CEGUI::WindowRenderer::FM_HORIZONTAL);
    expectFill({{0, 0}, {0, 100}, {200, 100}, {200, 0}});
}

TEST_F(StaticImageTest, OutOfRangeAmountsOnlySwitchTheFill)
{
    m_window->setProperty("FillArea", "0.5");
    // Neither 1.5 nor -0.5 is stored, so the amount stays at 0.5 throughout. The first switches
    // the fill off and the second switches it on again.
    m_window->setProperty("FillArea", "1.5");
    EXPECT_FLOAT_EQ(renderer().getFillAmount(), 0.5f);
    EXPECT_FALSE(renderer().isFillActive());
    m_window->setProperty("FillArea", "-0.5");
    EXPECT_FLOAT_EQ(renderer().getFillAmount(), 0.5f);
    EXPECT_TRUE(renderer().isFillActive());
    // Within the approximate-equality margin, the amount is kept.
    m_window->setProperty("FillArea", "0.50001");
    // 0.50001 is 0.00001 away from the stored amount. EXPECT_FLOAT_EQ allows about 0.00000024 near
    // 0.5, so it would notice if the new value had been stored.
    EXPECT_FLOAT_EQ(renderer().getFillAmount(), 0.5f);
}

TEST_F(StaticImageTest, FillPolygonsByModeAndOrigin)
{
    struct Case
    {
        const char* type;
        const char* position;
        const char* amount;
        bool anticlockwise;
        // The points run anticlockwise as seen on the screen, where y grows downwards, whichever
        // way the fill itself turns.
        Polygon expected;
    };
    // The 360-degree fills turn about the centre (100, 50) by true angles in pixels. With 0.875
    // from the right the end is 45 degrees above the right-hand axis, 50 across for 50 up, at
    // (150, 0). With 0.9 from the top it is 36 degrees left of the top, at x = 100 - 50 x tan 36 =
    // 63.673.
    const Case cases[] = {
        {"Horizontal", "Right_Horizontal", "0.5", false, {{100, 0}, {100, 100}, {200, 100}, {200, 0}}},
        {"Horizontal", "Left_Horizontal", "0.25", false, {{0, 0}, {0, 100}, {50, 100}, {50, 0}}},
        {"Vertical", "Top_Vertical", "0.25", false, {{0, 0}, {0, 25}, {200, 25}, {200, 0}}},
        {"Vertical", "Bottom_Vertical", "0.25", false, {{0, 75}, {0, 100}, {200, 100}, {200, 75}}},
        // Angles as on a square: one half runs the diagonal.
        {"With90Degree", "LeftTop_With90Degree", "0.5", false, {{0, 0}, {200, 100}, {200, 0}}},
        {"With90Degree", "LeftTop_With90Degree", "0.5", true, {{0, 0}, {0, 100}, {200, 100}}},
        {"With90Degree", "RightBottom_With90Degree", "0.5", false, {{0, 0}, {0, 100}, {200, 100}}},
        {"With180Degree", "Bottom_With180Degree", "0.5", false, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}},
        {"With180Degree", "Bottom_With180Degree", "0.5", true, {{100, 100}, {200, 100}, {200, 0}, {100, 0}}},
        // 45 degrees from the bottom centre of 200 x 100 meets the top-left corner: the corner is the end.
        {"With180Degree", "Bottom_With180Degree", "0.25", false, {{0, 0}, {0, 100}, {100, 100}}},
        {"With360Degree", "Top_With360Degree", "0.25", false, {{200, 50}, {200, 0}, {100, 0}, {100, 50}}},
        {"With360Degree", "Top_With360Degree", "0.25", true, {{0, 0}, {0, 50}, {100, 50}, {100, 0}}},
        {"With360Degree", "Top_With360Degree", "0.75", false,
         {{0, 50}, {0, 100}, {200, 100}, {200, 0}, {100, 0}, {100, 50}}},
        {"With360Degree", "Right_With360Degree", "0.875", false,
         {{0, 0}, {0, 100}, {200, 100}, {200, 50}, {100, 50}, {150, 0}}},
        // Seven points: the end on the start's edge, 36 degrees short of a whole turn.
        {"With360Degree", "Top_With360Degree", "0.9", false,
         {{0, 0}, {0, 100}, {200, 100}, {200, 0}, {100, 0}, {100, 50}, {63.6729f, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.position) + " " + c.amount + (c.anticlockwise ? " anticlockwise" : ""));
        // One window serves all the cases and keeps its values between them, so each case writes
        // all four properties, the default direction included.
        m_window->setProperty("FillType", c.type);
        m_window->setProperty("FillPosition", c.position);
        m_window->setProperty("AntiClockwise", c.anticlockwise ? "true" : "false");
        m_window->setProperty("FillArea", c.amount);
        expectFill(c.expected);
    }
}

TEST_F(StaticImageTest, FillPositionsReadByModeAndOrigin)
{
    // Mode 3 is the number behind "With180Degree", as the type read back below shows.
    m_window->setProperty("FillMode", "3");
    m_window->setProperty("FillPosition", "Top_With180Degree");
    EXPECT_EQ(m_window->getProperty("FillPosition"), "Top_With180Degree");
    EXPECT_EQ(m_window->getProperty("FillType"), "With180Degree");

    // A 360-degree name while vertical stores origin 3, out of the vertical range.
    m_window->setProperty("FillType", "Vertical");
    m_window->setProperty("FillPosition", "Left_With360Degree");
    // The stored origin stays as written and is brought into range on reading: 3 reads as 0, which
    // is the bottom for a vertical fill. Half of the height from there is y from 50 to 100.
    EXPECT_EQ(renderer().getStoredFillOrigin(), 3);
    EXPECT_EQ(m_window->getProperty("FillOrigin"), "0");
    EXPECT_EQ(m_window->getProperty("FillPosition"), "Bottom_Vertical");
    m_window->setProperty("FillArea", "0.5");
    expectFill({{0, 50}, {0, 100}, {200, 100}, {200, 50}});

    // Unknown texts read as the first value; 255 from code switches the fill off, keeping the mode.
    m_window->setProperty("FillType", "Diagonal");
    // "Diagonal" is no type name, so the mode becomes 0 and the 4 written next is a visible
    // change.
    EXPECT_EQ(renderer().getFillMode(), 0);
    m_window->setProperty("FillMode", "4");
    renderer().setFillMode(CEGUI::WindowRenderer::FM_OFF);
    EXPECT_FALSE(renderer().isFillActive());
    EXPECT_EQ(m_window->getProperty("FillMode"), "4");
}

TEST_F(StaticImageTest, BlendValuesAreKeptInRangeByTheBuffer)
{
    struct Case
    {
        const char* property;
        const char* value;
        const char* stored;
    };
    // A value out of range is stored as the default of its property: 11 as 2, -1 as 4 and 5 as 0.
    // The values 7, 10 and 4 lie within the ranges and are kept.
    const Case cases[] = {{"ImageSrcBlend", "11", "2"},     {"ImageSrcBlend", "7", "7"},
                          {"ImageDstBlend", "-1", "4"},     {"ImageDstBlend", "10", "10"},
                          {"ImageBlendOperation", "5", "0"}, {"ImageBlendOperation", "4", "4"},
                          {"ImageBlendMode", "9", "9"}};
    EXPECT_EQ(m_window->getProperty("ImageSrcBlend"), "2") << "a new buffer blends by source alpha";
    EXPECT_EQ(m_window->getProperty("ImageDstBlend"), "4");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.property) + " " + c.value);
        m_window->setProperty(c.property, c.value);
        EXPECT_EQ(m_window->getProperty(c.property), c.stored);
    }
}

TEST_F(StaticImageTest, MaskWithoutTargetPassesClicksAndKeepsNoTarget)
{
    const Vector2f inside(50, 50);
    EXPECT_TRUE(m_window->isHit(inside));
    m_window->setProperty("IsUIMask", "true");
    EXPECT_TRUE(renderer().isUIMask());
    EXPECT_EQ(renderer().getMaskTarget(), nullptr) << "the Null renderer gives no mask target";
    EXPECT_TRUE(m_window->isUsingAutoRenderingSurface());
    EXPECT_FALSE(m_window->isHit(inside)) << "an undisplayed mask is not hit";
    // draw() sets an image first, so the empty buffer comes from the mask and not from a window
    // without an image.
    draw();
    EXPECT_EQ(m_window->getGeometryBuffer().getVertexCount(), 0u) << "an undisplayed mask draws no image of its own";
    m_window->setProperty("IsDisplayUIMask", "true");
    EXPECT_TRUE(m_window->isHit(inside));
    // A window builds its geometry again only when it is marked for redrawing. draw() stores the
    // image the window already has, so the mark is set here explicitly.
    m_window->invalidate();
    draw();
    EXPECT_GT(m_window->getGeometryBuffer().getVertexCount(), 0u) << "without a mask target it draws unmasked";
    m_window->setProperty("IsUIMask", "false");
    EXPECT_FALSE(m_window->isUsingAutoRenderingSurface());
}

TEST_F(StaticImageTest, EveryStoredImageIsGivenBack)
{
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    const CEGUI::Image& a = images.get("fill/a");
    const CEGUI::Image& b = images.get("fill/b");
    // The counts are compared with these starting values, so the test does not depend on uses
    // taken before it began.
    const int a0 = a.getUseCount(), b0 = b.getUseCount();

    m_window->setProperty("Image", "fill/a");
    m_window->setProperty("Image", "fill/a");
    EXPECT_EQ(a.getUseCount(), a0 + 1) << "storing the same image again takes no second use";
    // One call has to give back the use of the old image and take one of the new: a returns to a0
    // while b rises to b0 + 1.
    renderer().setUrlImage("fill/b");
    EXPECT_EQ(a.getUseCount(), a0);
    EXPECT_EQ(b.getUseCount(), b0 + 1);
    EXPECT_EQ(renderer().getImage(), &b);

    // An unknown or empty name leaves the window without an image, and gives b back.
    renderer().setUrlImage("fill/none");
    EXPECT_EQ(renderer().getImage(), nullptr);
    EXPECT_EQ(b.getUseCount(), b0);

    renderer().setImage(&b);
    EXPECT_EQ(b.getUseCount(), b0 + 1);
    // The images belong to the image manager, so the references stay valid after the window is
    // gone. TearDown destroys just the root and does not touch this window again.
    CEGUI::WindowManager::getSingleton().destroyWindow(m_window);
    EXPECT_EQ(a.getUseCount(), a0);
    EXPECT_EQ(b.getUseCount(), b0) << "the renderer's removal gives back the image it held";
}

TEST_F(StaticImageTest, ImageColoursThroughTheWindowsProperty)
{
    // The look defines no "ImageColours": nothing is set and the getter answers opaque black.
    renderer().setImageColor(CEGUI::ColourRect(CEGUI::Colour(0xFF00FF00)));
    EXPECT_EQ(renderer().getImageColor().d_top_left.getARGB(), 0xFF000000u);
    EXPECT_EQ(renderer().getBackgroundColor().d_bottom_right.getARGB(), 0xFF000000u);

    // The window keeps a pointer to this local definition, which starts all four corners as white.
    CEGUI::PropertyDefinition<CEGUI::ColourRect> colours(
        "ImageColours", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF", "", "", true, false, "", "");
    m_window->addProperty(&colours);
    renderer().setImageColor(CEGUI::ColourRect(CEGUI::Colour(0xFF00FF00)));
    // A ColourRect made from one colour has it in all four corners, so the text names it four
    // times.
    EXPECT_EQ(m_window->getProperty("ImageColours"), "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00");
    EXPECT_EQ(renderer().getImageColor().d_bottom_left.getARGB(), 0xFF00FF00u);
    // The definition has to be taken out before it goes out of scope, because the window lives on
    // until TearDown.
    m_window->removeProperty("ImageColours");
}
} // namespace
