// What the sky and sun programs draw through the first pass, against their model
// (tess_sky_model.py): a sun disc added over a sky plane.
#include "TessPassesFixture.h"
#include "tests/support/ModelCases.h"

#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/SceneNode.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tess/TessObjectSun.h"

#include <cstdlib>
#include <sstream>

namespace ZEPH
{
namespace
{
// Draws one sky quad and one sun quad through endRender1 and compares the frame read back with the
// bytes the model expects. Each case builds both objects from its parsed numbers, clears the
// frame, renders, and destroys the objects again, so the cases share only the scene node and the
// renderer. Geometry, node, sampler and texture are all set before the pass runs.
struct SkyCase
{
    std::string label;
    Vector4 sky;
    float sun[4] = {};
    std::vector<std::uint8_t> texel;
    std::vector<std::uint8_t> expected;
};

// Fields go to the latest "case" record, and lines before the first one are skipped.
std::vector<SkyCase> readSkyCases()
{
    std::vector<SkyCase> cases;
    TestSupport::readModelRecords(PELORIN_TESS_SKY_CASES, [&cases](const std::string& key, std::istringstream& fields) {
        if (key == "case")
            fields >> cases.emplace_back().label;
        if (key == "case" || cases.empty())
            return;
        SkyCase& c = cases.back();
        std::string text;
        // For "sun" and "expect" the extraction is part of the condition, so a record that is cut
        // short leaves its byte vector empty.
        if (key == "sky")
            fields >> c.sky.x >> c.sky.y >> c.sky.z >> c.sky.w;
        else if (key == "sun" && fields >> c.sun[0] >> c.sun[1] >> c.sun[2] >> c.sun[3] >> text)
            c.texel = TestSupport::bytesOfHex(text);
        else if (key == "expect" && fields >> text)
            c.expected = TestSupport::bytesOfHex(text);
    });
    return cases;
}

// Corners run from (x0, y0) along x first, all at one depth; UVs given for the quad follow the
// same order.
void flatQuad(TessObject& object, float x0, float y0, float x1, float y1, float z)
{
    object.addQuad(Vector3(x0, y0, z), Vector3(x1, y0, z), Vector3(x1, y1, z), Vector3(x0, y1, z));
}

using TessSkyPictureTest = TessPassesTest;
}

TEST_F(TessSkyPictureTest, ASunDiscIsAddedOverTheSkyPlaneAsTheModelComputes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTess->initRenderQueues();
    const std::vector<SkyCase> cases = readSkyCases();
    ASSERT_EQ(cases.size(), 2u);
    // Declared outside the loop so that it outlives the objects that are given its address.
    SceneNode node;
    for (const SkyCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        TessObject_Sky* sky = m_pTess->createTessObjectSky();
        TessObject_Sun* sun = m_pTess->createTessObjectSun();
        sky->ambient = c.sky;
        sky->beginPolygon();
        flatQuad(*sky, -20, -20, 20, 20, -10);
        sky->endPolygon();
        sky->setSceneNode(&node);

        sun->beginPolygon();
        // At z = -5 the sun lies in front of the sky plane at z = -10.
        flatQuad(*sun, c.sun[0], c.sun[1], c.sun[2], c.sun[3], -5);
        sun->setQuadUVs(Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1));
        sun->endPolygon();
        sun->setSceneNode(&node);
        // Packs red into the top byte: texel bytes 1, 2, 3, 4 give 0x01020304. The casts come
        // before the shifts because a byte promotes to signed int, where 255 << 24 does not fit.
        const std::uint32_t rgba = std::uint32_t(c.texel[0]) << 24 | std::uint32_t(c.texel[1]) << 16 |
                                   std::uint32_t(c.texel[2]) << 8 | c.texel[3];
        Texture* disc = texture({rgba});
        disc->addRef();
        SamplerState::SamplerDesc point;
        point.minFilter = point.magFilter = SamplerState::FO_POINT;
        sun->getMaterial()->setSamplerState(0, point);
        sun->getMaterial()->setTexture(0, disc);

        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The viewport and clear above are direct GL calls, so the renderer's default states are
        // restored after them and before the pass.
        m_pRenderer->restoreDefaultStates();
        m_pTess->endRender1(nullptr, true);
        expectFrameLike(readFrame(), c.expected);
        // The disc dies with the test, before a material the renderer still holds as current.
        sun->getMaterial()->clearTexture(0);
        m_pTess->destroyBackgroundObject(sun);
        m_pTess->destroyBackgroundObject(sky);
    }
}
}
