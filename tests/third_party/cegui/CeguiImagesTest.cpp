/*
 * Tests the library's image code by drawing into a buffer that can be read back and comparing the
 * vertices with values worked out by hand. Small subclasses open up the library's types: an image
 * and a buffer show what reached them, an owner collects use counts, and a source notes the names
 * it was asked for. The area helpers let a triangulation be judged by what it covers and not by
 * how it was cut. Tests that need a running library declare a NullSystem first, so it is destroyed
 * after the textures, images and buffers declared later.
 */
#include <CEGUI/BasicImage.h>
#include <CEGUI/ColourRect.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/RendererModules/Null/GeometryBuffer.h>
#include <CEGUI/RendererModules/Null/Texture.h>

#include <gtest/gtest.h>

#include "tests/third_party/cegui/NullSystem.h"

#include <cmath>
#include <functional>
#include <string>
#include <algorithm>
#include <vector>

namespace
{
using CEGUI::Rectf;
using CEGUI::Vector2f;
using Polygon = std::vector<Vector2f>;

// A buffer that shows what was appended to it since its last reset.
class RecordingBuffer : public CEGUI::NullGeometryBuffer
{
public:
    std::vector<CEGUI::Vertex> vertices() const
    {
        // The count bounds the copy because d_vertices can hold more elements than are in use:
        // after a reset the count is 0 while old vertices may still be stored.
        return std::vector<CEGUI::Vertex>(d_vertices.begin(), d_vertices.begin() + getVertexCount());
    }
};

// A 256 x 128 texture whose texel scaling maps texture pixels onto 0..1.
class ScaledTexture : public CEGUI::NullTexture
{
public:
    ScaledTexture() : NullTexture("scaled", CEGUI::Sizef(256, 128))
    {
        // One over the size on each axis, so pixel 48 across reads as 48 / 256 = 0.1875 and pixel
        // 40 down as 40 / 128 = 0.3125. The unequal sides make a swap of the axes show.
        d_texelScaling = Vector2f(1.0f / 256, 1.0f / 128);
    }
};

// An image that records which of the two texture-area forms the render family reached.
class RecordingImage : public CEGUI::Image
{
public:
    const CEGUI::String& getName() const override { return m_name; }
    const CEGUI::Sizef& getRenderedSize() const override { return m_size; }
    const Vector2f& getRenderedOffset() const override { return m_offset; }
    void renderPolygonTexArea(CEGUI::GeometryBuffer&, const Polygon&, const Rectf&, const Rectf*,
                              const Rectf& texArea, const CEGUI::ColourRect&) const override
    {
        reached = "polygon";
        area = texArea;
    }
    void renderTexArea(CEGUI::GeometryBuffer&, const Rectf&, const Rectf*, const Rectf& texArea,
                       const CEGUI::ColourRect&) const override
    {
        reached = "quad";
        area = texArea;
    }
    void notifyDisplaySizeChanged(const CEGUI::Sizef&) override {}
    // Four numbers unlike the area the test passes in, so the recorded area tells whether a call
    // used the image's own source area or handed on the given one.
    Rectf getSourceArea() const override { return Rectf(1, 2, 3, 4); }

    // Mutable because the two render overrides are const yet write their record here. It holds the
    // last call only, so a test clears it between calls.
    mutable std::string reached;
    mutable Rectf area;

private:
    CEGUI::String m_name{"recording"};
    CEGUI::Sizef m_size{2, 2};
    Vector2f m_offset{0, 0};
};

// Collects the counts an image reports, in order, and checks that each report names the image in
// expected. That pointer must be set before the first report, as it starts null.
class RecordingOwner : public CEGUI::ImageOwner
{
public:
    void notifyImageUseCount(const CEGUI::Image& image, int count) override
    {
        EXPECT_EQ(&image, expected);
        counts.push_back(count);
    }
    const CEGUI::Image* expected = nullptr;
    std::vector<int> counts;
};

// Shoelace formula: the cross products of neighbouring points add up to twice the signed area, and
// fabs drops the sign, so either winding gives the same result. For (20,20), (80,20), (20,60) the
// terms are -1200, 4400 and -800, the sum is 2400 and the area 1200. An empty list gives 0.
float polygonArea(const Polygon& points)
{
    float twice = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector2f& a = points[i];
        // The modulo joins the last point back to the first and closes the outline.
        const Vector2f& b = points[(i + 1) % points.size()];
        twice += a.d_x * b.d_y - b.d_x * a.d_y;
    }
    return std::fabs(twice) / 2;
}

// Reads the vertices as separate triangles and adds their areas without sign, so an overlap raises
// the total and a gap lowers it.
float trianglesArea(const std::vector<CEGUI::Vertex>& vertices)
{
    float area = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for an empty list.
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
    {
        Polygon triangle;
        for (size_t k = 0; k < 3; ++k)
            triangle.push_back(Vector2f(vertices[i + k].position.d_x, vertices[i + k].position.d_y));
        area += polygonArea(triangle);
    }
    return area;
}

// Corner colours that differ in every channel, so a mixed-up corner shows.
CEGUI::ColourRect corners()
{
    // The order is top left, top right, bottom left, bottom right: black, red, green, and a blue
    // with alpha 0, which gives alpha a gradient of its own.
    return CEGUI::ColourRect(CEGUI::Colour(0, 0, 0, 1), CEGUI::Colour(1, 0, 0, 1), CEGUI::Colour(0, 1, 0, 1),
                             CEGUI::Colour(0, 0, 1, 0));
}

void expectColour(const CEGUI::Colour& actual, float r, float g, float b, float a)
{
    EXPECT_NEAR(actual.getRed(), r, 1e-5f);
    EXPECT_NEAR(actual.getGreen(), g, 1e-5f);
    EXPECT_NEAR(actual.getBlue(), b, 1e-5f);
    EXPECT_NEAR(actual.getAlpha(), a, 1e-5f);
}
}

// The forms that take no texture area must end with the image's source area; the two that take one
// must hand it on unchanged.
TEST(CeguiImage, RenderFamilyEndsInTheTextureAreaForms)
{
    RecordingImage image;
    RecordingBuffer buffer;
    const Rectf dest(0, 0, 10, 10);
    const Rectf given(5, 6, 7, 8);
    const CEGUI::ColourRect colours;
    const Polygon polygon{{0, 0}, {10, 0}, {0, 10}};
    struct Case
    {
        const char* form;
        std::function<void()> call;
        const char* reached;
        Rectf area;
    };
    const Case cases[] = {
        {"render", [&] { image.render(buffer, dest, nullptr, colours); }, "quad", image.getSourceArea()},
        {"renderStretch", [&] { image.renderStretch(buffer, dest, nullptr, colours, "1 1 1 1"); }, "quad",
         image.getSourceArea()},
        {"renderStretchCut", [&] { image.renderStretchCut(buffer, dest, nullptr, colours, "1 1 1 1", "2 2 2 2"); },
         "quad", image.getSourceArea()},
        {"renderTexAreaStretch", [&] { image.renderTexAreaStretch(buffer, dest, nullptr, given, colours, "1"); },
         "quad", given},
        {"renderPolygon", [&] { image.renderPolygon(buffer, polygon, dest, nullptr, colours); }, "polygon",
         image.getSourceArea()},
        {"renderPolygonStretch", [&] { image.renderPolygonStretch(buffer, polygon, dest, nullptr, colours, "1"); },
         "polygon", image.getSourceArea()},
        {"renderPolygonStretchCut",
         [&] { image.renderPolygonStretchCut(buffer, polygon, dest, nullptr, colours, "1", "2"); }, "polygon",
         image.getSourceArea()},
        {"renderPolygonTexAreaStretch",
         [&] { image.renderPolygonTexAreaStretch(buffer, polygon, dest, nullptr, given, colours, "1"); },
         "polygon", given},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.form);
        // Cleared first, so a form that reaches neither override fails and does not pass on the
        // name left by the case before.
        image.reached.clear();
        c.call();
        EXPECT_EQ(image.reached, c.reached);
        EXPECT_EQ(image.area, c.area);
    }
}

TEST(CeguiBasicImage, TexAreaQuadIsClippedOrNothing)
{
    NullSystem system;
    ScaledTexture texture;
    // The area is 32 x 32 pixels like dest, so one texture pixel falls on one destination pixel.
    const Rectf area(16, 8, 48, 40);
    CEGUI::BasicImage image("quad", &texture, area, Vector2f(5, 0), CEGUI::ASM_Disabled, CEGUI::Sizef(640, 480));
    const Rectf dest(10, 10, 42, 42);

    RecordingBuffer outside;
    // With the offset, dest covers 15..47 across and 10..42 down, so this clip rectangle shares no
    // point with it and no vertex may be appended.
    const Rectf far(100, 100, 120, 120);
    image.renderTexArea(outside, dest, &far, area, corners());
    EXPECT_TRUE(outside.vertices().empty());

    RecordingBuffer inside;
    const Rectf all(0, 0, 200, 200);
    image.renderTexArea(inside, dest, &all, area, corners());
    ASSERT_EQ(inside.vertices().size(), 6u);
    EXPECT_EQ(inside.getActiveTexture(), &texture);
    // Top-left, bottom-left, bottom-right, top-right, top-left, bottom-right; moved by the offset.
    struct Corner
    {
        float x, y, u, v;
    };
    // x is dest plus the offset, 10 + 5 = 15 and 42 + 5 = 47, while y is not moved. u and v are
    // texture pixels here and are divided by the texture size in the loop.
    const Corner expected[6] = {{15, 10, 16, 8}, {15, 42, 16, 40}, {47, 42, 48, 40},
                                {47, 10, 48, 8}, {15, 10, 16, 8},  {47, 42, 48, 40}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const CEGUI::Vertex v = inside.vertices()[i];
        EXPECT_FLOAT_EQ(v.position.d_x, expected[i].x);
        EXPECT_FLOAT_EQ(v.position.d_y, expected[i].y);
        EXPECT_FLOAT_EQ(v.tex_coords.d_x, expected[i].u / 256);
        EXPECT_FLOAT_EQ(v.tex_coords.d_y, expected[i].v / 128);
    }
    expectColour(inside.vertices()[0].colour_val, 0, 0, 0, 1);
    expectColour(inside.vertices()[2].colour_val, 0, 0, 1, 0);
    expectColour(inside.vertices()[3].colour_val, 1, 0, 0, 1);

    // A reset buffer holds only what comes after it, though it keeps its room.
    const std::vector<CEGUI::Vertex> first = inside.vertices();
    inside.reset();
    EXPECT_EQ(inside.getVertexCount(), 0u);
    image.renderTexArea(inside, dest, &far, area, corners());
    EXPECT_TRUE(inside.vertices().empty());
    // Two quads in a row append, 6 + 6 = 12 vertices, the first starting at 20 + 5 = 25. Vertex 6
    // opens the second quad and vertex 9 is its top right corner, hence red.
    image.renderTexArea(inside, Rectf(20, 20, 30, 30), &all, area, corners());
    image.renderTexArea(inside, dest, &all, area, corners());
    ASSERT_EQ(inside.getVertexCount(), 12u);
    EXPECT_FLOAT_EQ(inside.vertices()[0].position.d_x, 25.0f);
    EXPECT_FLOAT_EQ(inside.vertices()[6].position.d_x, first[0].position.d_x);
    expectColour(inside.vertices()[9].colour_val, 1, 0, 0, 1);
}

TEST(CeguiBasicImage, PolygonDrawsItsTrianglesWithInterpolatedValues)
{
    NullSystem system;
    ScaledTexture texture;
    // Source area and dest have the same corners, so a vertex at x, y must sample texture pixel x,
    // y, and the lambda below can work out its expected values from the position alone.
    const Rectf area(0, 0, 100, 100);
    CEGUI::BasicImage image("poly", &texture, area, Vector2f(0, 0), CEGUI::ASM_Disabled, CEGUI::Sizef(640, 480));
    const Rectf dest(0, 0, 100, 100);

    RecordingBuffer buffer;
    const Polygon triangle{{20, 20}, {80, 20}, {20, 60}};
    const auto expectInterpolated = [](const std::vector<CEGUI::Vertex>& vertices) {
        for (const CEGUI::Vertex& v : vertices)
        {
            // Bilinear by hand: x and y fractions of the destination.
            const float fx = v.position.d_x / 100, fy = v.position.d_y / 100;
            SCOPED_TRACE(testing::Message() << fx << ", " << fy);
            // The weights follow corners(): at (20, 20) red and green are 0.8 * 0.2 = 0.16, blue
            // is 0.04 and alpha 0.96.
            const float red = (1 - fy) * fx;
            const float green = fy * (1 - fx);
            const float blue = fy * fx;
            const float alpha = 1 - fx * fy;
            expectColour(v.colour_val, red, green, blue, alpha);
            EXPECT_NEAR(v.tex_coords.d_x, v.position.d_x / 256, 1e-6f);
            EXPECT_NEAR(v.tex_coords.d_y, v.position.d_y / 128, 1e-6f);
        }
    };
    image.renderPolygonTexArea(buffer, triangle, dest, nullptr, area, corners());
    // These two are assertions because the area helper reads whole triangles, and the check on
    // each vertex would pass on an empty list without looking at anything.
    ASSERT_EQ(buffer.vertices().size() % 3, 0u);
    ASSERT_FALSE(buffer.vertices().empty());
    EXPECT_NEAR(trianglesArea(buffer.vertices()), 1200.0f, 1e-2f);
    expectInterpolated(buffer.vertices());

    // A notched square in either winding: its triangles cover the square less the notch, and no
    // more, as a fan over the notch would.
    Polygon notched{{10, 10}, {90, 10}, {90, 90}, {60, 90}, {60, 40}, {40, 40}, {40, 90}, {10, 90}};
    for (int winding = 0; winding < 2; ++winding)
    {
        SCOPED_TRACE(winding);
        RecordingBuffer concave;
        image.renderPolygonTexArea(concave, notched, dest, nullptr, area, corners());
        // Cutting n corners takes n - 2 triangles, so 8 corners give 6 triangles and 18 vertices.
        // The square has 80 * 80 = 6400, the notch 20 * 50 = 1000.
        ASSERT_EQ(concave.vertices().size(), 3u * (notched.size() - 2));
        EXPECT_NEAR(trianglesArea(concave.vertices()), 6400.0f - 1000.0f, 1e-2f);
        expectInterpolated(concave.vertices());
        std::reverse(notched.begin(), notched.end());
    }

    // A reflex corner that lies on a candidate ear's edge (here on the bottom line) keeps that ear
    // from being cut across the notch, in either winding.
    Polygon onEdge{{0, 0}, {0, 50}, {100, 50}, {100, 0}, {50, 0}, {50, 25}, {31.85f, 0}};
    for (int winding = 0; winding < 2; ++winding)
    {
        SCOPED_TRACE(winding);
        RecordingBuffer concave;
        image.renderPolygonTexArea(concave, onEdge, dest, nullptr, area, corners());
        // The 100 x 50 rectangle has 5000, less the triangle (50,0), (50,25), (31.85,0) of 18.15 *
        // 25 / 2 = 226.875.
        EXPECT_NEAR(trianglesArea(concave.vertices()), 4773.125f, 1e-2f);
        std::reverse(onEdge.begin(), onEdge.end());
    }

    // A triangle half outside the destination keeps the half inside.
    RecordingBuffer half;
    image.renderPolygonTexArea(half, Polygon{{50, 0}, {150, 0}, {50, 100}}, dest, nullptr, area, corners());
    // The slanted side crosses x = 100 at y = 50, so 50 * 50 / 2 = 1250 of the triangle's 5000 is
    // cut off.
    EXPECT_NEAR(trianglesArea(half.vertices()), 5000.0f - 1250.0f, 1e-2f);

    RecordingBuffer twoPoints;
    image.renderPolygonTexArea(twoPoints, Polygon{{0, 0}, {50, 50}}, dest, nullptr, area, corners());
    EXPECT_TRUE(twoPoints.vertices().empty());
    const Rectf far(200, 200, 300, 300);
    image.renderPolygonTexArea(twoPoints, triangle, dest, &far, area, corners());
    EXPECT_TRUE(twoPoints.vertices().empty()) << "clipped away";
}

TEST(CeguiBasicImage, PolygonRectangleIntersection)
{
    const Rectf rect(0, 0, 10, 10);
    struct Case
    {
        const char* name;
        Polygon polygon;
        float area;
    };
    // The corner case keeps 5 * 5 = 25. The concave one keeps its bar, 8 * 2 = 16, and its left
    // leg, 2 * 4 = 8; the right leg, from x 12 to 14, lies outside.
    const Case cases[] = {
        {"inside", {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, 36},
        {"crossing one edge", {{5, 2}, {15, 2}, {15, 6}, {5, 6}}, 20},
        {"crossing a corner", {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 25},
        {"concave across an edge", {{2, 2}, {14, 2}, {14, 8}, {12, 8}, {12, 4}, {4, 4}, {4, 8}, {2, 8}}, 24},
        {"outside", {{20, 20}, {30, 20}, {30, 30}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Polygon> parts = CEGUI::BasicImage::getPolygonRectIntersection(c.polygon, rect);
        float area = 0;
        for (const Polygon& part : parts)
        {
            area += polygonArea(part);
            for (const Vector2f& point : part)
            {
                EXPECT_GE(point.d_x, 0);
                EXPECT_LE(point.d_x, 10);
                EXPECT_GE(point.d_y, 0);
                EXPECT_LE(point.d_y, 10);
            }
        }
        EXPECT_NEAR(area, c.area, 1e-4f);
        // No overlap must give an empty list, not a list of parts without area.
        EXPECT_EQ(parts.empty(), c.area == 0);
    }
}

TEST(CeguiColourRect, SubRectangleIsBilinear)
{
    // The arguments are left, right, top and bottom as fractions. The new bottom left corner is
    // the centre of the original, where each corner weighs a quarter: 0.25 for each colour and
    // 0.75 for alpha.
    const CEGUI::ColourRect sub = corners().getSubRectangle(0.5f, 1.0f, 0.0f, 0.5f);
    expectColour(sub.d_top_left, 0.5f, 0, 0, 1);
    expectColour(sub.d_top_right, 1, 0, 0, 1);
    expectColour(sub.d_bottom_left, 0.25f, 0.25f, 0.25f, 0.75f);
    expectColour(sub.d_bottom_right, 0.5f, 0, 0.5f, 0.5f);
}

TEST(CeguiImage, UsesAreCountedForTheOwner)
{
    NullSystem system;
    CEGUI::BasicImage image("counted");
    RecordingOwner owner;
    owner.expected = &image;
    // Released before it was acquired and with no owner set: the count stays at 0, so the first
    // acquire below reports 1.
    image.release();
    image.setOwner(&owner);
    image.acquire();
    image.acquire();
    image.release();
    image.release();
    image.release();
    EXPECT_EQ(owner.counts, (std::vector<int>{1, 2, 1, 0})) << "nothing below zero";
    EXPECT_EQ(image.getUseCount(), 0);
}

namespace
{
// Makes the images whose names start with "made/" and takes the imagesets named "own.imageset".
class RecordingSource : public CEGUI::ImageSource
{
public:
    // Notes each name before testing it, so refused names are recorded too. An accepted name is
    // created through the manager, which then finds it in its registry without asking again.
    void createOnDemand(CEGUI::ImageManager& manager, const CEGUI::String& name) override
    {
        asked.push_back(name.c_str());
        if (name.find("made/") == 0)
            manager.create("BasicImage", name);
    }
    // Returning true takes the file; false leaves it to the library. Both kinds are recorded, as
    // file@group.
    bool loadImageset(CEGUI::ImageManager&, const CEGUI::String& file, const CEGUI::String& group) override
    {
        loaded.push_back(std::string(file.c_str()) + "@" + group.c_str());
        return file == "own.imageset";
    }
    std::vector<std::string> asked;
    std::vector<std::string> loaded;
};
}

TEST(CeguiImageManager, SourceMakesUnknownImagesAndLoadsImagesets)
{
    NullSystem system;
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    RecordingSource source;
    EXPECT_FALSE(images.isDefinedEx("made/a")) << "no source: the registry alone";
    images.setImageSource(&source);

    EXPECT_FALSE(images.isDefined("made/a")) << "the plain query makes nothing";
    EXPECT_TRUE(images.isDefinedEx("made/a"));
    EXPECT_EQ(images.get("made/b").getName(), "made/b");
    // Both calls must give the same object: an image the source made is kept, not made anew for
    // each get.
    EXPECT_EQ(&images.get("made/a"), &images.get("made/a"));
    EXPECT_FALSE(images.isDefinedEx("other"));
    EXPECT_THROW(images.get("other"), CEGUI::UnknownObjectException);
    // A name the source makes is asked for once, but "other" appears twice, since a failed lookup
    // is not remembered and get asks again.
    EXPECT_EQ(source.asked, (std::vector<std::string>{"made/a", "made/b", "other", "other"}));

    images.loadImageset("own.imageset", "group");
    EXPECT_EQ(source.loaded, (std::vector<std::string>{"own.imageset@group"}));
    // A file the source leaves goes to the library, which finds no such file and defines nothing.
    try
    {
        images.loadImageset("missing.imageset", "group");
    }
    catch (const CEGUI::Exception&)
    {
    }
    EXPECT_EQ(source.loaded.size(), 2u);
    EXPECT_EQ(images.getImageCount(), 2u);
    // The source is a local destroyed before system, so the manager must let go of it here.
    images.setImageSource(nullptr);
}
