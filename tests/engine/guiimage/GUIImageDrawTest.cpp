#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageGeometry.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guirender/GUIVertexDeclaration.h"
#include "tests/engine/guiimage/RectExpect.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace ZEPH
{
namespace
{
// The rectangle a quad's corners span before any rotation.
Rect rectOf(const QuadCorners& corners)
{
    return Rect(corners[QC_TOP_LEFT].x, corners[QC_TOP_LEFT].y, corners[QC_BOTTOM_RIGHT].x,
                corners[QC_BOTTOM_RIGHT].y);
}

// A 100 x 100 texture with "btn" at (10, 20)-(50, 60), offset (0, 3), and "side" and "over".
class GUIImageDraw : public ::testing::Test
{
protected:
    GUIImageDraw()
    {
        LogCapture::install();
        const std::string file = R"({"meta":{"image":"t.png","size":{"w":100,"h":100}},"frames":{)"
                                 R"("btn":{"frame":{"x":10,"y":20,"w":40,"h":40},"offset":{"y":3}},)"
                                 R"("side":{"frame":{"x":0,"y":64,"w":32,"h":32}},)"
                                 R"("over":{"frame":{"x":64,"y":64,"w":32,"h":32}}}})";
        set.readFileData(file.data(), file.size());
        button = set.GetImage("btn");
    }

    void drawImage(const Rect& destination, const Rect* clip, const Vector2& scale)
    {
        button->DrawImage(quads, destination, white, 0, 0, 0, clip, ColourRect(), MWT_NONE, scale);
    }

    GUIImageset set{"draw", false};
    const GUIImage* button = nullptr;
    ImageBufferList quads;
    ColourRect white{Color(1, 1, 1, 1)};
};
}

TEST(GUIImageGeometry, RotationLeavesARectAloneAtZeroAndTurnsItAboutThePivot)
{
    QuadCorners corners;
    GUIImage::CaculateRotate(Rect(1, 2, 3, 4), Vector3(100, -7, 3), Vector3(0, 0, 0), corners);
    EXPECT_EQ(corners, (QuadCorners{Vector3(1, 2, 0), Vector3(3, 4, 0), Vector3(1, 4, 0), Vector3(3, 2, 0)}));

    GUIImage::CaculateRotate(Rect(0, 0, 100, 50), Vector3(50, 25, 0), Vector3(0, 0, 90), corners);
    EXPECT_NEAR(corners[QC_TOP_LEFT].x, 75.0f, 1e-3f);
    EXPECT_NEAR(corners[QC_TOP_LEFT].y, -25.0f, 1e-3f);
    EXPECT_NEAR(corners[QC_TOP_LEFT].z, 0.0f, 1e-3f);
}

TEST(GUIImageGeometry, PixelsRoundHalfAwayFromZero)
{
    const float cases[][2] = {{10.5f, 11}, {20.4f, 20}, {-0.5f, -1}, {-2.4f, -2}, {0, 0}, {2.5f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(GUIImageGeometry::round(c[0]), c[1]) << c[0];
}

TEST(GUIImageGeometry, LanesRoundBitForBitAsOnePixelDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Four lanes at a time: the first eight all above zero and below 2^23, the rest mixed.
    const float values[] = {0.49999997f, 1.5f,         2.5f,        8388607.5f,  1e-40f,      0.5f,
                            1234.5f,     8388607.0f,   0.0f,        -0.0f,       0.5f,        -0.5f,
                            0.49999997f, -0.49999997f,
                            -0.3f,       1.5f,         2.5f,        -2.5f,       1e-40f,      -1e-40f,
                            8388607.5f,  -8388607.5f,  8388608.0f,  -8388609.0f, 2147483520.0f, -2147483648.0f,
                            3e9f,        -3e9f,        inf,         -inf,        std::nanf("")};
    for (std::size_t i = 0; i < std::size(values); i += 4)
    {
        float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(lanes, values + i, sizeof(float) * std::min<std::size_t>(4, std::size(values) - i));
        float rounded[4];
        _mm_storeu_ps(rounded, GUIImageGeometry::roundLanes(_mm_loadu_ps(lanes)));
        for (std::size_t lane = 0; lane < 4; ++lane)
        {
            const float expected = GUIImageGeometry::round(lanes[lane]);
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(rounded[lane]));
            else
                EXPECT_EQ(std::memcmp(&rounded[lane], &expected, sizeof(float)), 0)
                    << lanes[lane] << " gave " << rounded[lane] << ", not " << expected;
        }
    }
}

TEST(GUIImageGeometry, MirroredQuadsSplitInHalvesWithTheSecondFlipped)
{
    const QuadCorners quad{Vector3(0, 0, 0), Vector3(100, 50, 2), Vector3(0, 50, 2), Vector3(100, 0, 0)};
    const Rect uv(0.25f, 0.5f, 0.75f, 1.0f);
    std::array<GUIImageGeometry::TexturedQuad, 2> halves;

    ASSERT_EQ(GUIImageGeometry::mirroredQuads(quad, uv, MWT_VERTICAL, halves), 2u);
    expectRect(rectOf(halves[0].corners), Rect(0, 0, 50, 50));
    expectRect(halves[0].uv, uv);
    expectRect(rectOf(halves[1].corners), Rect(50, 0, 100, 50));
    expectRect(halves[1].uv, Rect(0.75f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(halves[1].corners[QC_BOTTOM_LEFT], Vector3(50, 50, 2));

    ASSERT_EQ(GUIImageGeometry::mirroredQuads(quad, uv, MWT_HORIZONTAL, halves), 2u);
    expectRect(rectOf(halves[0].corners), Rect(0, 0, 100, 25));
    expectRect(rectOf(halves[1].corners), Rect(0, 25, 100, 50));
    expectRect(halves[1].uv, Rect(0.25f, 1.0f, 0.75f, 0.5f));
    EXPECT_EQ(halves[0].corners[QC_BOTTOM_LEFT], Vector3(0, 25, 1));

    ASSERT_EQ(GUIImageGeometry::mirroredQuads(quad, uv, MWT_NONE, halves), 1u);
    EXPECT_EQ(halves[0].corners, quad);
}

// Scaling starts from the rounded corner; a clipped quad is the unscaled destination cut by
// the clip; the offset (scaled) comes last; an edge-only clip and a full list add nothing.
TEST_F(GUIImageDraw, DrawImageRoundsScalesClipsAndOffsets)
{
    struct Case
    {
        const char* what;
        Rect destination;
        bool clipped;
        Rect clip;
        Vector2 scale;
        Rect area;
        Rect uv;
    } cases[] = {
        {"rounded", Rect(10.5f, 10.5f, 20.4f, 20.4f), false, Rect(), Vector2(1, 1), Rect(11, 14, 21, 24),
         Rect(0.1f, 0.2f, 0.5f, 0.6f)},
        {"scaled", Rect(10.4f, 20.6f, 30, 40), false, Rect(), Vector2(2, 2), Rect(10, 27, 49, 66),
         Rect(0.1f, 0.2f, 0.5f, 0.6f)},
        {"clipped", Rect(0, 0, 40, 40), true, Rect(10, 20, 30, 100), Vector2(2, 2), Rect(10, 26, 30, 46),
         Rect(0.2f, 0.4f, 0.4f, 0.6f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        quads.clear();
        drawImage(c.destination, c.clipped ? &c.clip : nullptr, c.scale);
        ASSERT_EQ(quads.size(), 1u);
        expectRect(rectOf(quads[0].corners), c.area);
        expectRect(quads[0].uv, c.uv);
        EXPECT_EQ(quads[0].imageset, &set);
    }

    quads.clear();
    const Rect touching(40, 0, 80, 40);
    drawImage(Rect(0, 0, 40, 40), &touching, Vector2(1, 1));
    EXPECT_TRUE(quads.empty());
    drawImage(Rect(0, 0, 40, 40), nullptr, Vector2(1, 1));
    drawImage(Rect(50, 50, 60, 60), nullptr, Vector2(1, 1));
    ASSERT_EQ(quads.size(), 1u);
    expectRect(rectOf(quads[0].corners), Rect(0, 3, 40, 43));
}

TEST_F(GUIImageDraw, ANinePatchCutsTheDestinationAndTheImageByTheInsets)
{
    // Screen lines x 0 4 94 100, y 0 8 48 50; texture lines u .1 .14 .44 .5, v .2 .28 .58 .6;
    // the offset (0, 3) moves every patch.
    button->DrawStretchImage(quads, Rect(0, 0, 100, 50), 0xFF0000FFu, 0, 0, 0, nullptr, {4, 6, 8, 2}, 0x80000000u,
                             MWT_VERTICAL);
    const Rect expected[][2] = {
        {Rect(0, 3, 4, 11), Rect(0.1f, 0.2f, 0.14f, 0.28f)},    {Rect(4, 3, 94, 11), Rect(0.14f, 0.2f, 0.44f, 0.28f)},
        {Rect(94, 3, 100, 11), Rect(0.44f, 0.2f, 0.5f, 0.28f)}, {Rect(0, 11, 4, 51), Rect(0.1f, 0.28f, 0.14f, 0.58f)},
        {Rect(4, 11, 94, 51), Rect(0.14f, 0.28f, 0.44f, 0.58f)}, {Rect(94, 11, 100, 51), Rect(0.44f, 0.28f, 0.5f, 0.58f)},
        {Rect(0, 51, 4, 53), Rect(0.1f, 0.58f, 0.14f, 0.6f)},   {Rect(4, 51, 94, 53), Rect(0.14f, 0.58f, 0.44f, 0.6f)},
        {Rect(94, 51, 100, 53), Rect(0.44f, 0.58f, 0.5f, 0.6f)},
    };
    ASSERT_EQ(quads.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        expectRect(rectOf(quads[i].corners), expected[i][0]);
        expectRect(quads[i].uv, expected[i][1]);
        EXPECT_EQ(quads[i].colours, ColourRect(Color(1, 0, 0, 1)));
        EXPECT_EQ(quads[i].brightness, ColourRect(Color(0, 0, 0, 128 / 255.0f)));
        EXPECT_EQ(quads[i].mirrorType, MWT_VERTICAL);
    }
}

// Insets wider than the destination invert the middle patches: drawn as they are without a
// clip, skipped with one. The three-part forms cut one axis only.
TEST_F(GUIImageDraw, StretchPatchesThatInvertAreKeptOnlyWithoutAClip)
{
    const StretchOffset wide{10, 10, 10, 10};
    button->DrawStretchImage(quads, Rect(0, 0, 8, 8), 0xFFFFFFFFu, 0, 0, 0, nullptr, wide, 0, MWT_NONE);
    ASSERT_EQ(quads.size(), 9u);
    expectRect(rectOf(quads[4].corners), Rect(10, 13, -2, 1));
    quads.clear();
    const Rect everything(-100, -100, 100, 100);
    button->DrawStretchImage(quads, Rect(0, 0, 8, 8), 0xFFFFFFFFu, 0, 0, 0, &everything, wide, 0, MWT_NONE);
    EXPECT_EQ(quads.size(), 4u);

    quads.clear();
    button->DrawStretchImageLR(quads, Rect(0, 0, 100, 50), 0xFFFFFFFFu, 0, 0, 0, nullptr, {4, 6, 8, 2}, 0, MWT_NONE);
    ASSERT_EQ(quads.size(), 3u);
    expectRect(rectOf(quads[1].corners), Rect(4, 3, 94, 53));
    expectRect(quads[1].uv, Rect(0.14f, 0.2f, 0.44f, 0.6f));
    quads.clear();
    button->DrawStretchImageTB(quads, Rect(0, 0, 100, 50), 0xFFFFFFFFu, 0, 0, 0, nullptr, {4, 6, 8, 2}, 0, MWT_NONE);
    ASSERT_EQ(quads.size(), 3u);
    expectRect(rectOf(quads[2].corners), Rect(0, 51, 100, 53));
    expectRect(quads[2].uv, Rect(0.1f, 0.58f, 0.5f, 0.6f));
}

// Turned, every patch is its unturned quad turned about the destination's centre, in the quad
// list and in the vertex form alike.
TEST_F(GUIImageDraw, ATurnedNinePatchTurnsEachPatchAboutTheDestinationsCentre)
{
    const Rect destination(10, 20, 110, 70);
    const StretchOffset insets{4, 6, 8, 2};
    const Vector3 rotation(15, 0, 30);
    button->DrawStretchImage(quads, destination, 0xFF0000FFu, 0, 0, 0, nullptr, insets, 0x80000000u, MWT_NONE);
    const ImageBufferList unturned = quads;
    quads.clear();
    button->DrawStretchImage(quads, destination, 0xFF0000FFu, rotation.z, rotation.y, rotation.x, nullptr, insets,
                             0x80000000u, MWT_NONE);
    std::array<GUIVertexDeclaration, 36> vertices{};
    button->UpdateStretchImageData(vertices, destination, 0xFF0000FFu, rotation.z, rotation.y, rotation.x, nullptr,
                                   insets, 0x80000000u);
    ASSERT_EQ(unturned.size(), 9u);
    ASSERT_EQ(quads.size(), 9u);
    const Vector3 centre(60, 45, 0);
    for (std::size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        QuadCorners expected;
        GUIImageGeometry::rotate(rectOf(unturned[i].corners), centre, rotation, expected);
        EXPECT_FALSE(expected == unturned[i].corners);
        EXPECT_TRUE(quads[i].corners == expected);
        expectRect(quads[i].uv, unturned[i].uv);
        GUIVertexDeclaration written[4];
        GUIVertexDeclaration::writeQuad(written, expected.data(), quads[i].uv, quads[i].colours, quads[i].brightness);
        EXPECT_EQ(std::memcmp(written, &vertices[i * 4], sizeof written), 0);
    }
}

TEST_F(GUIImageDraw, AHexagonIsATopFaceAndTwoShadedSidesInTheSquare)
{
    const GUIImage* side = set.GetImage("side");
    const GUIImage* over = set.GetImage("over");
    const Color grey(0.5f, 1, 1, 1);
    button->DrawHexagon(quads, side, over, Rect(0, 0, 64, 64), Color(1, 1, 1, 1), grey, grey, 1.0f, 0, Vector2(1, 1));
    ASSERT_EQ(quads.size(), 5u);
    struct Corner
    {
        float x;
        float y;
    };
    const Corner faces[3][4] = {
        {{3.72f, 14.68f}, {60.28f, 14.68f}, {32, 28.82f}, {32, 0.54f}},
        {{32, 28.82f}, {60.28f, 49.32f}, {32, 63.46f}, {60.28f, 14.68f}},
        {{3.72f, 14.68f}, {32, 63.46f}, {3.72f, 49.32f}, {32, 28.82f}},
    };
    for (int face = 0; face < 3; ++face)
    {
        for (int corner = 0; corner < 4; ++corner)
        {
            SCOPED_TRACE(std::to_string(face) + "/" + std::to_string(corner));
            EXPECT_NEAR(quads[face].corners[corner].x, faces[face][corner].x, 0.005f);
            EXPECT_NEAR(quads[face].corners[corner].y, faces[face][corner].y, 0.005f);
        }
    }
    expectRect(quads[0].uv, button->GetUV());
    expectRect(quads[1].uv, side->GetUV());
    EXPECT_EQ(quads[1].colours, ColourRect(Color(0.35f, 0.7f, 0.7f, 0.7f)));
    EXPECT_EQ(quads[2].colours, ColourRect(Color(0.25f, 0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(quads[3].corners, quads[1].corners);
    expectRect(quads[4].uv, over->GetUV());

    // A lower block lifts the side faces' texture; without a side image they use this one.
    quads.clear();
    button->DrawHexagon(quads, nullptr, nullptr, Rect(0, 0, 64, 96), Color(), Color(), Color(), 0.5f, 0, Vector2(1, 1));
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NEAR(quads[0].corners[QC_TOP_RIGHT].y, 16 + 0.54f + 0.5f * 0.4916038f * 64, 0.005f);
    expectRect(quads[1].uv, button->GetUV());
    quads.clear();
    button->DrawHexagon(quads, side, nullptr, Rect(0, 0, 64, 64), Color(), Color(), Color(), 0.5f, 0, Vector2(1, 1));
    expectRect(quads[1].uv, Rect(0, 0.64f + 0.015625f, 0.32f, 0.96f));
}
}

namespace ZEPH
{
// A glyph is scaled and offset before its clip, whose uv is interpolated over that placed
// rectangle; it turns about itself, or about the window's scaled centre when rotation.w is 0.
TEST_F(GUIImageDraw, AGlyphIsPlacedThenClippedAndTurnsAboutItselfOrItsWindow)
{
    FontBufferList glyphs;
    const Rect clip(0, 0, 30, 100);
    button->DrawFontImage(65, Rect(0, 0, 20, 10), &clip, white, &glyphs, Vector2(2, 2), Vector4(), nullptr);
    ASSERT_EQ(glyphs.size(), 1u);
    // Placed at (0, 6)-(40, 26) (offset 3 scaled); the clip keeps x up to 30, 3/4 of the uv.
    expectRect(rectOf(glyphs[0].corners), Rect(0, 6, 30, 26));
    expectRect(glyphs[0].uv, Rect(0.1f, 0.2f, 0.4f, 0.6f));
    EXPECT_EQ(glyphs[0].codePoint, 65);
    EXPECT_EQ(glyphs[0].imageset, &set);

    const Rect window(0, 0, 100, 50);
    const Vector4 turn(0, 0, 180, 0);
    button->DrawFontImage(66, Rect(0, 0, 20, 10), nullptr, white, &glyphs, Vector2(1, 1), turn, &window);
    button->DrawFontImage(67, Rect(0, 0, 20, 10), nullptr, white, &glyphs, Vector2(1, 1), Vector4(0, 0, 180, 1),
                          &window);
    ASSERT_EQ(glyphs.size(), 3u);
    // About the window's centre (50, 25) the top-left (0, 3) goes to (100, 47); about the
    // glyph's own centre (10, 8) to (20, 13).
    EXPECT_NEAR(glyphs[1].corners[QC_TOP_LEFT].x, 100, 1e-3f);
    EXPECT_NEAR(glyphs[1].corners[QC_TOP_LEFT].y, 47, 1e-3f);
    EXPECT_NEAR(glyphs[2].corners[QC_TOP_LEFT].x, 20, 1e-3f);
    EXPECT_NEAR(glyphs[2].corners[QC_TOP_LEFT].y, 13, 1e-3f);
}
}

namespace ZEPH
{
// At its own size a glyph is clipped over the image's texture coordinates of the moment, also
// after they were replaced or the image was redefined.
TEST_F(GUIImageDraw, AGlyphAtItsOwnSizeIsClippedOverTheImagesCurrentCoordinates)
{
    GUIImage* image = set.GetImage("btn");
    FontBufferList glyphs;
    const Rect clip(0, 0, 30, 100);
    image->DrawFontImage(65, Rect(0, 0, 40, 40), &clip, white, &glyphs, Vector2(1, 1), Vector4(), nullptr);
    image->SetUV(Rect(0, 0, 0.8f, 0.4f));
    image->DrawFontImage(65, Rect(0, 0, 40, 40), &clip, white, &glyphs, Vector2(1, 1), Vector4(), nullptr);
    image->Redefine(*set.GetImage("side"));
    const Rect half(0, 0, 16, 100);
    image->DrawFontImage(65, Rect(0, 0, 32, 32), &half, white, &glyphs, Vector2(1, 1), Vector4(), nullptr);
    ASSERT_EQ(glyphs.size(), 3u);
    expectRect(rectOf(glyphs[0].corners), Rect(0, 3, 30, 43));
    expectRect(glyphs[0].uv, Rect(0.1f, 0.2f, 0.4f, 0.6f));
    expectRect(glyphs[1].uv, Rect(0, 0, 0.6f, 0.4f));
    expectRect(rectOf(glyphs[2].corners), Rect(0, 0, 16, 32));
    expectRect(glyphs[2].uv, Rect(0, 0.64f, 0.16f, 0.96f));
}
}

namespace ZEPH
{
// Text's own path for its glyphs gives the general one's quads exactly: inside the clip, cut by it
// on any side, outside it, against a clip of no area or of not-a-number, at half pixels and
// below zero.
TEST_F(GUIImageDraw, AnUnscaledGlyphIsTheGeneralPathsQuadBitForBit)
{
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const auto sameRect = [&](const Rect& a, const Rect& b) {
        return same(a.left, b.left) && same(a.top, b.top) && same(a.right, b.right) && same(a.bottom, b.bottom);
    };
    const float nan = std::nanf("");
    const Rect clips[] = {Rect(0, 0, 300, 200), Rect(15.5f, 0, 300, 200), Rect(0, 12, 300, 200),
                          Rect(0, 0, 31, 200),  Rect(0, 0, 300, 30.25f), Rect(100, 100, 100, 150),
                          Rect(nan, 0, 300, 200), Rect(-50, -50, 0, 0)};
    const Rect destinations[] = {Rect(10, 10, 50, 50),       Rect(10.5f, 9.5f, 50.5f, 49.5f),
                                 Rect(-0.3f, -0.4f, 39.7f, 39.6f), Rect(-20.5f, -3, 19.5f, 37),
                                 Rect(12.37f, 8.91f, 52.37f, 48.91f), Rect(0, 0, 40, 40)};
    const ColourRect colours(Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 0.5f));
    for (const Rect& clip : clips)
        for (const Rect& destination : destinations)
        {
            SCOPED_TRACE(testing::Message() << "clip " << clip.left << "," << clip.top << "," << clip.right << ","
                                            << clip.bottom << " at " << destination.left << "," << destination.top);
            FontBufferList general;
            FontBufferList unscaled;
            button->DrawFontImage(65, destination, &clip, colours, &general, Vector2(1, 1), Vector4(), nullptr);
            button->DrawUnscaledFontImage(65, destination, clip, colours, unscaled);
            ASSERT_EQ(unscaled.size(), general.size());
            if (general.empty())
                continue;
            const FontBuffer& a = unscaled[0];
            const FontBuffer& b = general[0];
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_TRUE(same(a.corners[i].x, b.corners[i].x) && same(a.corners[i].y, b.corners[i].y) &&
                            same(a.corners[i].z, b.corners[i].z))
                    << "corner " << i;
            EXPECT_TRUE(sameRect(a.uv, b.uv));
            EXPECT_EQ(a.colours, b.colours);
            EXPECT_EQ(a.codePoint, b.codePoint);
            EXPECT_EQ(a.imageset, b.imageset);
        }
}
}
