// The actor editor's actor drawn on headless Mesa through the actor manager's frame and the
// scene's passes: SetOriginalScale(2, 2, 2) draws the sample player twice as tall in the next
// frame; the edit grid and the skeleton drawn over it. To regenerate a golden after a deliberate
// change of the picture: run the test, look at the drawn .ppm in the test's build folder and, if
// it is right,
//     convert <build>/tests/client/actoredit/editor-original-scale.ppm
//         tests/client/actoredit/golden/editor-original-scale.png
// (and the same for editor-grid-skeleton).
#include "tests/engine/actor/ActorSceneTestSupport.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/FontCNRender.h"
#include "client/input/InputSystem.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSide = 128;
const Color kBackground(0.25f, 0.5f, 0.75f, 1.0f);

// The sample player (about 1.8 tall, standing on y = 0) seen from its left side, with room
// above for it at twice its size.
class ActorEditableDraw : public TestSupport::ActorSceneTest
{
protected:
    void SetUp() override
    {
        ActorSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        Singleton<QUADRON::InputSystem>::create();
        m_pQueries = std::make_unique<QueryObjectManager>();
        TestSupport::aimMainCamera(*m_pScene->getMainCamera(), {6.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 0.0f}, 0.8f, 100.0f,
                                   kSide);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
        lightTheScene();
    }
    void TearDown() override
    {
        m_pFrame.reset();
        m_pQueries.reset();
        Singleton<QUADRON::InputSystem>::destroy();
        Singleton<FontCNRenderManager>::destroy();
        ActorSceneTest::TearDown();
    }

    // A grey ambient and a paler sun from behind the camera for both lighting models.
    void lightTheScene()
    {
        const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        const float sun[4] = {0.7f, 0.7f, 0.7f, 1.0f};
        m_pScene->setAmbientColor(grey);
        m_pScene->setActorAmbientColor(grey);
        m_pScene->setMainLightColor(sun);
        m_pScene->setMainLightDir(-0.8f, -0.6f, 0.0f);
        m_pScene->setAmbientLightColor(grey);
        m_pScene->setDirLightColor(sun);
        m_pScene->setDirLightDir(-0.8f, -0.6f, 0.0f);
    }

    // The sample ships no "player.png": the skins take a light grey texture instead.
    void paintSkins(ActorObject& actor)
    {
        Buffer pixel(4);
        std::memset(pixel.getData(), 204, 4);
        Texture* grey = TextureManager::Instance()->createManual("EditorLightGrey", Texture::TT_2D, PF_RGBA8_UNORM, 6,
                                                                 1, 1, 1, 1, pixel, true);
        ASSERT_NE(grey, nullptr);
        for (SkinedEntity* skin : actor.m_skinnedEntities)
        {
            if (Mesh* mesh = skin->getMesh(0))
                for (std::size_t i = 0; i < mesh->getSubMeshCount(); ++i)
                    mesh->getSubMesh(static_cast<std::int32_t>(i))->setTexture(0, grey);
            for (Renderable* renderable : skin->getRenderables())
                renderable->getMaterial()->setTexture(0, grey);
        }
    }

    std::vector<std::uint8_t> drawFrame()
    {
        ActorManager& actors = *ActorManager::Instance();
        m_pFrame->begin(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
        m_pRenderer->restoreDefaultStates();
        actors.preUpdateActors();
        actors.UpdateActors(0);
        actors.RenderActors();
        m_pFrame->bind();
        m_pScene->renderScene();
        actors.RenderEnd();
        return m_pFrame->read();
    }

    // The rows, bottom to top, that hold a pixel other than the background: first and last.
    static std::pair<int, int> figureRows(const std::vector<std::uint8_t>& rgba)
    {
        int lowest = -1, highest = -1;
        const std::uint8_t background[3] = {64, 128, 191};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const std::uint8_t* pixel = &rgba[(std::size_t(y) * kSide + x) * 4];
                bool differs = false;
                for (int c = 0; c < 3; ++c)
                    differs = differs || std::abs(int(pixel[c]) - int(background[c])) > 3;
                if (differs)
                {
                    lowest = lowest < 0 ? y : lowest;
                    highest = y;
                }
            }
        return {lowest, highest};
    }

    std::unique_ptr<QueryObjectManager> m_pQueries;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};

TEST_F(ActorEditableDraw, OriginalScaleTwoDrawsTheActorTwiceAsTallInTheNextFrame)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    Editor::ActorEditable editor("player.actor", true);
    ASSERT_NE(editor.getActor(), nullptr);
    paintSkins(*editor.getActor());
    const std::pair<int, int> plain = figureRows(drawFrame());
    ASSERT_GE(plain.first, 0) << "the actor is drawn";

    ASSERT_TRUE(editor.SetOriginalScale(2.0f, 2.0f, 2.0f));
    const std::vector<std::uint8_t> doubled = drawFrame();
    const std::pair<int, int> tall = figureRows(doubled);
    // Feet on the ground, seen level from the side: the height on screen doubles.
    const float ratio = float(tall.second - tall.first + 1) / float(plain.second - plain.first + 1);
    EXPECT_NEAR(ratio, 2.0f, 0.15f) << plain.first << ".." << plain.second << " then " << tall.first << ".."
                                     << tall.second;
    const std::string golden = std::string(PELORIN_EDITOR_GOLDENS) + "/editor-original-scale.png";
    const std::string drawn = std::string(PELORIN_EDITOR_DRAWN) + "/editor-original-scale.ppm";
    EXPECT_TRUE(TestSupport::matchesGolden(golden, drawn, TestSupport::rgbRowsFromTop(doubled, kSide, kSide), kSide,
                                           kSide, "3%", 40));
    editor.getActor()->GetTemplateData()->Originalscale = Vector3(1.0f, 1.0f, 1.0f);
}
TEST_F(ActorEditableDraw, TheGridAndTheSkeletonAreDrawnOverTheActor)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    // The helper geometry is drawn by the scene's "HelperForEditor" queue with its program. A
    // re-read template (the name of the last Reload) rebuilds the actor at once, as in a counted run.
    m_pQueries->init();
    Root::Instance()->setSynchronous(true);
    Editor::ActorEditable editor("player.actor", true);
    Root::Instance()->setSynchronous(false);
    ASSERT_NE(editor.getActor(), nullptr);
    paintSkins(*editor.getActor());
    // From above and aside, the actor faded so that the bones show through it.
    TestSupport::aimMainCamera(*m_pScene->getMainCamera(), {2.6f, 2.2f, 1.6f}, {0.0f, 0.9f, 0.0f}, 0.8f, 100.0f, kSide);
    editor.SetAlpha(0.3f);
    editor.ShowSkeleton(true);
    editor.ShowBindPart(true);
    // The first frame finishes the actor's preparation; the shapes follow the bones each frame.
    drawFrame();
    const std::vector<std::uint8_t> picture = drawFrame();
    ASSERT_EQ(editor.getSkeletonObject()->getVertexCount(), 6u * 24u) << "six bones with parents";
    const std::string golden = std::string(PELORIN_EDITOR_GOLDENS) + "/editor-grid-skeleton.png";
    const std::string drawn = std::string(PELORIN_EDITOR_DRAWN) + "/editor-grid-skeleton.ppm";
    EXPECT_TRUE(TestSupport::matchesGolden(golden, drawn, TestSupport::rgbRowsFromTop(picture, kSide, kSide), kSide,
                                           kSide, "3%", 40));
}
}
}
