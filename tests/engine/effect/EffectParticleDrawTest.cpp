// Particle layers writing their quads and renderer meshes into the renderables of a manager.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectParticleEmitters.h"
#include "engine/effect/EffectParticleRenderer_Column.h"
#include "engine/math/Box.h"
#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace ZEPH
{
namespace
{
// The kind block of a point emitter with every field at its default and no controllers.
std::string pointBlock()
{
    // The block is a plain run of values without names or tags, so the order and width of each
    // write matter: a field added, dropped or resized shifts all that follow it.
    EffectBytes bytes;
    bytes.floats({0, 0, 0}).f32(0).f32(1).floats({1, 0, 0, 0}).floats({1, 1, 1, 1});
    bytes.i32(0).i32(-1).u32(0).u8(0).u32(0).u32(0);
    bytes.i32(-1).u8(0).u8(0).u8(0).u8(0).i32(10).floats({0, 0, 0, 0}).i32(1000).i32(1000);
    bytes.floats({1, 1, 1, 1}).floats({1, 1, 1, 1}).floats({1, 1, 0, 0}).u8(1).u8(0);
    bytes.floats({1, 1}).u8(0).u8(0).floats({0.5f, 0.5f});
    return bytes.str();
}

// The tolerance is absolute and applies to each component, which suits the small coordinates used
// here.
void expectPositionNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
}

// Tests set up a layer with emitter, advance it with frame and reach into its particles with live.
// Values written to a particle hold only until the next update, so tests that need exact ones draw
// or build the quad without calling frame again.
class EffectParticleDrawTest : public EffectQuadFixture
{
protected:
    // One point emitter configured by properties, prepared again and restarted.
    EffectLayerParticles& emitter(const std::vector<std::pair<const char*, const char*>>& properties,
                                  const LayerSpec& spec = {EffectLayerParticlesPoint::kType, pointBlock()})
    {
        EffectSystem& effect = play(effectFile({spec}, false));
        // The cast is unchecked, so a spec passed in must describe a particle layer.
        auto* layer = static_cast<EffectLayerParticles*>(effect.getLayers().at(0));
        for (const auto& [name, value] : properties)
            EXPECT_TRUE(layer->setPropertyValue(name, value)) << name;
        // The properties are set on a layer that is already playing. Preparing and restarting it
        // lets the emission begin again under the new values.
        layer->prepare();
        layer->restart();
        return *layer;
    }
    // One update and draw of the effect; the vertices drawn.
    std::uint32_t frame(std::int32_t delta)
    {
        // The lists are cleared before drawing, not after, so the renderable of this frame stays
        // readable when the function returns.
        m_pManager->prepareRenderLists();
        EffectSystem& effect = *m_effects.back();
        effect.update(delta);
        effect.updateRenderQueue();
        return m_pManager->getFrameMap().empty() ? 0u : onlyRenderable().m_VertexNum;
    }
    // Counts over everything logged so far, so a caller compares the number before and after a
    // frame.
    std::size_t lockFailures()
    {
        const std::vector<std::string> texts = loggedTexts();
        return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("EffectLayerParticles: Failed to getLockPtr") != std::string::npos;
        }));
    }
    // The index follows the order of the active list and must be below its size. The list holds
    // pointers, which is why a const layer still gives a particle that can be changed.
    static EffectParticle& live(const EffectLayerParticles& layer, std::size_t index = 0)
    {
        return **std::next(layer.getActiveList().begin(), static_cast<std::ptrdiff_t>(index));
    }
};

TEST_F(EffectParticleDrawTest, AFirstEmissionIsHiddenInItsFrameAndARecycledRecordDrawnAtOnce)
{
    FAIL_WITHOUT_DISPLAY();
    // A pool of two records living 150 ms, emitted every 100 ms. The activation frame runs two
    // updates, so its particle shows at once.
    EffectLayerParticles& layer = emitter({{"layer_pt_leavetime", "150"}, {"layer_pt_maxleavetime", "150"}});
    // Two records are enough: a second particle comes at 100 ms while the first lives until 150
    // ms, and the first is free again before the third is due at 200 ms.
    ASSERT_EQ(layer.getFreeList().size(), 2u);
    EXPECT_EQ(frame(20), 4u);
    // The last age seen for each record, by address. An address not yet in the map is a record
    // used for the first time; a known one whose age has dropped was freed and emitted again.
    std::map<const EffectParticle*, std::int32_t> seen;
    for (const EffectParticle* particle : layer.getActiveList())
        seen[particle] = particle->m_nAge;
    bool sawFresh = false;
    bool sawRecycled = false;
    // 40 frames of 20 ms cover 800 ms, or about eight emissions from two records, so both kinds
    // must turn up. The flags checked at the end make sure that they did.
    for (int i = 0; i < 40; ++i)
    {
        const std::uint32_t vertices = frame(20);
        std::size_t fresh = 0;
        for (const EffectParticle* particle : layer.getActiveList())
        {
            const auto [at, added] = seen.emplace(particle, particle->m_nAge);
            if (added)
                ++fresh;
            sawRecycled = sawRecycled || particle->m_nAge < at->second;
            at->second = particle->m_nAge;
        }
        sawFresh = sawFresh || fresh > 0;
        // Four vertices for each live particle except those on a first-time record: one older and
        // one fresh particle give 4 * (2 - 1) = 4. Recycled records aren't subtracted.
        EXPECT_EQ(vertices, 4 * (layer.getActiveList().size() - fresh)) << i;
    }
    EXPECT_TRUE(sawFresh);
    EXPECT_TRUE(sawRecycled);
}

TEST_F(EffectParticleDrawTest, QuadCornersFaceTheCameraAlignWithTheDirectionOrFollowTheOrientation)
{
    FAIL_WITHOUT_DISPLAY();
    struct Case
    {
        const char* label;
        std::vector<std::pair<const char*, const char*>> properties;
        Vector3 position;
        float turn;
        float scale;
        Vector3 direction;
        Quaternion orientation;
        // Corners relative to the particle's position, in the order lower left, lower right, upper
        // left, upper right before any turn.
        Vector3 offsets[4];
    };
    // The components are w, x, y, z: a turn of 90 degrees about Z, which takes (x, y) to (-y, x).
    // The corner (-1, -0.5) becomes (0.5, -1), the same as for a self rotation of 90.
    const Quaternion quarterAboutZ(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));
    const Vector3 p(1, 2, 3);
    const Vector3 onAxis(0, 0, 3);
    const Case cases[] = {
        {"camera-facing", {}, p, 0, 1, Vector3::UNIT_Z, Quaternion::IDENTITY,
         {{-1, -0.5f, 0}, {1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}}},
        {"one degree does not turn", {}, p, 1, 1, Vector3::UNIT_Z, Quaternion::IDENTITY,
         {{-1, -0.5f, 0}, {1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}}},
        {"turned a quarter", {}, p, 90, 1, Vector3::UNIT_Z, Quaternion::IDENTITY,
         {{0.5f, -1, 0}, {0.5f, 1, 0}, {-0.5f, -1, 0}, {-0.5f, 1, 0}}},
        {"width unscaled", {{"layer_pt_noscalewidth", "true"}}, p, 0, 2, Vector3::UNIT_Z, Quaternion::IDENTITY,
         {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}}},
        {"height unscaled", {{"layer_pt_noscaleweight", "true"}}, p, 0, 2, Vector3::UNIT_Z, Quaternion::IDENTITY,
         {{-2, -0.5f, 0}, {2, -0.5f, 0}, {-2, 0.5f, 0}, {2, 0.5f, 0}}},
        // The view runs along -Z: the width lies across it and the fixed X axis, the height on D.
        {"direction-aligned", {{"layer_pt_3dbillboard", "true"}, {"layer_pt_prependicular", "true"}}, onAxis, 0, 1,
         Vector3::UNIT_X, Quaternion::IDENTITY, {{-0.5f, 1, 0}, {-0.5f, -1, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}}},
        {"oriented", {{"layer_pt_3dbillboard", "true"}}, p, 0, 1, Vector3::UNIT_Z, quarterAboutZ,
         {{0.5f, -1, 0}, {0.5f, 1, 0}, {-0.5f, -1, 0}, {-0.5f, 1, 0}}},
        {"oriented on X and Z", {{"layer_pt_3dbillboard", "true"}, {"layer_pt_3dtrans", "true"}}, p, 0, 1,
         Vector3::UNIT_Y, Quaternion::IDENTITY, {{-1, 0, -0.5f}, {1, 0, -0.5f}, {-1, 0, 0.5f}, {1, 0, 0.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EffectLayerParticles& layer = emitter(c.properties);
        ASSERT_TRUE(layer.setPropertyValue("layer_pt_width", "2"));
        // A frame has to run first, so that there is a live particle to overwrite.
        frame(1);
        EffectParticle& particle = live(layer);
        particle.m_vPosition = c.position;
        particle.m_fSelfRotation = c.turn;
        particle.m_fScale = c.scale;
        particle.m_vDirection = c.direction;
        particle.m_qOrientation = c.orientation;
        Vector3 corners[4];
        // The four fractions are multiplied by width and height: -0.5 * 2 puts the left edge at -1
        // and -0.5 * 1 the lower one at -0.5, before the particle's own scale.
        layer.buildParticleQuad(corners, -0.5f, 0.5f, -0.5f, 0.5f, 2, 1, particle);
        for (int i = 0; i < 4; ++i)
            expectPositionNear(corners[i], c.position + c.offsets[i]);
        m_effects.clear();
    }

    // A turn just past the threshold turns; following the effect, the node places the corners.
    EffectLayerParticles& layer = emitter({});
    m_node.setLocalPosition(Vector3(10, 0, 0));
    m_node.update(true);
    frame(1);
    EffectParticle& particle = live(layer);
    particle.m_vPosition = p;
    particle.m_fSelfRotation = 1.5f;
    Vector3 corners[4];
    layer.buildParticleQuad(corners, -0.5f, 0.5f, -0.5f, 0.5f, 1, 1, particle);
    // A turn of 1.5 degrees lifts one end of an edge of length 1 by about 0.026, well above the
    // bound, while the one-degree case in the table stays level.
    EXPECT_GT(std::fabs(corners[0].y - corners[1].y), 1e-3f);
    // Corners 0 and 3 are opposite, so their sum is twice the centre whatever the turn: 2 * (1 +
    // 10) = 22 with the node moved by 10.
    EXPECT_NEAR(corners[0].x + corners[3].x, 2 * (p.x + 10), 1e-5f);
}

// The quad writer builds the common quads its own way: its vertices must hold buildParticleQuad's
// corners bit for bit, on a turned, scaled and moved node seen from an oblique camera.
TEST_F(EffectParticleDrawTest, WrittenQuadsHoldTheCornersOfBuildParticleQuadExactly)
{
    FAIL_WITHOUT_DISPLAY();
    struct Case
    {
        const char* label;
        std::vector<std::pair<const char*, const char*>> properties;
        float turn;
    };
    const Case cases[] = {
        {"camera-facing, following the node", {}, 0},
        {"camera-facing, in world space", {{"layer_pt_fallowparent", "false"}}, 0},
        {"camera-facing, width unscaled", {{"layer_pt_noscalewidth", "true"}}, 0},
        {"turned", {}, 37},
        {"oriented", {{"layer_pt_3dbillboard", "true"}}, 0},
    };
    look(false, Vector3(3, 5, 30), Vector3(0.3f, -0.2f, -1), Vector3::UNIT_Y);
    m_node.setLocalPosition(Vector3(10, -4, 2.5f));
    // The squares 0.64, 0.04, 0.16 and 0.16 add up to 1, so this is a pure rotation and the
    // scaling comes from the next line alone.
    m_node.setLocalOrientation(Quaternion(0.8f, 0.2f, -0.4f, 0.4f));
    m_node.setLocalScaling(Vector3(1.7f, 1.7f, 1.7f));
    m_node.update(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EffectLayerParticles& layer = emitter(c.properties);
        ASSERT_TRUE(layer.setPropertyValue("layer_pt_width", "2.3"));
        frame(1);
        frame(1);
        EffectParticle& particle = live(layer);
        particle.m_vPosition = Vector3(1.3f, -2.7f, 0.45f);
        particle.m_fScale = 0.37f;
        particle.m_fSelfRotation = c.turn;
        // The quad is written again from the values set above. Filling the queue directly, without
        // an update, keeps them unchanged, and clearing the lists first leaves this quad as the
        // only one.
        m_pManager->prepareRenderLists();
        m_effects.back()->updateRenderQueue();
        const std::vector<EffectVertexFmt> vertices = verticesOf(onlyRenderable());
        ASSERT_EQ(vertices.size(), 4u);
        Vector3 corners[4];
        // The centre is a fraction of the quad's size: 0.5 gives edges at -0.5 and 0.5, while 0
        // would put the particle's position on the left or lower edge.
        layer.buildParticleQuad(corners, -layer.m_fCenterWidth, 1 - layer.m_fCenterWidth, -layer.m_fCenterHeight,
                                1 - layer.m_fCenterHeight, layer.m_fWidth, layer.m_fHeight, particle);
        for (int i = 0; i < 4; ++i)
        {
            // Compared without a tolerance, so the writer and buildParticleQuad must do their
            // float arithmetic in the same order. Regrouping a product or a sum in just one of
            // them can change the last bit and fail here.
            EXPECT_EQ(vertices[i].x, corners[i].x) << i;
            EXPECT_EQ(vertices[i].y, corners[i].y) << i;
            EXPECT_EQ(vertices[i].z, corners[i].z) << i;
        }
        m_effects.clear();
    }
}

TEST_F(EffectParticleDrawTest, TextureFractionsNarrowTheRectangleAndUVSwapTurnsIt)
{
    FAIL_WITHOUT_DISPLAY();
    for (const bool swap : {false, true})
    {
        SCOPED_TRACE(swap);
        LayerSpec spec{EffectLayerParticlesPoint::kType, pointBlock()};
        spec.rect = {0.2f, 0.1f, 0.6f, 0.9f};
        spec.uvSwap = swap;
        EffectLayerParticles& layer = emitter({}, spec);
        frame(1);
        frame(1);
        EffectParticle& particle = live(layer);
        // Left, top, right and bottom as parts of the layer's rectangle. On u from 0.2 to 0.6 they
        // give 0.2 + 0.5 * 0.4 = 0.4 and 0.6; on v from 0.1 to 0.9 they give 0.1 and 0.1 + 0.5 *
        // 0.8 = 0.5.
        const float fraction[4] = {0.5f, 0.0f, 1.0f, 0.5f};
        std::copy(std::begin(fraction), std::end(fraction), particle.m_fUVFraction);
        m_pManager->prepareRenderLists();
        m_effects.back()->updateRenderQueue();
        const std::vector<EffectVertexFmt> vertices = verticesOf(onlyRenderable());
        ASSERT_EQ(vertices.size(), 4u);
        const float plain[4][2] = {{0.4f, 0.5f}, {0.6f, 0.5f}, {0.4f, 0.1f}, {0.6f, 0.1f}};
        // The same four texture corners as in the plain table, handed to the quad's corners a
        // quarter turn further.
        const float swapped[4][2] = {{0.6f, 0.5f}, {0.6f, 0.1f}, {0.4f, 0.5f}, {0.4f, 0.1f}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(vertices[i].u, (swap ? swapped : plain)[i][0], 1e-6f) << i;
            EXPECT_NEAR(vertices[i].v, (swap ? swapped : plain)[i][1], 1e-6f) << i;
        }
        m_effects.clear();
    }
}

TEST_F(EffectParticleDrawTest, UndrawnReserveIsGivenBackAndIndicesFollowTheDrawnQuads)
{
    FAIL_WITHOUT_DISPLAY();
    // A rate of 20 emits every 50 ms. The first two frames stay below that, and the third passes
    // it.
    EffectLayerParticles& layer = emitter({{"layer_pt_emitterrate", "20"}});
    frame(1);
    frame(40);
    // Two live, the second emitted in this frame and hidden.
    ASSERT_EQ(frame(20), 4u);
    ASSERT_EQ(layer.getActiveList().size(), 2u);
    const EffectRenderable& renderable = onlyRenderable();
    // Six indices are one quad, although two particles are live: the hidden one must not leave
    // indices behind.
    EXPECT_EQ(renderable.m_IndexNum, 6u);
    const std::uint16_t* indices = renderable.getIndexPool();
    // Two triangles that share the edge from vertex 1 to vertex 2.
    EXPECT_EQ(std::vector<std::uint16_t>(indices, indices + 6), (std::vector<std::uint16_t>{0, 2, 1, 1, 2, 3}));
}

TEST_F(EffectParticleDrawTest, TheColumnRendererWritesItsMeshAtEachParticle)
{
    FAIL_WITHOUT_DISPLAY();
    EffectLayerParticles& layer = emitter({{"layer_pt_emitterrate", "20"}});
    auto* column = new EffectParticleRenderer_Column();
    layer.getControllerSet()->addController(column);
    frame(1);
    // The second particle is emitted in this frame and still hidden; the short frame after it
    // shows both.
    frame(60);
    ASSERT_EQ(frame(1), 52u) << "two particles of 26 vertices";
    EXPECT_EQ(onlyRenderable().m_IndexNum, 2u * 72u);
    const std::vector<EffectVertexFmt> vertices = verticesOf(onlyRenderable());
    EffectVertexFmt own[26];
    const float uv[4] = {0, 0, 1, 1};
    // The renderer's own mesh over the full texture serves as the reference. These particles are
    // neither turned nor scaled, so adding the position gives the drawn vertex.
    column->fillVertices(uv, false, own);
    for (std::size_t k = 0; k < 2; ++k)
    {
        const Vector3 at = live(layer, k).m_vPosition;
        for (std::size_t i = 0; i < 26; ++i)
            expectPositionNear(Vector3(vertices[26 * k + i].x, vertices[26 * k + i].y, vertices[26 * k + i].z),
                       Vector3(own[i].x, own[i].y, own[i].z) + at);
    }
    const std::uint16_t* indices = onlyRenderable().getIndexPool();
    // Each column has 72 indices, so entry 72 is the first of the second one: its local index 0
    // plus the 26 vertices before it.
    EXPECT_EQ(indices[72], 26u) << "the second column numbers from its own first vertex";
}

TEST_F(EffectParticleDrawTest, TooManyQuadsForARenderableDrawNothingWithOneLineAFrame)
{
    FAIL_WITHOUT_DISPLAY();
    // One particle a millisecond, each living 5000 ms, so none dies while the test collects its
    // 600.
    EffectLayerParticles& layer = emitter({{"layer_pt_emitterrate", "1000"}, {"layer_pt_maxleavetime", "5000"},
                                           {"layer_pt_leavetime", "5000"}});
    for (int i = 0; i < 5; ++i)
        frame(100);
    // The long frames bring most of the particles, then steps of 1 ms add them singly, so the
    // count stops at exactly 600, which is 2400 vertices.
    while (layer.getActiveList().size() < 600)
        frame(1);
    ASSERT_EQ(layer.getActiveList().size(), 600u);
    // Two frames show that the line is logged again in each frame, and just once in each. A delta
    // of 0 emits nothing, so both meet the same 600 particles.
    for (int i = 0; i < 2; ++i)
    {
        const std::size_t before = lockFailures();
        EXPECT_EQ(frame(0), 0u);
        EXPECT_EQ(lockFailures(), before + 1);
    }
}

TEST_F(EffectParticleDrawTest, TheBoxHoldsTheDrawnParticles)
{
    FAIL_WITHOUT_DISPLAY();
    EffectLayerParticles& layer = emitter({{"layer_pt_emitterrate", "20"}, {"layer_pt_width", "2"}});
    frame(1);
    frame(60);
    frame(1);
    ASSERT_EQ(layer.getActiveList().size(), 2u);
    live(layer, 0).m_vPosition = Vector3(1, 0, 0);
    live(layer, 0).m_fScale = 3;
    live(layer, 1).m_vPosition = Vector3(-1, 0, 0);
    live(layer, 1).m_nDrawDelay = 1;
    Box box;
    layer.mergeBoundingBox(box);
    // The half extent is width 2 times scale 3, halved: 3. It is applied on each axis, z included,
    // although the quad is flat. Around x = 1 this gives -2 to 4.
    expectPositionNear(box.vMin, Vector3(-2, -3, -3));
    expectPositionNear(box.vMax, Vector3(4, 3, 3));
}
}
