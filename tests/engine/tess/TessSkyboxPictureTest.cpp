// What the skybox draws between the scene's groups, against its model (tess_skybox_model.py): a
// cube of six solid faces seen along +X and along -Z, with and without a quarter turn of the sky.
#include "TessPassesFixture.h"
#include "tests/support/ModelCases.h"

#include "engine/image/ImageCodec.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/texture/TextureManager.h"

#include <sstream>

namespace ZEPH
{
namespace
{
// One expected picture from the model's case file. The label names the case in failure messages,
// look is the camera direction, yaw turns the sky about the y axis, and expected holds the frame's
// bytes decoded from hex.
struct SkyboxCase
{
    std::string label;
    Vector3 look;
    float yaw = 0.0f;
    std::vector<std::uint8_t> expected;
};

// A "case" record opens an entry, and the "look" and "expect" records after it fill that entry, so
// the order of the records matters.
std::vector<SkyboxCase> readSkyboxCases()
{
    std::vector<SkyboxCase> cases;
    TestSupport::readModelRecords(PELORIN_TESS_SKYBOX_CASES,
                                  [&cases](const std::string& key, std::istringstream& fields) {
                                      if (key == "case")
                                          fields >> cases.emplace_back().label;
                                      // The label of a "case" record is read by now. A field that
                                      // comes before the first case is dropped, because back() on
                                      // an empty vector is undefined.
                                      if (key == "case" || cases.empty())
                                          return;
                                      SkyboxCase& c = cases.back();
                                      std::string text;
                                      if (key == "look")
                                          fields >> c.look.x >> c.look.y >> c.look.z >> c.yaw;
                                      else if (key == "expect" && fields >> text)
                                          c.expected = TestSupport::bytesOfHex(text);
                                  });
    return cases;
}

class TessSkyboxPictureTest : public TessPassesTest
{
protected:
    // The codecs are registered before the fixture's own set-up and unregistered after its
    // tear-down, so they outlast whatever the fixture holds while the sky's image files are
    // loaded.
    void SetUp() override
    {
        ImageCodec::registerCodecs();
        TessPassesTest::SetUp();
    }
    void TearDown() override
    {
        TessPassesTest::TearDown();
        ImageCodec::unregisterCodecs();
    }

    // Draws the part between the groups alone on a cleared frame. The depth mask is switched on
    // before glClear because a clear leaves depth untouched while the mask is off.
    std::vector<std::uint8_t> frameAfterRenderBetween()
    {
        glViewport(0, 0, Width, Height);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pRenderer->restoreDefaultStates();
        m_pTess->renderBetween(0, true);
        return readFrame();
    }
};
}

TEST_F(TessSkyboxPictureTest, TheCubeFacesLandAsTheModelTurnsThem)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::uint8_t faces[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                      {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    // The image of faces[i] is written under names[i], so the order cubeFaceNames returns decides
    // which side gets which colour.
    const StringVector names = TextureManager::cubeFaceNames("testsky");
    for (int face = 0; face < 6; ++face)
        ASSERT_TRUE(writeSolidImage(names[face].c_str(), faces[face]));
    m_pTess->initRenderQueues();
    SceneManager& scene = *Singleton<SceneManager>::create();
    const float white[4] = {1, 1, 1, 1};
    scene.setSkyColor(white);
    scene.setSkyBrightness(1.0f);
    scene.addSky(names, 0.0f, 24.0f, 0.0f);

    TessObject_Skybox* skybox = m_pTess->createTessObjectSkybox();
    skybox->beginPolygon();
    const float h = 10.0f;
    // The six faces of a cube around the origin.
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {-h, h})
        {
            // Puts u and v on the two axes that follow the fixed one, wrapping round: for axis 1
            // (y), u goes to index 2 (z) and v to index 0 (x).
            const auto at = [&](float u, float v) {
                float p[3];
                p[axis] = side;
                p[(axis + 1) % 3] = u;
                p[(axis + 2) % 3] = v;
                return Vector3(p[0], p[1], p[2]);
            };
            skybox->addQuad(at(-h, -h), at(h, -h), at(h, h), at(-h, h));
        }
    skybox->endPolygon();
    SceneNode node;
    skybox->setSceneNode(&node);

    // Before the sky has a texture, nothing is drawn.
    const std::vector<std::uint8_t> empty = frameAfterRenderBetween();
    // The frame was cleared to zero in all four channels, so a single drawn pixel would leave a
    // non-zero byte.
    EXPECT_EQ(std::count(empty.begin(), empty.end(), 0), std::ptrdiff_t(empty.size()));

    const std::vector<SkyboxCase> cases = readSkyboxCases();
    // Without this check an empty case list would let the loop below pass without comparing
    // anything.
    ASSERT_EQ(cases.size(), 4u);
    Camera& camera = *Camera::getActiveCamera();
    for (const SkyboxCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        scene.setSkyRotate(Vector3(0.0f, c.yaw, 0.0f), 0);
        // The rotation is set first, then the sky is updated, and after that the skybox takes its
        // values from the sky. The yaw belongs to the case, so this runs again in each round.
        scene.onSkyUpdate(0.0f, 0);
        ASSERT_NE(scene.getSkyState().skyTextureFrom, nullptr);
        ASSERT_TRUE(scene.getSkyState().skyTextureFrom->isLoadFinished());
        skybox->updateFromSky();
        camera.setDirection(c.look);
        camera.update();
        // Comes after camera.update(), so that the skybox is drawn with the matrix of this case's
        // look and not the one before.
        setSkyboxViewProjection(Camera::getSharedViewProjection());
        expectFrameLike(frameAfterRenderBetween(), c.expected);
    }
    // The skybox was given the address of the local node, so it is destroyed while that node still
    // exists, and before the scene is cleared.
    m_pTess->destroyBackgroundObject(skybox);
    scene.clearSky();
    Singleton<SceneManager>::destroy();
}
}
