// The strip layers (trail, lightning, rope) in the renderables of a manager: every vertex of a
// frame against strip_model.py, then the counts, locks, spaces and cameras each kind depends on.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "engine/effect/EffectLayerLighting.h"
#include "engine/effect/EffectLayerRope.h"
#include "engine/effect/EffectLayerTrail.h"
#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace ZEPH
{
namespace
{
// The same version that effectFile() writes at the head of the file. The blocks are exported with
// it so that their layout is the one the effect reads back.
constexpr std::uint32_t kStripDrawVersion = 0x1000A;

// The kind's own block: the last bytes of what a layer set up by the properties writes.
template <typename Kind>
std::string kindBlock(const std::vector<std::pair<const char*, const char*>>& properties, std::size_t size)
{
    // Exporting a real layer keeps the block's layout in one place, the engine's own code.
    Kind layer;
    for (const auto& [key, value] : properties)
        EXPECT_TRUE(layer.setPropertyValue(key, value)) << key;
    std::string bytes(4096, '\0');
    MemoryDataStream stream(bytes.data(), bytes.size());
    layer.exportData(stream, kStripDrawVersion);
    // tell() is the end of what was written, and the kind's block is the last part of it. The size
    // therefore has to equal what the kind writes at this version; one byte off and the block
    // would begin in the wrong place.
    return bytes.substr(stream.tell() - size, size);
}

std::string trailBlock(const std::vector<std::pair<const char*, const char*>>& properties)
{
    return kindBlock<EffectLayerTrail>(properties, 34);
}
std::string lightningBlock(const std::vector<std::pair<const char*, const char*>>& properties)
{
    return kindBlock<EffectLayerLighting>(properties, 94);
}
std::string ropeBlock(const std::vector<std::pair<const char*, const char*>>& properties)
{
    return kindBlock<EffectLayerRope>(properties, 74);
}

// The model's vertices of each case, by "kind label".
std::map<std::string, std::vector<std::vector<double>>> readStripCases()
{
    // If the file cannot be opened the map stays empty, and each case then fails at its lookup
    // instead of passing unchecked.
    std::ifstream in(PELORIN_STRIP_CASES);
    std::map<std::string, std::vector<std::vector<double>>> cases;
    std::vector<std::vector<double>>* current = nullptr;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "case")
        {
            std::string kind;
            std::string label;
            fields >> kind;
            // getline() keeps the blank after the kind, so "case trail plain" gives "trail" and "
            // plain", which join to "trail plain" without a separator being added.
            std::getline(fields, label);
            // The pointer stays good while more cases are added, because a std::map does not move
            // its elements.
            current = &cases[kind + label];
        }
        else if (key == "v" && current != nullptr)
        {
            // One vertex per line; the inner loop takes numbers until the line runs out, and
            // expectVertices() checks how many there were.
            current->emplace_back();
            double value = 0.0;
            while (fields >> value)
                current->back().push_back(value);
        }
    }
    return cases;
}

void expectVertices(const std::vector<EffectVertexFmt>& actual, const std::vector<std::vector<double>>& expected)
{
    // An ASSERT leaves just this helper, so the caller still reaches its endFrame().
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        SCOPED_TRACE(i);
        const EffectVertexFmt& v = actual[i];
        const std::vector<double>& e = expected[i];
        // Position, four colour channels and u, v: 3 + 4 + 2 = 9 numbers.
        ASSERT_EQ(e.size(), 9u);
        EXPECT_NEAR(v.x, e[0], 1e-4);
        EXPECT_NEAR(v.y, e[1], 1e-4);
        EXPECT_NEAR(v.z, e[2], 1e-4);
        // Channel 0 is the lowest byte of the colour. The model gives channels on the 0 to 255
        // scale, and a tolerance of 1 allows for rounding.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(static_cast<double>((v.colour >> (8 * c)) & 0xFF), e[3 + c], 1.0) << "channel " << c;
        EXPECT_NEAR(v.u, e[7], 1e-4);
        EXPECT_NEAR(v.v, e[8], 1e-4);
    }
}

class EffectStripDrawTest : public EffectQuadFixture
{
protected:
    // Plays an effect with a single layer and returns that layer. The effect in m_effects holds
    // it, so the reference is good until endFrame() clears them.
    EffectLayer& playStrip(std::uint32_t type, const std::string& block, std::array<float, 4> rect = {0, 0, 1, 1},
                           bool uvSwap = false)
    {
        LayerSpec spec{type, block};
        spec.rect = rect;
        spec.uvSwap = uvSwap;
        EffectSystem& effect = play(effectFile({spec}, false));
        EXPECT_EQ(effect.getLayers().size(), 1u);
        return *effect.getLayers().at(0);
    }
    // The particle where each update's key frame puts it, then one update of 16 ms.
    static void stepTo(EffectLayer& layer, const Vector3& position)
    {
        layer.m_vSavedPosition = position;
        layer.m_vPosition = position;
        layer.update(16);
    }
    // This frame's only renderable, or null when the layer asked for none.
    const EffectRenderable* frame()
    {
        // Works on the effect played last, which is why the tests finish one effect with
        // endFrame() before they look at the next.
        m_effects.back()->updateRenderQueue();
        return m_pManager->getFrameMap().empty() ? nullptr : &onlyRenderable();
    }
    std::vector<EffectVertexFmt> frameVertices()
    {
        // The vertices are copied out of the pool, so they can still be checked after endFrame().
        const EffectRenderable* renderable = frame();
        return renderable != nullptr ? verticesOf(*renderable) : std::vector<EffectVertexFmt>{};
    }
    // A frame whose renderable was handed out but could not be locked: nothing in it.
    void expectFailedLocks(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // prepareRenderLists() is not called between these frames, so the map keeps the
            // earlier renderables and grows by one each time.
            m_effects.back()->updateRenderQueue();
            // Each frame takes a renderable of its own, the last one having no room.
            EXPECT_EQ(m_pManager->getFrameMap().size(), static_cast<std::size_t>(i + 1));
            for (const auto& [key, renderable] : m_pManager->getFrameMap())
            {
                EXPECT_EQ(renderable->m_VertexNum, 0u);
                EXPECT_EQ(renderable->m_IndexNum, 0u);
            }
        }
    }
    void endFrame()
    {
        // The render lists are finished while the effects still exist, and the frame map starts
        // afresh for the next onlyRenderable().
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
};

// The expected vertices of the trail cases belong to these positions; changing one means new cases
// in the model's file.
const std::vector<Vector3> kWalk = {{1, 0, 0}, {2, 0.5f, 0}, {3, 0, 1}, {4, 1, 0}};
}

TEST_F(EffectStripDrawTest, VerticesMatchTheModel)
{
    FAIL_WITHOUT_DISPLAY();
    const auto model = readStripCases();
    struct Case
    {
        // Also the key into the model's cases, so it has to match the kind and label in the file
        // letter for letter.
        const char* name;
        // Kept as a function so that the effect is played when its turn comes. Played all at once,
        // frame() would see just the last of them.
        std::function<EffectLayer&()> play;
    };
    std::vector<Vector3> six = kWalk;
    six.insert(six.end(), {{5, 0, 0}, {6, -1, 0.5f}});
    // The first update runs at the key frame's place, which gives no sample while the node is at
    // the origin. After it each step adds one, so kWalk gives four samples.
    const auto walkTrail = [](EffectLayer& layer, const std::vector<Vector3>& walk) -> EffectLayer& {
        layer.update(16);
        for (const Vector3& position : walk)
            stepTo(layer, position);
        return layer;
    };
    // Seeded after the layer has been played and directly before the update that draws the
    // offsets; a random number drawn in between would shift the whole bolt away from the model.
    const auto regenerate = [](EffectLayer& layer, int seed) -> EffectLayer& {
        Math::UnitRandom(seed);
        layer.update(16);
        return layer;
    };
    const std::vector<Case> cases = {
        {"trail plain", [&]() -> EffectLayer& { return walkTrail(playStrip(3, trailBlock({})), kWalk); }},
        {"trail smoothed at density 1",
         [&]() -> EffectLayer& {
             return walkTrail(playStrip(3, trailBlock({{"layer_tr_usebezier", "true"}, {"layer_tr_bezierstep", "1"}})),
                              kWalk);
         }},
        {"trail six smoothed at density 2, swapped",
         [&]() -> EffectLayer& {
             return walkTrail(playStrip(3, trailBlock({{"layer_tr_usebezier", "true"}}), {0.25f, 0, 0.75f, 0.5f}, true),
                              six);
         }},
        {"lightning one bolt, filter 0",
         [&]() -> EffectLayer& {
             return regenerate(playStrip(12, lightningBlock({{"layer_ln_segment", "4"}, {"layer_ln_filter", "0"}})), 7);
         }},
        {"lightning three bolts, filter 1, swapped",
         [&]() -> EffectLayer& {
             return regenerate(
                 playStrip(12, lightningBlock({{"layer_ln_segment", "4"}, {"layer_ln_num", "3"}}), {0, 0, 1, 1}, true),
                 11);
         }},
        {"rope rest length 3",
         [&]() -> EffectLayer& {
             EffectLayer& rope = playStrip(13, ropeBlock({{"layer_rp_segment", "4"}, {"layer_rp_curvedlen", "3"}}));
             rope.update(16);
             return rope;
         }},
        {"rope defaults, swapped",
         [&]() -> EffectLayer& {
             EffectLayer& rope = playStrip(13, ropeBlock({}), {0.25f, 0, 0.75f, 0.5f}, true);
             rope.update(16);
             return rope;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto expected = model.find(c.name);
        // Stops the test if the file lacks the case, before the iterator is used.
        ASSERT_NE(expected, model.end());
        c.play();
        const EffectRenderable* renderable = frame();
        ASSERT_NE(renderable, nullptr);
        // The resize below cuts off a surplus but never pads, so a frame with too few vertices
        // still fails the count in expectVertices().
        std::vector<EffectVertexFmt> vertices = verticesOf(*renderable);
        // Bolts after the first leave the end of their lock unwritten.
        vertices.resize(std::min(vertices.size(), expected->second.size()));
        expectVertices(vertices, expected->second);
        endFrame();
    }
}

TEST_F(EffectStripDrawTest, TrailCountsLocksAndSpaces)
{
    FAIL_WITHOUT_DISPLAY();
    // One sample: no renderable is asked for.
    EffectLayer& single = playStrip(3, trailBlock({}));
    single.update(16);
    stepTo(single, {1, 0, 0});
    // A strip needs two points to span a quad, so a single sample has nothing to draw.
    EXPECT_EQ(frame(), nullptr);
    endFrame();

    // Density 0.1 with two samples: one smoothed point, nothing drawn, the samples kept.
    auto& sparse = static_cast<EffectLayerTrail&>(
        playStrip(3, trailBlock({{"layer_tr_usebezier", "true"}, {"layer_tr_bezierstep", "0.1"}})));
    sparse.update(16);
    stepTo(sparse, {1, 0, 0});
    stepTo(sparse, {2, 0, 0});
    EXPECT_EQ(frame(), nullptr);
    // Smoothed points are kept apart from the samples. Had they replaced them, the trail would be
    // down to one sample and lose its shape.
    EXPECT_EQ(sparse.getDrawnSamples().size(), 1u);
    EXPECT_EQ(sparse.getSampleCount(), 2u);
    endFrame();

    // Four samples at density 1: points at 0, 1/3, 2/3 and 1; six at density 2: only 10.
    struct Smoothing
    {
        std::size_t samples;
        const char* density;
        std::size_t points;
    };
    // The points follow from (samples - 1) * density intervals: 3 * 1 gives four points. For 5 * 2
    // = 10 intervals both ends would make 11, but the count is held at 10 here.
    for (const Smoothing& s : {Smoothing{4, "1", 4}, Smoothing{6, "2", 10}})
    {
        SCOPED_TRACE(s.samples);
        auto& trail = static_cast<EffectLayerTrail&>(
            playStrip(3, trailBlock({{"layer_tr_usebezier", "true"}, {"layer_tr_bezierstep", s.density}})));
        trail.update(16);
        // Starts at 1, since a step to the key frame's own place at 0 would be no move.
        for (std::size_t i = 1; i <= s.samples; ++i)
            stepTo(trail, {static_cast<float>(i), 0, 0});
        const EffectRenderable* renderable = frame();
        ASSERT_NE(renderable, nullptr);
        // Two vertices per point and six indices per gap between points: 4 points make 8 and 18,
        // 10 points make 20 and 54.
        EXPECT_EQ(renderable->m_VertexNum, 2 * s.points);
        EXPECT_EQ(renderable->m_IndexNum, 6 * s.points - 6);
        EXPECT_EQ(trail.getSampleCount(), s.samples);
        if (s.points == 4)
        {
            const auto& drawn = trail.getDrawnSamples();
            // The newest sample comes first. The samples lie evenly on a line, so a curve taken at
            // thirds meets them exactly and the expected x values are whole numbers.
            const float expectedX[] = {4.0f, 3.0f, 2.0f, 1.0f};
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(drawn[i].first.x, expectedX[i], 1e-5f);
        }
        endFrame();
    }

    // More than 513 points cannot be locked: the failure recurs every frame and the samples
    // stay, whether 514 samples are drawn as they are or 7 are smoothed into 601 points.
    struct Overflow
    {
        const char* label;
        const char* smoothing;
        int samples;
    };
    // 514 points would need 6 * 513 = 3078 indices. Seven samples at density 100 give 6 * 100 + 1
    // = 601 points and 3600 indices. Both exceed the 3072 that 513 points use.
    for (const Overflow& o : {Overflow{"514 samples", "false", 514}, Overflow{"7 smoothed at 100", "true", 7}})
    {
        SCOPED_TRACE(o.label);
        // 514 steps of 16 ms take 8224 ms, so the long duration keeps the first samples from
        // expiring before the count is checked.
        auto& trail = static_cast<EffectLayerTrail&>(playStrip(3, trailBlock({{"layer_tr_durationtime", "100000"},
                                                                              {"layer_tr_usebezier", o.smoothing},
                                                                              {"layer_tr_bezierstep", "100"}})));
        trail.update(16);
        for (int i = 1; i <= o.samples; ++i)
            stepTo(trail, {0.1f * static_cast<float>(i), 0, 0});
        ASSERT_EQ(trail.getSampleCount(), static_cast<std::uint32_t>(o.samples));
        expectFailedLocks(2);
        EXPECT_EQ(trail.getSampleCount(), static_cast<std::uint32_t>(o.samples));
        // The front is the newest sample and the back the oldest, which shows that a failed lock
        // drops neither end.
        EXPECT_NEAR(trail.getSamples().front().first.x, 0.1f * static_cast<float>(o.samples), 1e-3f);
        EXPECT_NEAR(trail.getSamples().back().first.x, 0.1f, 1e-5f);
        endFrame();
    }
    // 513 samples fit.
    auto& fitting = static_cast<EffectLayerTrail&>(playStrip(3, trailBlock({{"layer_tr_durationtime", "100000"}})));
    fitting.update(16);
    for (int i = 1; i <= 513; ++i)
        stepTo(fitting, {0.1f * static_cast<float>(i), 0, 0});
    const EffectRenderable* renderable = frame();
    ASSERT_NE(renderable, nullptr);
    EXPECT_EQ(renderable->m_IndexNum, 3072u);
    endFrame();

    // World space: samples stored where the node put them; node space: stored beside the
    // particle and placed by the node when drawn.
    m_node.setLocalPosition(Vector3(0, 5, 0));
    for (const bool follow : {false, true})
    {
        SCOPED_TRACE(follow);
        auto& trail = static_cast<EffectLayerTrail&>(
            playStrip(3, trailBlock({{"layer_tr_fallowparent", follow ? "true" : "false"}})));
        trail.update(16);
        stepTo(trail, {1, 0, 0});
        stepTo(trail, {2, 0, 0});
        // The first edge of a sample lies 0.2 above the particle. In node space that is 0.2; in
        // world space the node's 5 is already included, giving 5.2.
        EXPECT_NEAR(trail.getSamples().front().first.y, follow ? 0.2f : 5.2f, 1e-5f);
        const std::vector<EffectVertexFmt> vertices = frameVertices();
        // In world space the node's offset is itself a move that the first update samples.
        ASSERT_EQ(trail.getSampleCount(), follow ? 2u : 3u);
        ASSERT_EQ(vertices.size(), 2 * trail.getSampleCount());
        EXPECT_NEAR(vertices[1].x, 2.0f, 1e-5f);
        // Both modes have to draw in the same place, 0.2 to either side of y = 5. Adding the
        // node's offset twice in world space would show up as 10.2.
        EXPECT_NEAR(vertices[1].y, 5.2f, 1e-5f);
        EXPECT_NEAR(vertices[0].y, 4.8f, 1e-5f);
        endFrame();
    }
}

TEST_F(EffectStripDrawTest, LightningCountsLocksAndCameras)
{
    FAIL_WITHOUT_DISPLAY();
    // 4 segments, three bolts: 13 points, 30 vertices and 72 indices locked, 26 written, the
    // bolts turning at the two points.
    EffectLayer& bolts = playStrip(12, lightningBlock({{"layer_ln_segment", "4"}, {"layer_ln_num", "3"}}));
    bolts.update(16);
    const EffectRenderable* renderable = frame();
    ASSERT_NE(renderable, nullptr);
    // The lock counts every bolt as a strip of its own: 3 * 5 * 2 = 30 vertices and 3 * 4 * 6 = 72
    // indices. The bolts share their turning points, so 13 points write 26 vertices and the last
    // four stay unset.
    EXPECT_EQ(renderable->m_VertexNum, 30u);
    EXPECT_EQ(renderable->m_IndexNum, 72u);
    const std::vector<EffectVertexFmt> vertices = verticesOf(*renderable);
    // The two vertices of a point lie on opposite sides of it, so their mean is the point without
    // the width.
    const auto centre = [&vertices](std::size_t point) {
        return Vector3((vertices[2 * point].x + vertices[2 * point + 1].x) * 0.5f,
                       (vertices[2 * point].y + vertices[2 * point + 1].y) * 0.5f,
                       (vertices[2 * point].z + vertices[2 * point + 1].z) * 0.5f);
    };
    // The first bolt runs from the begin at y = 2 to the end at y = 0, the second runs back and
    // the third goes down again. Points 0 and 8 are therefore at the begin, 4 and 12 at the end.
    for (std::size_t point : {0u, 8u})
        EXPECT_NEAR(centre(point).y, 2.0f, 1e-5f) << point;
    for (std::size_t point : {4u, 12u})
        EXPECT_NEAR(centre(point).y, 0.0f, 1e-5f) << point;
    const std::uint16_t* indices = renderable->getIndexPool();
    EXPECT_EQ((std::vector<std::uint16_t>(indices, indices + 6)), (std::vector<std::uint16_t>{2, 0, 1, 3, 2, 1}));
    // The twelfth segment uses vertices 22 to 25, the last of the 26 that are written, so it does
    // not reach into the unset ones.
    EXPECT_EQ((std::vector<std::uint16_t>(indices + 66, indices + 72)),
              (std::vector<std::uint16_t>{24, 22, 23, 25, 24, 23}));
    endFrame();

    // 10 segments, one bolt: 22 vertices and 60 indices.
    playStrip(12, lightningBlock({})).update(16);
    renderable = frame();
    ASSERT_NE(renderable, nullptr);
    EXPECT_EQ(renderable->m_VertexNum, 22u);
    EXPECT_EQ(renderable->m_IndexNum, 60u);
    endFrame();

    // 600 segments pass the 16-bit limit but not the renderable's pools: the lock fails.
    playStrip(12, lightningBlock({{"layer_ln_segment", "600"}})).update(16);
    // 600 segments ask for 601 * 2 = 1202 vertices and 3600 indices, and it is the indices that do
    // not fit.
    expectFailedLocks(2);
    endFrame();

    // External points ignore the node's placement; the orthographic camera widens the offsets
    // a hundredfold.
    m_node.setLocalPosition(Vector3(3, 0, 0));
    struct Case
    {
        const char* label;
        bool external;
        bool orthographic;
        float beginX;
    };
    for (const Case& c : {Case{"on the node", false, false, 3.0f}, Case{"external", true, false, 0.0f}})
    {
        SCOPED_TRACE(c.label);
        EffectLayer& lightning = playStrip(12, lightningBlock({{"layer_ln_extenal", c.external ? "true" : "false"}}));
        // Given in both cases and before the update that builds the bolt. The layer without the
        // external flag must ignore these points, which its end at y = 0 instead of -2 shows.
        m_effects.back()->setBetweenPoints(Vector3(0, 2, 0), Vector3(0, -2, 0));
        lightning.update(16);
        const std::vector<EffectVertexFmt> drawn = frameVertices();
        ASSERT_EQ(drawn.size(), 22u);
        EXPECT_NEAR((drawn[0].x + drawn[1].x) * 0.5f, c.beginX, 1e-5f);
        EXPECT_NEAR(drawn.back().y, c.external ? -2.0f : 0.0f, 1e-5f);
        endFrame();
    }
    // Back at the origin the straight line runs along x = z = 0, which the distance measured below
    // takes for granted.
    m_node.setLocalPosition(Vector3(0, 0, 0));
    float spread[2] = {0.0f, 0.0f};
    for (const bool orthographic : {false, true})
    {
        look(orthographic, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        EffectLayer& lightning = playStrip(12, lightningBlock({{"layer_ln_filter", "0"}}));
        // The same seed for both cameras gives the same random offsets, so the projection alone
        // accounts for the difference in spread.
        Math::UnitRandom(5);
        lightning.update(16);
        const std::vector<EffectVertexFmt> drawn = frameVertices();
        ASSERT_EQ(drawn.size(), 22u);
        // The middle point's distance from the straight line.
        const float x = (drawn[10].x + drawn[11].x) * 0.5f;
        // With 10 segments the middle is point 5, made of vertices 10 and 11.
        const float z = (drawn[10].z + drawn[11].z) * 0.5f;
        spread[orthographic ? 1 : 0] = std::sqrt(x * x + z * z);
        endFrame();
    }
    // Needed for the next check, which would hold for two bolts without offsets, since 0 is a
    // hundred times 0.
    EXPECT_GT(spread[0], 0.0f);
    EXPECT_NEAR(spread[1], spread[0] * 100.0f, spread[0] * 0.01f);
}

TEST_F(EffectStripDrawTest, RopeLocksBowAndNode)
{
    FAIL_WITHOUT_DISPLAY();
    // More than 512 segments need more than 3072 indices: the lock fails every frame.
    playStrip(13, ropeBlock({{"layer_rp_segment", "513"}})).update(16);
    // 513 segments at six indices each come to 3078.
    expectFailedLocks(2);
    endFrame();
    // 512 * 6 = 3072 fills the index pool exactly, so this is the largest rope that is drawn.
    playStrip(13, ropeBlock({{"layer_rp_segment", "512"}})).update(16);
    EXPECT_NE(frame(), nullptr);
    endFrame();

    // Without the normal the rope bows toward positive coordinates, wherever the camera is.
    for (const Vector3& eye : {Vector3(-10, 1, 0), Vector3(0, 1, -10), Vector3(7, 1, 7)})
    {
        look(false, eye, (Vector3(0, 1, 0) - eye).normalisedCopy(), {0.0f, 1.0f, 0.0f});
        auto& rope = static_cast<EffectLayerRope&>(
            playStrip(13, ropeBlock({{"layer_rp_segment", "2"}, {"layer_rp_curvedlen", "3"}})));
        rope.update(16);
        // Two segments make three points, so index 1 is the middle, where the bow is read.
        const Vector3 middle = rope.getPoints()[1];
        EXPECT_GE(middle.x, 0.0f);
        EXPECT_GE(middle.z, 0.0f);
        // The two checks above also hold for a straight rope at 0, so the sum makes sure there is
        // a bow at all.
        EXPECT_GT(middle.x + middle.z, 0.5f);
        endFrame();
    }
    // Restores the fixture's camera, because the last eye of the loop would otherwise remain for
    // the rest of the test.
    look(false, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});

    // External points are placed by the node's matrix when drawn.
    m_node.setLocalPosition(Vector3(0, 0, 4));
    // The rope answers to the same "layer_ln_extenal" key as the lightning, spelled this way;
    // kindBlock() reports a key that the layer refuses.
    auto& rope = static_cast<EffectLayerRope&>(
        playStrip(13, ropeBlock({{"layer_ln_extenal", "true"}, {"layer_rp_curvedlen", "3"}})));
    m_effects.back()->setBetweenPoints(Vector3(1, 1, 0), Vector3(3, 1, 0));
    rope.update(16);
    // The stored point is the one passed in, without the node's offset. The 4 in z appears just in
    // the drawn vertices, unlike the lightning, whose external points are not moved by the node.
    EXPECT_EQ(rope.m_vBeginPos, Vector3(1, 1, 0));
    const std::vector<EffectVertexFmt> drawn = frameVertices();
    ASSERT_EQ(drawn.size(), 22u);
    // Vertices 0 and 1 are the first of 11 points, 20 and 21 the last. The bow leaves both ends
    // where they were given.
    EXPECT_NEAR((drawn[0].x + drawn[1].x) * 0.5f, 1.0f, 1e-5f);
    EXPECT_NEAR((drawn[0].z + drawn[1].z) * 0.5f, 4.0f, 1e-5f);
    EXPECT_NEAR((drawn[20].x + drawn[21].x) * 0.5f, 3.0f, 1e-5f);
    endFrame();
    m_node.setLocalPosition(Vector3(0, 0, 0));
}
}
