// The billboard layers' quads in the renderables of a manager: the camera-facing quad against
// its model (billboard_model.py), the oriented quad's corner cache and depth order.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "engine/effect/EffectLayer2DBillBoard.h"
#include "engine/effect/EffectLayer3DBillBoard.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ZEPH
{
namespace
{
// The four numbers both billboard kinds begin with. The centre is a fraction of the size: a width
// of 2 with a centre of 0.25 spans -0.5 to 1.5 around the layer's position.
std::string billBoardBlock(float width, float height, float centreWidth, float centreHeight)
{
    return EffectBytes().floats({width, height, centreWidth, centreHeight}).str();
}

// The 2D kind reads two more values, the viewport offset and the perpendicular flag, both off
// here.
std::string billBoard2DBlock() { return billBoardBlock(1, 1, 0.5f, 0.5f) + EffectBytes().f32(0).u8(0).str(); }

struct ModelCase
{
    std::string label;
    // Flat lists whose positions carry the meaning. The camera holds a flag, then position,
    // direction, up and right axes from 1, 4, 7 and 10. The node holds a position and one scale.
    // The particle holds position, rotation, scale, direction from 5 and colour from 8. The layer
    // holds sizes, centres, offset, three flags and an index. The expected list holds x, y, z, u,
    // v for each corner, then colour and sort distance.
    std::vector<double> camera, node, particle, layer, expect;
};

// A "case" line opens a record and the keyed lines after it fill that record, so the file must
// begin with a case line. A file that can't be opened gives an empty list, which the caller's
// minimum of ten cases turns into a failure.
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
            // Skips the word and one blank, so "case tilted" gives "tilted". The blank has to be
            // there even without a label, since substr throws when the line is shorter than five
            // characters.
            cases.back().label = line.substr(5);
            continue;
        }
        // A line with another key, or an empty one, gets no target and is passed over.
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

// Reads without a bounds check, so a case line with too few numbers would be read past its end.
Vector3 at(const std::vector<double>& values, std::size_t first)
{
    return {static_cast<float>(values[first]), static_cast<float>(values[first + 1]),
            static_cast<float>(values[first + 2])};
}

float number(const std::vector<double>& values, std::size_t index) { return static_cast<float>(values[index]); }

// The tolerance is absolute, which suits coordinates of a few units but would be too tight for
// large ones.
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
        // Four corners of five numbers, then the colour and the sort distance: 4 * 5 + 2 = 22.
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
        // The particle's values are written after the update and before the queue step, so the
        // quad is built from exactly these numbers and not from what the update left.
        layer->m_vPosition = at(c.particle, 0);
        layer->m_fSelfRotation = number(c.particle, 3);
        layer->m_fScale = number(c.particle, 4);
        layer->m_vDirection = at(c.particle, 5);
        layer->m_colour = Color(number(c.particle, 8), number(c.particle, 9), number(c.particle, 10), number(c.particle, 11));
        // The 2D layer takes new sizes at the next queue step without a prepare. The 3D layer
        // differs: its corners come from a cache.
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
            // The colour is taken straight from the double, which holds any 32-bit integer
            // exactly. Going through number() would round it to the 24 bits of a float.
            EXPECT_EQ(vertices[i].colour, static_cast<std::uint32_t>(c.expect[20]));
        }
        // Two triangles share the four vertices.
        EXPECT_EQ(renderable.m_IndexNum, 6u);
        EXPECT_NEAR(renderable.getSortDistance(), number(c.expect, 21), 1e-4f);
        // The frame is closed and the effect dropped before the next case, which counts on finding
        // a single small renderable.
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

// The size assertion leaves just this helper, not the calling test, but it keeps the loop from
// reading past the shorter list.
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
    // The sorted list holds keys and places, not vertices; each place leads to the quad as it was
    // queued.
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
    // The corner order is lower left, upper left, lower right, upper right. Across, 0.25 * 2 = 0.5
    // lies left of the position and 1.5 right of it; the height of 1 is split evenly.
    expectCorners(queuedQuads(onlyRenderable())[0].second,
                  {p + Vector3(-0.5f, -0.5f, 0), p + Vector3(-0.5f, 0.5f, 0), p + Vector3(1.5f, -0.5f, 0),
                   p + Vector3(1.5f, 0.5f, 0)});
    EXPECT_EQ(onlyRenderable().m_VertexNum, 0u) << "queued, not locked";
    m_pManager->prepareRenderLists();

    ASSERT_TRUE(layer->setPropertyValue("layer_bb_width", "4"));
    effect.updateRenderQueue();
    // With the new width the right edge would be at 1 + 0.75 * 4 = 4. It stays at 1 + 1.5 = 2.5,
    // because setting the property leaves the cached corners alone.
    EXPECT_NEAR(queuedQuads(onlyRenderable())[0].second[2].x, 2.5f, 1e-5f) << "the old width until prepare";
    m_pManager->prepareRenderLists();

    layer->prepare();
    // Lying in the ground plane (a quarter turn about -X), turned a quarter about Z, scaled 2.
    layer->m_qOrientation = Quaternion::fromAxisAngle(Vector3::UNIT_X, -1.5707963f);
    layer->m_fSelfRotation = 90.0f;
    layer->m_fScale = 2.0f;
    effect.updateRenderQueue();
    // Width 4 and scale 2 put the first corner at (-2, -1, 0). The turn about X comes first and
    // gives (-2, 0, 1), then the quarter about Z gives (0, -2, 1). In the other order the result
    // would be (1, 0, 2), so this pins the order of the two turns.
    expectCorners(queuedQuads(onlyRenderable())[0].second,
                  {p + Vector3(0, -2, 1), p + Vector3(0, -2, -1), p + Vector3(0, 6, 1), p + Vector3(0, 6, -1)});
}

TEST_F(EffectLayer3DBillBoardTest, KeptCornersFollowTheLayerAndItsNodeAcrossFrames)
{
    FAIL_WITHOUT_DISPLAY();
    EffectSystem& effect = play(effectFile({{2, billBoardBlock(2, 1, 0.25f, 0.5f)}}, false));
    effect.update(1);
    auto* layer = static_cast<EffectLayer3DBillBoard*>(effect.getLayers().at(0));
    // Stands for one frame. The corners are copied out before prepareRenderLists closes it.
    const auto queueOnce = [&]() {
        effect.updateRenderQueue();
        const std::vector<Vector3> corners = queuedQuads(onlyRenderable()).at(0).second;
        m_pManager->prepareRenderLists();
        return corners;
    };
    const std::vector<Vector3> first = queueOnce();
    // Nothing changed between the two frames, so corners that were kept must equal those computed
    // first.
    expectCorners(queueOnce(), first);

    layer->m_vPosition = Vector3(0.0f, 3.0f, 0.0f);
    const std::vector<Vector3> moved = queueOnce();
    for (std::size_t i = 0; i < 4; ++i)
        expectNear(moved[i], first[i] + Vector3(0.0f, 3.0f, 0.0f));

    // The test does not update the node itself, so the queue step has to notice the new position;
    // corners kept from the last frame would stay five units behind.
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
    // The keys fit an eye at (0, 0, 10) looking down -Z. The first offset is (3, 4, -12), whose
    // length is 13, so the key is the full distance and not the depth of 12. The second point is
    // 20 away but level with the eye, which does not count as in front, so it gets the fixed 1000
    // just like the one behind.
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
        // The layer must report the same distance that its quad was sorted by.
        EXPECT_NEAR(layer->getCameraDistance(), c.key, 1e-4f);
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
}

TEST_F(EffectLayer3DBillBoardTest, LayersSharingARenderableAreWrittenFarToNear)
{
    FAIL_WITHOUT_DISPLAY();
    const std::string block = billBoardBlock(1, 1, 0.5f, 0.5f);
    // Two layers with equal settings can share a renderable, which is what makes the order between
    // their quads matter.
    EffectSystem& effect = play(effectFile({{2, block}, {2, block}}, false));
    effect.update(1);
    effect.getLayers()[0]->m_vPosition = Vector3(0, 0, 0);
    effect.getLayers()[1]->m_vPosition = Vector3(0, 0, -10);
    effect.updateRenderQueue();
    ASSERT_EQ(m_pManager->getFrameMap().size(), 1u) << "one shared renderable";
    const std::shared_ptr<EffectRenderable>& shared = m_pManager->getFrameMap().begin()->second;
    // The quads are merely queued until this call writes them as vertices, so the vertices can't
    // be read earlier.
    shared->flushVertexInfos();
    const std::vector<EffectVertexFmt> written = verticesOf(*shared);
    ASSERT_EQ(written.size(), 8u);
    // The near layer was queued first, yet the far one is written first, as blending needs. Each
    // quad takes four vertices, so the second one starts at index 4.
    EXPECT_FLOAT_EQ(written[0].z, -10.0f) << "the far quad first";
    EXPECT_FLOAT_EQ(written[4].z, 0.0f);
}
}

namespace ZEPH
{
namespace
{
// Every bit of a quad's vertices and its sort key, floats in hexadecimal, so that a change to
// how the corners are computed cannot move one rounding unnoticed.
std::string quadBits(const EffectVertexFmt* vertices, float key)
{
    std::string bits;
    char word[160];
    for (int i = 0; i < 4; ++i)
    {
        const EffectVertexFmt& v = vertices[i];
        std::snprintf(word, sizeof(word), "%a %a %a %08x %a %a|", double(v.x), double(v.y), double(v.z), v.colour,
                      double(v.u), double(v.v));
        bits += word;
    }
    std::snprintf(word, sizeof(word), "%a", double(key));
    return bits + word;
}

struct ExactQuadCase
{
    const char* label;
    // The layer kind as the effect file stores it: 1 for the 2D billboard, 2 for the 3D one. It
    // also decides where the test looks for the finished quad.
    std::uint32_t type;
    float selfRotation;
    float scale;
    Color colour;
    bool uvSwap;
    // 2D: perpendicular with a viewport offset; 3D: turned about X.
    bool variant;
    const char* bits;
};

using EffectBillBoardBitsTest = EffectQuadFixture;
}

TEST_F(EffectBillBoardBitsTest, QuadsKeepTheirExactBits)
{
    FAIL_WITHOUT_DISPLAY();
    // The colour word holds alpha, blue, green and red from the top byte down: 0.2, 0.4, 0.6, 0.8
    // become cc996633. Halves round up, so an alpha of 0.5 is 127.5 and gives 80. In the two
    // barely turned cases the rotation of 0.5 has no effect: the lower corners share one y. In the
    // last case that y is -2 + 1.25 * 1.25 - 0.6 * 0.75 * 1.25 = -1 exactly.
    const ExactQuadCase cases[] = {
        {"2D turned and scaled", 1, 30.0f, 2.0f, Color(0.2f, 0.4f, 0.6f, 0.8f), false, false,
         "0x1.47c2d8p-1 -0x1.d8ee04p+0 -0x1.be1ba8p+0 cc996633 0x1p-2 0x1.cp-1|"
         "-0x1.4bd62p-2 -0x1.05c1ep-2 -0x1.f89a94p+0 cc996633 0x1p-2 0x1p-3|"
         "0x1.e9d41ap+1 -0x1.cc04p-6 -0x1.420a48p+1 cc996633 0x1.8p-1 0x1.cp-1|"
         "0x1.6e68a2p+1 0x1.904d78p+0 -0x1.5f49bep+1 cc996633 0x1.8p-1 0x1p-3|"
         "0x1.d2d14p+3"},
        {"2D barely turned, uv swapped", 1, 0.5f, 0.75f, Color(1.0f, 0.0f, 0.5f, 1.0f), true, false,
         "0x1.0887b4p-1 -0x1.b3d884p-1 -0x1.f4c4b4p+0 ff8000ff 0x1.8p-1 0x1.cp-1|"
         "0x1.0189d8p-1 -0x1.4b14p-3 -0x1.0bdcfcp+1 ff8000ff 0x1p-2 0x1.cp-1|"
         "0x1.ea7a7cp+0 -0x1.b3d884p-1 -0x1.0c4b7cp+1 ff8000ff 0x1.8p-1 0x1p-3|"
         "0x1.e6fb8cp+0 -0x1.4b14p-3 -0x1.1dc61cp+1 ff8000ff 0x1p-2 0x1p-3|"
         "0x1.d174bp+3"},
        {"2D perpendicular, pulled to the view", 1, -45.0f, 1.5f, Color(0.1f, 0.9f, 0.3f, 0.5f), true, true,
         "-0x1.8135p-7 -0x1.cc9ecp-3 -0x1.29f5d8p+1 804de61a 0x1.8p-1 0x1.cp-1|"
         "0x1.a6392cp-1 0x1.097858p-1 -0x1.79e636p+0 804de61a 0x1p-2 0x1.cp-1|"
         "0x1.9430e4p+0 -0x1.409742p+1 -0x1.e66768p+0 804de61a 0x1.8p-1 0x1p-3|"
         "0x1.3527f2p+1 -0x1.c2de84p+0 -0x1.0c61fp+0 804de61a 0x1p-2 0x1p-3|"
         "0x1.c8fd8ep+3"},
        {"3D turned and scaled", 2, 30.0f, 2.0f, Color(0.2f, 0.4f, 0.6f, 0.8f), false, false,
         "0x1.3d73eap-1 -0x1.e16a54p+0 -0x1.ffd4bp+0 cc996633 0x1p-2 0x1.cp-1|"
         "-0x1.1a37a4p-2 -0x1.06e478p-2 -0x1.b8e7ecp+0 cc996633 0x1p-2 0x1p-3|"
         "0x1.dc7d36p+1 -0x1.6a56p-8 -0x1.7ac2c8p+1 cc996633 0x1.8p-1 0x1.cp-1|"
         "0x1.69d946p+1 0x1.9e46ep+0 -0x1.574c66p+1 cc996633 0x1.8p-1 0x1p-3|"
         "0x1.d5cbccp+3"},
        {"3D lying down, uv swapped", 2, -45.0f, 0.75f, Color(1.0f, 0.0f, 0.5f, 1.0f), true, true,
         "0x1.4478p-1 -0x1.30218ap-2 -0x1.978cb8p+0 ff8000ff 0x1.8p-1 0x1.cp-1|"
         "0x1.396edap-1 -0x1.de9828p-4 -0x1.22ba04p+1 ff8000ff 0x1p-2 0x1.cp-1|"
         "0x1.956c6p+0 -0x1.4a9758p+0 -0x1.e2c6ep+0 ff8000ff 0x1.8p-1 0x1p-3|"
         "0x1.8fe7dp+0 -0x1.1c7878p+0 -0x1.485718p+1 ff8000ff 0x1p-2 0x1p-3|"
         "0x1.d2bd6cp+3"},
        {"3D barely turned", 2, 0.5f, 1.0f, Color(0.1f, 0.9f, 0.3f, 0.5f), false, false,
         "0x1.a45274p-2 -0x1p+0 -0x1.ef3c76p+0 804de61a 0x1p-2 0x1.cp-1|"
         "0x1.a45274p-2 -0x1.000008p-4 -0x1.ef3c76p+0 804de61a 0x1p-2 0x1p-3|"
         "0x1.19d22ep+1 -0x1p+0 -0x1.3e8afep+1 804de61a 0x1.8p-1 0x1.cp-1|"
         "0x1.19d22ep+1 -0x1.000008p-4 -0x1.3e8afep+1 804de61a 0x1.8p-1 0x1p-3|"
         "0x1.d51feap+3"},
    };
    // A tilted camera with a turned and scaled node brings rounding into the coordinates, which is
    // what the bit comparison is there to watch.
    look(false, {2.0f, 3.0f, 12.0f}, {-0.1f, -0.2f, -1.0f}, {0.0f, 1.0f, 0.0f});
    m_node.setLocalPosition({1.0f, -2.0f, 0.5f});
    m_node.setLocalOrientation(Quaternion::fromAxisAngle(Vector3::UNIT_Y, 0.3f));
    m_node.setLocalScaling(Vector3(1.25f));
    m_node.update(true);
    for (const ExactQuadCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        LayerSpec spec{c.type, billBoardBlock(1.5f, 0.75f, 0.25f, 0.6f)};
        // A 2D block carries its offset and flag behind the shared numbers, while a 3D block ends
        // after them. The bytes have to match the kind, as the file is read in sequence.
        if (c.type == 1)
            spec.kindBlock += EffectBytes().f32(c.variant ? 0.3f : 0.0f).u8(c.variant ? 1 : 0).str();
        // Left, top, right, bottom. The corners then read (0.25, 0.875), (0.25, 0.125), (0.75,
        // 0.875), (0.75, 0.125); with the swap they read (0.75, 0.875), (0.25, 0.875), (0.75,
        // 0.125), (0.25, 0.125).
        spec.rect = {0.25f, 0.125f, 0.75f, 0.875f};
        spec.uvSwap = c.uvSwap;
        EffectSystem& effect = play(effectFile({spec}, true));
        effect.update(1);
        EffectLayer* layer = effect.getLayers().at(0);
        layer->m_vPosition = Vector3(0.5f, 1.25f, -2.0f);
        layer->m_fSelfRotation = c.selfRotation;
        layer->m_fScale = c.scale;
        layer->m_vDirection = Vector3(0.0f, 0.8f, 0.6f);
        layer->m_colour = c.colour;
        // The 2D variant came in through the file block above; the 3D one is an orientation and is
        // set on the layer.
        if (c.type == 2 && c.variant)
            layer->m_qOrientation = Quaternion::fromAxisAngle(Vector3::UNIT_X, -1.2f);
        effect.updateRenderQueue();
        // A 2D quad is already written into a small renderable of its own, which carries the sort
        // distance. A 3D quad is still queued at this point, so its vertices and key come from the
        // queue.
        if (c.type == 1)
        {
            ASSERT_EQ(m_pManager->getSmallMap().size(), 1u);
            const EffectRenderable& renderable = *m_pManager->getSmallMap().begin()->second;
            ASSERT_EQ(renderable.m_VertexNum, 4u);
            EXPECT_EQ(quadBits(verticesOf(renderable).data(), renderable.getSortDistance()), c.bits);
        }
        else
        {
            const EffectRenderable& renderable = onlyRenderable();
            ASSERT_EQ(renderable.getSortedQuads().size(), 1u);
            const auto& [key, place] = renderable.getSortedQuads().front();
            EXPECT_EQ(quadBits(renderable.getQueuedQuad(place).vertices, key), c.bits);
        }
        // As above, the next case counts on finding its own quad alone.
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
}
}
