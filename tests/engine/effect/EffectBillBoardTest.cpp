// The billboard layers' quads in the renderables of a manager: the camera-facing quad against
// its model (billboard_model.py), the oriented quad's corner cache and depth order.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "engine/effect/EffectLayer2DBillBoard.h"
#include "engine/effect/EffectLayer3DBillBoard.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ZEPH
{
namespace
{
std::string billBoardBlock(float width, float height, float centreWidth, float centreHeight)
{
    return EffectBytes().floats({width, height, centreWidth, centreHeight}).str();
}

std::string billBoard2DBlock() { return billBoardBlock(1, 1, 0.5f, 0.5f) + EffectBytes().f32(0).u8(0).str(); }

struct ModelCase
{
    std::string label;
    std::vector<double> camera, node, particle, layer, expect;
};

std::vector<ModelCase> readModelCases()
{
    std::ifstream in(PELORIN_BILLBOARD_CASES);
    std::vector<ModelCase> cases;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "case")
        {
            cases.emplace_back();
            cases.back().label = line.substr(5);
            continue;
        }
        std::vector<double>* target = key == "camera"     ? &cases.back().camera
                                     : key == "node"     ? &cases.back().node
                                     : key == "particle" ? &cases.back().particle
                                     : key == "layer"    ? &cases.back().layer
                                     : key == "expect"   ? &cases.back().expect
                                                         : nullptr;
        double value = 0.0;
        while (target != nullptr && fields >> value)
            target->push_back(value);
    }
    return cases;
}

Vector3 at(const std::vector<double>& values, std::size_t first)
{
    return {static_cast<float>(values[first]), static_cast<float>(values[first + 1]),
            static_cast<float>(values[first + 2])};
}

float number(const std::vector<double>& values, std::size_t index) { return static_cast<float>(values[index]); }

void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

using EffectLayer2DBillBoardTest = EffectQuadFixture;
using EffectLayer3DBillBoardTest = EffectQuadFixture;
}

TEST_F(EffectLayer2DBillBoardTest, QuadsMatchTheirModel)
{
    FAIL_WITHOUT_DISPLAY();
    const std::vector<ModelCase> cases = readModelCases();
    ASSERT_GE(cases.size(), 10u);
    for (const ModelCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(c.expect.size(), 22u);
        look(number(c.camera, 0) != 0.0f, at(c.camera, 1), at(c.camera, 4), at(c.camera, 7));
        // The model takes the camera's axes as given; the camera must agree.
        expectNear(m_pCamera->getOrientation().rotate(Vector3::UNIT_X), at(c.camera, 10));
        expectNear(m_pCamera->getOrientation().rotate(Vector3::UNIT_Y), at(c.camera, 7));
        m_node.setLocalPosition(at(c.node, 0));
        m_node.setLocalScaling(Vector3(number(c.node, 3)));
        m_node.update(true);

        EffectSystem& effect = play(effectFile({{1, billBoard2DBlock()}}, number(c.layer, 7) != 0.0f));
        effect.update(1);
        auto* layer = static_cast<EffectLayer2DBillBoard*>(effect.getLayers().at(0));
        layer->m_vPosition = at(c.particle, 0);
        layer->m_fSelfRotation = number(c.particle, 3);
        layer->m_fScale = number(c.particle, 4);
        layer->m_vDirection = at(c.particle, 5);
        layer->m_colour = Color(number(c.particle, 8), number(c.particle, 9), number(c.particle, 10), number(c.particle, 11));
        layer->m_fWidth = number(c.layer, 0);
        layer->m_fHeight = number(c.layer, 1);
        layer->m_fCentreWidth = number(c.layer, 2);
        layer->m_fCentreHeight = number(c.layer, 3);
        layer->m_fOffsetViewport = number(c.layer, 4);
        layer->m_bPerpendicular = number(c.layer, 5) != 0.0f;
        layer->getMaterial()->setPropertyValue("e_material_uvswap", number(c.layer, 6) != 0.0f ? "true" : "false");
        layer->setIndex(static_cast<std::int32_t>(c.layer[8]));
        effect.updateRenderQueue();

        ASSERT_EQ(m_pManager->getSmallMap().size(), 1u) << "a small renderable of its own";
        const EffectRenderable& renderable = *m_pManager->getSmallMap().begin()->second;
        const std::vector<EffectVertexFmt> vertices = verticesOf(renderable);
        ASSERT_EQ(vertices.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            expectNear({vertices[i].x, vertices[i].y, vertices[i].z}, at(c.expect, i * 5));
            EXPECT_FLOAT_EQ(vertices[i].u, number(c.expect, i * 5 + 3));
            EXPECT_FLOAT_EQ(vertices[i].v, number(c.expect, i * 5 + 4));
            EXPECT_EQ(vertices[i].colour, static_cast<std::uint32_t>(c.expect[20]));
        }
        EXPECT_EQ(renderable.m_IndexNum, 6u);
        EXPECT_NEAR(renderable.getSortDistance(), number(c.expect, 21), 1e-4f);
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
}
}

namespace ZEPH
{
namespace
{
std::vector<Vector3> positionsOf(const std::vector<EffectVertexFmt>& vertices)
{
    std::vector<Vector3> positions;
    for (const EffectVertexFmt& vertex : vertices)
        positions.emplace_back(vertex.x, vertex.y, vertex.z);
    return positions;
}

void expectCorners(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        SCOPED_TRACE(i);
        expectNear(actual[i], expected[i]);
    }
}

// The quads queued in the only renderable, nearest first.
std::vector<std::pair<float, std::vector<Vector3>>> queuedQuads(const EffectRenderable& renderable)
{
    std::vector<std::pair<float, std::vector<Vector3>>> quads;
    for (const auto& [key, place] : renderable.getSortedQuads())
    {
        const auto& vertices = renderable.getQueuedQuad(place).vertices;
        quads.emplace_back(key, positionsOf({std::begin(vertices), std::end(vertices)}));
    }
    return quads;
}
}

TEST_F(EffectLayer3DBillBoardTest, CornersComeFromTheCacheThatOnlyPrepareRebuilds)
{
    FAIL_WITHOUT_DISPLAY();
    EffectSystem& effect = play(effectFile({{2, billBoardBlock(2, 1, 0.25f, 0.5f)}}, false));
    effect.update(1);
    auto* layer = static_cast<EffectLayer3DBillBoard*>(effect.getLayers().at(0));
    const Vector3 p(1.0f, 0.0f, 0.0f);
    layer->m_vPosition = p;
    effect.updateRenderQueue();
    ASSERT_EQ(queuedQuads(onlyRenderable()).size(), 1u);
    expectCorners(queuedQuads(onlyRenderable())[0].second,
                  {p + Vector3(-0.5f, -0.5f, 0), p + Vector3(-0.5f, 0.5f, 0), p + Vector3(1.5f, -0.5f, 0),
                   p + Vector3(1.5f, 0.5f, 0)});
    EXPECT_EQ(onlyRenderable().m_VertexNum, 0u) << "queued, not locked";
    m_pManager->prepareRenderLists();

    ASSERT_TRUE(layer->setPropertyValue("layer_bb_width", "4"));
    effect.updateRenderQueue();
    EXPECT_NEAR(queuedQuads(onlyRenderable())[0].second[2].x, 2.5f, 1e-5f) << "the old width until prepare";
    m_pManager->prepareRenderLists();

    layer->prepare();
    // Lying in the ground plane (a quarter turn about -X), turned a quarter about Z, scaled 2.
    layer->m_qOrientation = Quaternion::fromAxisAngle(Vector3::UNIT_X, -1.5707963f);
    layer->m_fSelfRotation = 90.0f;
    layer->m_fScale = 2.0f;
    effect.updateRenderQueue();
    expectCorners(queuedQuads(onlyRenderable())[0].second,
                  {p + Vector3(0, -2, 1), p + Vector3(0, -2, -1), p + Vector3(0, 6, 1), p + Vector3(0, 6, -1)});
}

TEST_F(EffectLayer3DBillBoardTest, KeptCornersFollowTheLayerAndItsNodeAcrossFrames)
{
    FAIL_WITHOUT_DISPLAY();
    EffectSystem& effect = play(effectFile({{2, billBoardBlock(2, 1, 0.25f, 0.5f)}}, false));
    effect.update(1);
    auto* layer = static_cast<EffectLayer3DBillBoard*>(effect.getLayers().at(0));
    const auto queueOnce = [&]() {
        effect.updateRenderQueue();
        const std::vector<Vector3> corners = queuedQuads(onlyRenderable()).at(0).second;
        m_pManager->prepareRenderLists();
        return corners;
    };
    const std::vector<Vector3> first = queueOnce();
    expectCorners(queueOnce(), first);

    layer->m_vPosition = Vector3(0.0f, 3.0f, 0.0f);
    const std::vector<Vector3> moved = queueOnce();
    for (std::size_t i = 0; i < 4; ++i)
        expectNear(moved[i], first[i] + Vector3(0.0f, 3.0f, 0.0f));

    SceneNode* node = effect.getParentSceneNode();
    node->setLocalPosition(node->getLocalPosition() + Vector3(5.0f, 0.0f, 0.0f));
    const std::vector<Vector3> carried = queueOnce();
    for (std::size_t i = 0; i < 4; ++i)
        expectNear(carried[i], moved[i] + Vector3(5.0f, 0.0f, 0.0f));
}

TEST_F(EffectLayer3DBillBoardTest, QuadsInFrontSortByDepthAndOthersAt1000)
{
    FAIL_WITHOUT_DISPLAY();
    struct Case
    {
        const char* name;
        Vector3 position;
        float key;
    };
    const Case cases[] = {
        {"in front", {3, 4, -2}, 13.0f},
        {"beside", {20, 0, 10}, 1000.0f},
        {"behind", {0, 1, 15}, 1000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EffectSystem& effect = play(effectFile({{2, billBoardBlock(1, 1, 0.5f, 0.5f)}}, false));
        effect.update(1);
        auto* layer = static_cast<EffectLayer3DBillBoard*>(effect.getLayers().at(0));
        layer->m_vPosition = c.position;
        effect.updateRenderQueue();
        ASSERT_EQ(queuedQuads(onlyRenderable()).size(), 1u);
        EXPECT_NEAR(queuedQuads(onlyRenderable())[0].first, c.key, 1e-4f);
        EXPECT_NEAR(layer->getCameraDistance(), c.key, 1e-4f);
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
}

TEST_F(EffectLayer3DBillBoardTest, LayersSharingARenderableAreWrittenFarToNear)
{
    FAIL_WITHOUT_DISPLAY();
    const std::string block = billBoardBlock(1, 1, 0.5f, 0.5f);
    EffectSystem& effect = play(effectFile({{2, block}, {2, block}}, false));
    effect.update(1);
    effect.getLayers()[0]->m_vPosition = Vector3(0, 0, 0);
    effect.getLayers()[1]->m_vPosition = Vector3(0, 0, -10);
    effect.updateRenderQueue();
    ASSERT_EQ(m_pManager->getFrameMap().size(), 1u) << "one shared renderable";
    const std::shared_ptr<EffectRenderable>& shared = m_pManager->getFrameMap().begin()->second;
    shared->flushVertexInfos();
    const std::vector<EffectVertexFmt> written = verticesOf(*shared);
    ASSERT_EQ(written.size(), 8u);
    EXPECT_FLOAT_EQ(written[0].z, -10.0f) << "the far quad first";
    EXPECT_FLOAT_EQ(written[4].z, 0.0f);
}
}
