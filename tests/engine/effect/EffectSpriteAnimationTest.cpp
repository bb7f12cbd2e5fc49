// The sprite animation's quad in the renderables of a manager: the frame's part of the
// material rectangle and the corners of its two modes.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "engine/effect/EffectLayerSpriteAnimation.h"
#include "engine/effect/EffectMaterial.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZEPH
{
namespace
{
// The order of the fields is the file layout the layer reads: counts, size, a speed of 50 ms per
// frame, then the mode flag.
std::string spriteBlock(std::int32_t useg, std::int32_t vseg, float width, float height, bool towardCamera)
{
    return EffectBytes().i32(useg).i32(vseg).floats({width, height}).i32(50).u8(towardCamera ? 1 : 0).str();
}

class EffectLayerSpriteAnimationTest : public EffectQuadFixture
{
protected:
    // The layer after the given time of play, its quad written.
    EffectLayerSpriteAnimation& drawAt(const std::string& block, std::int32_t time,
                                       std::array<float, 4> rect = {0, 0, 1, 1}, bool uvSwap = false)
    {
        // Kind 17 is what makes the downcast on the next line valid.
        EffectSystem& effect = play(effectFile({{17, block, "blank.png", rect, uvSwap}}, false));
        auto& layer = static_cast<EffectLayerSpriteAnimation&>(*effect.getLayers().at(0));
        effect.update(time);
        EXPECT_TRUE(layer.isPrepared());
        return layer;
    }
    std::vector<EffectVertexFmt> drawn(EffectLayerSpriteAnimation& layer)
    {
        // The vertices are built here from the layer's fields as they stand, so a test may change
        // position, scale or rotation between drawAt() and drawn().
        layer.getEffect()->updateRenderQueue();
        return verticesOf(onlyRenderable());
    }
};

void expectNear(const EffectVertexFmt& vertex, const Vector3& expected)
{
    EXPECT_NEAR(vertex.x, expected.x, 1e-5f);
    EXPECT_NEAR(vertex.y, expected.y, 1e-5f);
    EXPECT_NEAR(vertex.z, expected.z, 1e-5f);
}
}

TEST_F(EffectLayerSpriteAnimationTest, TheQuadShowsTheFramesPartOfTheRectangle)
{
    // Has to come first: without a renderer the fixture's SetUp() returns before it creates the
    // camera.
    FAIL_WITHOUT_DISPLAY();
    struct Case
    {
        const char* name;
        std::int32_t useg, vseg, time;
        std::array<float, 4> rect;
        bool uvSwap;
        float u0, u1, v0, v1;
    };
    // Frame 5 on four columns is column 1, row 1, so u and v both run from 0.25 to 0.5. For the
    // part rectangle, 150 / 50 = 3 is column 1, row 1 of 2 x 2: u starts at 0.5 + 0.5 / 2 = 0.75
    // and v at 0.25 + 0.5 / 2 = 0.5.
    const Case cases[] = {
        {"4 x 4 at 130 ms: frame 2", 4, 4, 130, {0, 0, 1, 1}, false, 0.5f, 0.75f, 0.0f, 0.25f},
        {"4 x 4 at 275 ms: frame 5", 4, 4, 275, {0, 0, 1, 1}, false, 0.25f, 0.5f, 0.25f, 0.5f},
        {"4 x 4 at 800 ms: frame 0 again", 4, 4, 800, {0, 0, 1, 1}, false, 0.0f, 0.25f, 0.0f, 0.25f},
        {"1 x 1: the whole rectangle", 1, 1, 275, {0, 0, 1, 1}, false, 0.0f, 1.0f, 0.0f, 1.0f},
        {"2 x 2 of a rectangle, frame 3", 2, 2, 150, {0.5f, 0.25f, 1, 0.75f}, false, 0.75f, 1.0f, 0.5f, 0.75f},
        {"uv-swap changes nothing", 2, 2, 150, {0.5f, 0.25f, 1, 0.75f}, true, 0.75f, 1.0f, 0.5f, 0.75f},
        {"useg and vseg 0: one frame", 0, 0, 150, {0, 0, 1, 1}, false, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EffectLayerSpriteAnimation& layer = drawAt(spriteBlock(c.useg, c.vseg, 1, 1, false), c.time, c.rect, c.uvSwap);
        const std::vector<EffectVertexFmt> vertices = drawn(layer);
        ASSERT_EQ(vertices.size(), 4u);
        // The corners go top left, bottom left, top right, bottom right.
        const float expected[4][2] = {{c.u0, c.v0}, {c.u0, c.v1}, {c.u1, c.v0}, {c.u1, c.v1}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(vertices[i].u, expected[i][0]) << i;
            EXPECT_FLOAT_EQ(vertices[i].v, expected[i][1]) << i;
        }
        // Closes the frame before the effect is dropped. onlyRenderable() expects a single entry
        // in the frame map, so nothing may be left over for the next case.
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
}

TEST_F(EffectLayerSpriteAnimationTest, FollowingTheParticleTheQuadTurnsAboutItsDirection)
{
    FAIL_WITHOUT_DISPLAY();
    const Vector3 node(1, 2, 3);
    m_node.setLocalPosition(node);
    m_node.update(true);
    EffectLayerSpriteAnimation& layer = drawAt(spriteBlock(4, 4, 2, 1, false), 10);
    const Vector3 p(0.5f, 0, 0);
    // Set after the update, so that no key frame overwrites them before the quad is built. For the
    // first corner, (-1, 0.5) becomes (-2, 1) by the scale and (-1, -2) by the quarter turn.
    layer.m_vPosition = p;
    layer.m_fScale = 2.0f;
    layer.m_fSelfRotation = 90.0f;
    layer.m_colour = Color(1.0f, 0.5f, 0.0f, 0.25f);
    const std::vector<EffectVertexFmt> vertices = drawn(layer);
    ASSERT_EQ(vertices.size(), 4u);
    // (-1, 0.5) scaled by 2 and turned a quarter about +Z.
    expectNear(vertices[0], node + p + Vector3(-1, -2, 0));
    expectNear(vertices[1], node + p + Vector3(1, -2, 0));
    expectNear(vertices[2], node + p + Vector3(-1, 2, 0));
    expectNear(vertices[3], node + p + Vector3(1, 2, 0));
    // Red sits in the lowest byte and alpha in the highest: 1.0 gives FF, 0.5 gives 80, blue stays
    // 00 and 0.25 gives 40.
    EXPECT_EQ(vertices[0].colour, 0x40008000u | 0xFFu);
}

TEST_F(EffectLayerSpriteAnimationTest, FacingTheCameraEvenHalfADegreeTurnsTheQuad)
{
    FAIL_WITHOUT_DISPLAY();
    struct Case
    {
        float degrees;
    };
    // Half a degree moves a corner by nearly 0.01, far beyond the tolerance of 1e-5, so a small
    // angle treated as zero would be noticed. The negative one checks the sense of the turn.
    for (const Case& c : {Case{0.0f}, Case{0.5f}, Case{-30.0f}})
    {
        SCOPED_TRACE(c.degrees);
        EffectLayerSpriteAnimation& layer = drawAt(spriteBlock(4, 4, 2, 1, true), 10);
        layer.m_vPosition = Vector3(0, 0, 0);
        // Turning the particle itself changes nothing in this mode.
        layer.m_qOrientation = Quaternion::fromAxisAngle(Vector3::UNIT_X, 1.0f);
        layer.m_fSelfRotation = c.degrees;
        const std::vector<EffectVertexFmt> vertices = drawn(layer);
        ASSERT_EQ(vertices.size(), 4u);
        // Counter-clockwise as the camera on +Z sees it.
        const float angle = c.degrees * 0.01745329f;
        // The plain rotation of a point about Z, applied to the corners of a 2 x 1 quad.
        const auto turned = [&](float x, float y) {
            return Vector3(x * std::cos(angle) - y * std::sin(angle), x * std::sin(angle) + y * std::cos(angle), 0);
        };
        expectNear(vertices[0], turned(-1, 0.5f));
        expectNear(vertices[1], turned(-1, -0.5f));
        expectNear(vertices[2], turned(1, 0.5f));
        expectNear(vertices[3], turned(1, -0.5f));
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
}
}
