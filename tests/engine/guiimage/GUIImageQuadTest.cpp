// Image quads handed to the GUI render manager: DrawQuad's mirror types, glyphs drawn at once,
// the vertex-array forms, and the renderers drawing through a window.
#include "engine/guiimage/GUIRenderHexagon.h"
#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guirender/GUIRenderManager.h"
#include "tests/engine/guiimage/GUIImageWindowDouble.h"
#include "tests/engine/guiimage/GUIImagesetFixture.h"

#include <array>
#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
// Alpha is zero too, so the packed brightness is exactly 0, as the vertex checks below expect.
const ColourRect kNoBrightness(Color(0, 0, 0, 0));
const ColourRect kWhite(Color(1, 1, 1, 1));

// Corners are stored top-left, bottom-right, bottom-left, top-right, so the first two alone span
// the rectangle.
Rect rectOf(const Vector3* corners) { return Rect(corners[0].x, corners[0].y, corners[1].x, corners[1].y); }

// "btn" is 64 x 32 at (0, 0) of the 256 x 128 texture; no render target, so queued records stay.
class GUIImageQuads : public GUIImagesetFixture
{
protected:
    // The file has to be written before CreateFromFile reads it. No stream thread runs here, so
    // the set returns with its texture and images ready. The button's uv is 64 / 256 and 32 / 128,
    // a quarter of the texture each way.
    GUIImageQuads()
    {
        writeSet("ui_main", setFile(R"("btn":{"frame":{"w":64,"h":32}})"));
        m_pRender = Singleton<GUIRenderManager>::create(640, 480);
        m_pSet = m_pManager->CreateFromFile("ui_main");
        m_pButton = m_pSet->GetImage("btn");
    }
    // This runs before the base destructor, so the queued records drop their textures while the
    // imageset and texture managers still exist.
    ~GUIImageQuads() override { Singleton<GUIRenderManager>::destroy(); }

    // The list is returned by reference, so clearing it in a test empties the manager's own queue
    // and indices start at 0 again.
    std::vector<GUIRenderManager::DrawInfo>& records() { return m_pRender->GetFrontList().records; }
    // A record does not give its brightness by itself; the list that owns it has to look it up.
    ColourRect brightnessOf(std::size_t record) const
    {
        const GUIRenderManager::DrawList& list = m_pRender->GetFrontList();
        return list.brightnessOf(list.records[record]);
    }

    GUIRenderManager* m_pRender = nullptr;
    GUIImageset* m_pSet = nullptr;
    const GUIImage* m_pButton = nullptr;
};
}

TEST_F(GUIImageQuads, DrawQuadQueuesOneQuadOrTwoMirroredHalvesOnTheSetsTexture)
{
    ASSERT_NE(m_pSet->GetTexture(), nullptr);
    const QuadCorners corners{Vector3(0, 0, 0), Vector3(100, 50, 0), Vector3(0, 50, 0), Vector3(100, 0, 0)};
    const Rect uv(0, 0, 1, 1);
    // The mirror cuts the quad at x = 50. Both halves show the whole uv rectangle, the right one
    // with u running from 1 to 0, so the picture is reflected about the cut.
    m_pSet->DrawQuad(corners, uv, kWhite, GUIMaterial_CullBack, nullptr, kNoBrightness, MWT_VERTICAL);
    ASSERT_EQ(records().size(), 2u);
    expectRect(rectOf(records()[0].corners), Rect(0, 0, 50, 50));
    expectRect(records()[0].uvRect, uv);
    expectRect(rectOf(records()[1].corners), Rect(50, 0, 100, 50));
    expectRect(records()[1].uvRect, Rect(1, 0, 0, 1));
    EXPECT_EQ(records()[1].texture0.get(), m_pSet->GetTexture());
    EXPECT_EQ(records()[1].material, m_pRender->GetMaterial(GUIMaterial_CullBack));

    // The material form takes the second texture and the brightness as given.
    const Ref<Material> own = Material::create("Own");
    const ColourRect bright(Color(0.5f, 0, 0, 0));
    m_pSet->DrawQuad(corners, uv, kWhite, own, m_pSet->GetTexture(), bright, MWT_NONE);
    ASSERT_EQ(records().size(), 3u);
    EXPECT_EQ(records()[2].material, own);
    EXPECT_EQ(records()[2].texture1.get(), m_pSet->GetTexture());
    EXPECT_EQ(brightnessOf(2), bright);

    // A set without a texture draws nothing.
    GUIImageset bare("bare", false);
    bare.DrawQuad(corners, uv, kWhite, GUIMaterial_CullBack, nullptr, kNoBrightness, MWT_NONE);
    EXPECT_EQ(records().size(), 3u);
}

TEST_F(GUIImageQuads, AGlyphWithoutAListIsDrawnAtOnceInTheFontMaterialOfAGlyphSet)
{
    m_pButton->DrawFontImage(65, Rect(10, 10, 30, 20), nullptr, kWhite, nullptr, Vector2(1, 1), Vector4(), nullptr);
    // The flag is read when a glyph is drawn: the same call gives the ordinary material before
    // this line and the font material after it.
    m_pSet->SetFontBuffer(true);
    m_pButton->DrawFontImage(65, Rect(10, 10, 30, 20), nullptr, kWhite, nullptr, Vector2(1, 1), Vector4(), nullptr);
    ASSERT_EQ(records().size(), 2u);
    expectRect(rectOf(records()[0].corners), Rect(10, 10, 30, 20));
    EXPECT_EQ(records()[0].material, m_pRender->GetMaterial(GUIMaterial_CullBack));
    EXPECT_EQ(records()[1].material, m_pRender->GetMaterial(GUIMaterial_Font));
    EXPECT_EQ(brightnessOf(1), kNoBrightness);
}

// Corners TL, BR, BL, TR take the colour set's entries 0, 3, 2, 1; a quad clipped away is four
// zero vertices, so every form fills its whole array.
TEST_F(GUIImageQuads, TheVertexFormsFillTheirArraysAndZeroWhatTheClipRemoves)
{
    // The entries are top-left, top-right, bottom-left, bottom-right, and four different colours
    // show any mix-up. Packed values have alpha in the top byte and red in the lowest, so opaque
    // red is 0xFF0000FF. Corner 1, the bottom-right, takes entry 3 and is white.
    const ColourRect colours(Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1));
    GUIVertexDeclaration garbage;
    garbage.x = -7;
    garbage.colour = 0x12345678u;
    std::array<GUIVertexDeclaration, 4> quad;
    // Stale values in every vertex make sure that one left unwritten cannot pass for a zeroed or
    // filled one.
    quad.fill(garbage);
    m_pButton->UpdateImageData(quad, Rect(0, 0, 64, 32), colours, 0, 0, 0, nullptr, kNoBrightness, Vector2(1, 1));
    const std::uint32_t expected[] = {0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u};
    const float positions[][2] = {{0, 0}, {64, 32}, {0, 32}, {64, 0}};
    const float uvs[][2] = {{0, 0}, {0.25f, 0.25f}, {0, 0.25f}, {0.25f, 0}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(quad[i].colour, expected[i]);
        EXPECT_EQ(quad[i].x, positions[i][0]);
        EXPECT_EQ(quad[i].y, positions[i][1]);
        EXPECT_FLOAT_EQ(quad[i].u, uvs[i][0]);
        EXPECT_FLOAT_EQ(quad[i].v, uvs[i][1]);
        EXPECT_EQ(quad[i].brightness, 0u);
    }
    // The clip begins at 100 in both directions, beyond the quad's 64 by 32, so nothing of it
    // remains.
    const Rect away(100, 100, 200, 200);
    m_pButton->UpdateImageData(quad, Rect(0, 0, 64, 32), colours, 0, 0, 0, &away, kNoBrightness, Vector2(1, 1));
    const GUIVertexDeclaration zero;
    for (const GUIVertexDeclaration& vertex : quad)
        EXPECT_EQ(std::memcmp(&vertex, &zero, sizeof vertex), 0);

    // A clip over the middle column keeps patches 1, 4 and 7 of the nine.
    std::array<GUIVertexDeclaration, 36> nine;
    nine.fill(garbage);
    // Borders of 8 put the columns at 0 to 8, 8 to 92 and 92 to 100. The clip from 20 to 80 misses
    // the outer two and cuts the middle one, while its height takes in all the rows.
    const Rect middle(20, -10, 80, 110);
    m_pButton->UpdateStretchImageData(nine, Rect(0, 0, 100, 100), 0xFFFFFFFFu, 0, 0, 0, &middle, {8, 8, 8, 8}, 0);
    for (int patch = 0; patch < 9; ++patch)
    {
        SCOPED_TRACE(patch);
        const bool kept = patch % 3 == 1;
        // Patches lie row by row with four vertices each. Clipped patches keep their places as
        // zeros, so patch n still starts at vertex 4n and its bottom-right corner is 4n + 1.
        EXPECT_EQ(nine[patch * 4].colour, kept ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(nine[patch * 4 + 1].x, kept ? 80.0f : 0.0f);
    }
    std::array<GUIVertexDeclaration, 12> three;
    three.fill(garbage);
    m_pButton->UpdateStretchImageLRData(three, Rect(0, 0, 100, 40), 0xFFFFFFFFu, 0, 0, 0, nullptr, {8, 8, 0, 0}, 0);
    // Vertex 4 is the top-left of the middle patch, at the left border of 8. Vertex 9 is the
    // bottom-right of the last patch, the far corner of the rectangle.
    EXPECT_EQ(three[4].x, 8.0f);
    EXPECT_EQ(three[9].x, 100.0f);
    EXPECT_EQ(three[9].y, 40.0f);
    m_pButton->UpdateStretchImageTBData(three, Rect(0, 0, 100, 40), 0xFFFFFFFFu, 0, 0, 0, nullptr, {0, 0, 8, 8}, 0);
    EXPECT_EQ(three[4].y, 8.0f);
    // The middle patch ends one border above the bottom: 40 - 8 = 32.
    EXPECT_EQ(three[5].y, 32.0f);
}

// The window's action matrix moves the corners as row vectors, its material and mask draw
// them; the plain renderer keeps its brightness and mirror type, the hexagon draws plain.
TEST_F(GUIImageQuads, RenderersDrawTheirQuadsThroughTheWindow)
{
    GUIImageWindowDouble window;
    // With row vectors the translation lies in elements 12 and 13, so a point goes to (2x + 100, y
    // + 50).
    window.action[0] = 2.0f;
    window.action[12] = 100.0f;
    window.action[13] = 50.0f;
    window.mask = m_pSet->GetTexture();
    GUIRenderImage image;
    image.SetImageName("set:ui_main image:btn");
    ASSERT_TRUE(image.DrawColoured(&window, Rect(0, 0, 64, 32), 0xFFFFFFFFu, 0, 0, 0, nullptr, MWT_VERTICAL,
                                   0x40000000u));
    ASSERT_EQ(records().size(), 2u);
    // The halves are cut at x = 32 before the matrix is applied: 0, 32 and 64 become 100, 164 and
    // 228, and the bottom goes from 32 to 82.
    expectRect(rectOf(records()[0].corners), Rect(100, 50, 164, 82));
    expectRect(rectOf(records()[1].corners), Rect(164, 50, 228, 82));
    EXPECT_EQ(records()[0].material, window.material);
    EXPECT_EQ(records()[0].texture1.get(), window.mask);
    EXPECT_EQ(brightnessOf(0), ColourRect::fromPacked(0x40000000u));

    // Without a window nothing is drawn; a fill makes no quads without one.
    records().clear();
    // The two calls answer a missing window differently: DrawColoured still returns true, DrawFill
    // returns false, and neither queues a record.
    EXPECT_TRUE(image.DrawColoured(nullptr, Rect(0, 0, 64, 32), 0xFFFFFFFFu, 0, 0, 0, nullptr, MWT_NONE, 0));
    EXPECT_FALSE(image.DrawFill(nullptr, Rect(0, 0, 64, 32), 0xFFFFFFFFu, GUIRenderImage::FT_NINE_GRID, {4, 4, 4, 4},
                                0, 0, 0, nullptr, MWT_NONE, 0));
    EXPECT_TRUE(image.GetQuads().empty());
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(image.DrawFill(&window, Rect(0, 0, 64, 32), 0xFFFFFFFFu, GUIRenderImage::FT_NINE_GRID, {4, 4, 4, 4},
                               0, 0, 0, nullptr, MWT_NONE, 0));
    EXPECT_EQ(records().size(), 9u);

    records().clear();
    GUIRenderHexagon hexagon;
    hexagon.SetImageName("set:ui_main image:btn");
    ASSERT_TRUE(hexagon.Draw(&window, Rect(0, 0, 64, 64)));
    ASSERT_EQ(records().size(), 3u);
    // The corner lies at 3.72 in the window, and the matrix takes it to 2 * 3.72 + 100 = 107.44.
    EXPECT_NEAR(records()[0].corners[0].x, 100 + 2 * 3.72f, 0.01f);
    EXPECT_EQ(brightnessOf(0), kNoBrightness);
    EXPECT_EQ(records()[2].material, window.material);

    // Given quads are moved from the window to the screen first, then through the transform.
    records().clear();
    window.origin = Vector2(10, 20);
    ImageBufferList given(1);
    given[0].corners = {Vector3(0, 0, 1), Vector3(8, 8, 1), Vector3(0, 8, 1), Vector3(8, 0, 1)};
    given[0].imageset = m_pSet;
    // The single record below shows that the hexagon ignores this mirror type, which would
    // otherwise have made two halves.
    given[0].mirrorType = MWT_VERTICAL;
    hexagon.SetQuads(given);
    hexagon.RenderGivenQuads(window);
    ASSERT_EQ(records().size(), 1u);
    // The origin is added first: (0, 0) becomes (10, 20) and then (120, 70), and (8, 8) becomes
    // (18, 28) and then (136, 78). The other order would put the first corner at (110, 70).
    expectRect(rectOf(records()[0].corners), Rect(120, 70, 136, 78));
    EXPECT_EQ(records()[0].corners[0].z, 1.0f);
}
}
