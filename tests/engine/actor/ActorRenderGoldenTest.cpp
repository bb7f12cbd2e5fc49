// The sample's player drawn on headless Mesa through the actor manager's frame and the scene's
// passes, mid-stride, against its golden images compared by ImageMagick. The sample ships no
// "player.png": the figure wears a light grey skin, so that the light shows on it, and a sun
// behind the camera lights the side it sees.
//
// Mid-stride under the new lighting at quality level 0, the level every game starts at; under the
// classic lights the sample game uses, in the voxel light of full daylight and of a cave lit by a
// red emitter; and under the new lighting's scene lights at quality level 1.
//
// The dressed figure wears the player's boxes as three skins over flat red, lime and blue
// textures; its body merged into one entity draws the picture its three skins draw, in one draw.
//
// To regenerate a golden after a deliberate change of the picture: run the test, look at
// build/tests/engine/actor/<name>.ppm, and if it is right
//     convert build/tests/engine/actor/<name>.ppm tests/engine/actor/golden/<name>.png
#include "tests/engine/actor/ActorSceneTestSupport.h"
#include "tests/media/shader/MediaShaderTest.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/MergeActor.h"
#include "engine/actor/MergeActorManager.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/image/ImageCodec.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SubMesh.h"
#include "engine/model/SkinedEntity.h"
#include "engine/render/RenderStatistics.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSide = 128;
// Pixels whose colour is more than the fuzz away from the golden's, at most.
constexpr int kMostDifferingPixels = 40;
// The walk at its first key, where every track is at its widest: the left leg turned 30 degrees
// about x, the right leg and left arm -20, the right arm 20. Mid-way, at 250 ms, the arms cross
// their rest pose and the legs are within 5 degrees of it.
constexpr std::uint32_t kWalkMs = 0;
// Seen from the figure's left side, so that the swing about x shows.
const glm::vec3 kEye{4.0f, 0.9f, 0.0f};
const glm::vec3 kTarget{0.0f, 0.9f, 0.0f};
constexpr float kFovRadians = 0.8f;
const Color kBackground(0.25f, 0.5f, 0.75f, 1.0f);
// Where the sun's light goes: from behind the camera down onto the figure's side, or from behind
// the figure.
constexpr float kSunBehindTheCamera[3] = {-0.8f, -0.6f, 0.0f};
constexpr float kSunBehindTheFigure[3] = {0.8f, -0.6f, 0.0f};

// The light and block-light colours the entity renderer gives an actor: none sampled, full sky
// light, and a cave without sky light beside a red emitter of level 15.
struct VoxelLight
{
    Color light;
    Color blockLight;
};
const VoxelLight kNoVoxelLight{Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 1.0f)};
const VoxelLight kDaylight{Color(1.1f, 1.1f, 1.1f, 2.0f), Color(0.0f, 0.0f, 0.0f, 1.0f)};
const VoxelLight kRedCave{Color(1.1f, 0.1f, 0.1f, 2.0f), Color(1.0f, 0.0f, 0.0f, 1.0f)};

// A point of a bone's box in the sample skin, with the bone's pivot and the walk's key at 0 ms.
struct SwungPoint
{
    const char* bone;
    glm::vec3 pivot;
    glm::vec3 atRest;
    float degrees;
    // Seen from the side, an arm at rest hangs over the torso and pelvis: only the legs leave
    // their rest place empty.
    bool restPlaceFree;
};
// From player.skel.json, player.skin.json and player_walk.anim.json: the legs' box centres, and
// the arms' lower ends, which swing out past the body's depth.
const SwungPoint kSwung[] = {
    {"b_leg_l", {0.1f, 0.88f, 0.0f}, {0.1f, 0.425f, 0.0f}, 30.0f, true},
    {"b_leg_r", {-0.1f, 0.88f, 0.0f}, {-0.1f, 0.425f, 0.0f}, -20.0f, true},
    {"b_arm_l", {0.29f, 1.42f, 0.0f}, {0.29f, 0.9f, 0.0f}, -20.0f, false},
    {"b_arm_r", {-0.29f, 1.42f, 0.0f}, {-0.29f, 0.9f, 0.0f}, 20.0f, false},
};

glm::vec3 swung(const SwungPoint& point)
{
    const glm::quat turn = glm::angleAxis(glm::radians(point.degrees), glm::vec3(1.0f, 0.0f, 0.0f));
    return point.pivot + turn * (point.atRest - point.pivot);
}

// Where a world point lands on the target, origin bottom left.
glm::ivec2 projected(const glm::vec3& point)
{
    const glm::mat4 view = glm::lookAt(kEye, kTarget, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = glm::perspective(kFovRadians, 1.0f, 0.1f, 100.0f);
    const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2((ndc * 0.5f + 0.5f) * float(kSide));
}

// The media's programs and materials, the scene manager with the media's queues and its main
// camera, and a game folder holding the sample player with what the build writes for it.
class ActorRenderGolden : public TestSupport::ActorSceneTest
{
protected:
    void SetUp() override
    {
        ActorSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        aimCamera();
        makeFrameBuffer();
    }

    void TearDown() override
    {
        if (m_pScene != nullptr)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteRenderbuffers(2, m_renderBuffers);
            glDeleteFramebuffers(1, &m_frameBuffer);
        }
        ActorSceneTest::TearDown();
    }

    void aimCamera()
    {
        CameraMain& camera = *m_pScene->getMainCamera();
        camera.setProjectionMode(Camera::Perspective);
        camera.setFov(kFovRadians);
        camera.setAspectRatio(1.0f);
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.setPosition(Vector3(kEye.x, kEye.y, kEye.z));
        camera.setDirection(Vector3(kTarget.x - kEye.x, kTarget.y - kEye.y, kTarget.z - kEye.z).normalisedCopy());
        camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
        camera.setWidth(kSide);
        camera.setHeight(kSide);
        camera.setActive();
        camera.update();
    }

    void makeFrameBuffer()
    {
        glGenFramebuffers(1, &m_frameBuffer);
        glGenRenderbuffers(2, m_renderBuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderBuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderBuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSide, kSide);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderBuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderBuffers[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }

    // The player made through the manager, its blender on the walk at kWalkMs, in the voxel light
    // given, drawn by the frames given of the manager's passes and the scene's; the RGBA rows of
    // the last from the bottom. An actor starts with the low materials: the second frame's
    // material check gives it the high ones above quality level 0.
    std::vector<std::uint8_t> drawPlayer(bool hardwareSkinning, const VoxelLight& light = kNoVoxelLight,
                                         int frames = 1)
    {
        m_pRoot->setHardwareSkinning(hardwareSkinning);
        ActorManager& actors = *ActorManager::Instance();
        ActorObject* player =
            actors.CreateActor("player.actor", "", 0, false, true, true, false, true, false, true, true, false);
        EXPECT_NE(player, nullptr);
        if (player == nullptr)
            return {};
        EXPECT_TRUE(player->IsActorPrepared());
        EXPECT_FALSE(player->m_skinnedEntities.empty());
        for (const SkinedEntity* skin : player->m_skinnedEntities)
            EXPECT_EQ(skin->getCpuSkinning(), !hardwareSkinning);
        player->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        player->SetVoxelLight(light.light, light.blockLight);
        if (m_pSkinTexture != nullptr)
            paintSkins(*player);
        Animation* walk = nullptr;
        for (Animation* animation : player->m_animations)
            if (animation->getName() == "player_walk.anim")
                walk = animation;
        EXPECT_NE(walk, nullptr);
        AnimState state(walk);
        state.setEnable(true);
        state.setLoop(true);
        state.setTimePosition(kWalkMs);
        player->GetAnimBlender()->setAnimState(&state, 0);

        for (int frame = 0; frame < frames; ++frame)
            drawFrame(actors, *player);

        std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        actors.DestroyActor(player);
        actors.preUpdateActors();
        actors.DestroyDelayActors(true);
        return rgba;
    }

    void drawFrame(ActorManager& actors, ActorObject& player, bool drawnItself = true)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glViewport(0, 0, kSide, kSide);
        glDepthMask(GL_TRUE);
        glClearColor(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pRenderer->restoreDefaultStates();
        actors.preUpdateActors();
        actors.UpdateActors(0);
        actors.RenderActors();
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glViewport(0, 0, kSide, kSide);
        m_pScene->renderScene();
        actors.RenderEnd();
        if (drawnItself)
        {
            EXPECT_TRUE(player.m_bVisibleThisFrame);
        }
    }

    // A light grey skin for the player, and a grey ambient with a paler sun, so that no face is
    // lit past white, for both lighting models: the classic lights and the new lighting's scene
    // lights.
    void paintAndLight(const float (&sun)[3])
    {
        if (m_pSkinTexture == nullptr)
        {
            Buffer pixel(4);
            std::memset(pixel.getData(), 204, 4);
            m_pSkinTexture = TextureManager::Instance()->createManual("ActorLightGrey", Texture::TT_2D,
                                                                      PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixel, true);
        }
        ASSERT_NE(m_pSkinTexture, nullptr);
        const float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        const float sunColour[4] = {0.7f, 0.7f, 0.7f, 1.0f};
        m_pScene->setAmbientColor(grey);
        m_pScene->setActorAmbientColor(grey);
        m_pScene->setMainLightColor(sunColour);
        m_pScene->setMainLightDir(sun[0], sun[1], sun[2]);
        m_pScene->setAmbientLightColor(grey);
        m_pScene->setDirLightColor(sunColour);
        m_pScene->setDirLightDir(sun[0], sun[1], sun[2]);
    }

    // The mean red of the figure's pixels; 0 when nothing but the background is drawn.
    static int figureRed(const std::vector<std::uint8_t>& rgba)
    {
        int figure = 0;
        long red = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (!isBackground(rgba, {x, y}))
                {
                    ++figure;
                    red += rgba[(std::size_t(y) * kSide + x) * 4];
                }
        return figure == 0 ? 0 : int(red / figure);
    }

    // The sample ships no "player.png": every sub-mesh of the player's skins, and the materials
    // built from them, take m_pSkinTexture instead.
    void paintSkins(ActorObject& player)
    {
        for (SkinedEntity* skin : player.m_skinnedEntities)
        {
            for (std::int32_t i = 0; i < skin->getSubMeshCount(); ++i)
                if (Mesh* mesh = skin->getMesh(0); mesh != nullptr && std::size_t(i) < mesh->getSubMeshCount())
                    mesh->getSubMesh(i)->setTexture(0, m_pSkinTexture);
            for (Renderable* renderable : skin->getRenderables())
                renderable->getMaterial()->setTexture(0, m_pSkinTexture);
        }
    }

    static bool isBackground(const std::vector<std::uint8_t>& rgba, glm::ivec2 at)
    {
        const std::uint8_t* pixel = &rgba[(std::size_t(at.y) * kSide + at.x) * 4];
        const float expected[3] = {kBackground.r, kBackground.g, kBackground.b};
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - int(expected[c] * 255.0f + 0.5f)) > 2)
                return false;
        return true;
    }

    // The RGBA rows from the bottom against the golden; the drawn picture is kept beside the
    // test's build for a look.
    static void expectGolden(const std::vector<std::uint8_t>& rgba, const std::string& name)
    {
        const std::string golden = std::string(PELORIN_ACTOR_GOLDENS) + "/" + name + ".png";
        const std::string drawn = std::string(PELORIN_ACTOR_DRAWN) + "/" + name + ".ppm";
        EXPECT_TRUE(TestSupport::matchesGolden(golden, drawn, TestSupport::rgbRowsFromTop(rgba, kSide, kSide), kSide,
                                               kSide, "3%", kMostDifferingPixels));
    }

    // The player's skeleton and walk wearing the three dressed skins, their textures painted by
    // ImageMagick.
    void writeDressedFigure()
    {
        const std::string game = ResourceRootPaths::current()->getGamePath().c_str();
        for (const char* skin : {"dressed_torso.skin", "dressed_arms.skin", "dressed_legs.skin"})
            std::ofstream(game + "/" + skin, std::ios::binary) << fileBytes(std::string(PELORIN_DRESSED_DIR) + "/" + skin);
        for (const char* colour : {"red", "lime", "blue"})
        {
            const std::string paint = std::string("convert -size 16x16 xc:") + colour + " " + game + "/dressed_" +
                                      colour + ".png";
            ASSERT_EQ(std::system(paint.c_str()), 0) << paint;
        }
        std::ofstream(game + "/dressed.actor")
            << "<Actor name=\"dressed\" Skeleton=\"player.skel\"><BodyParts><BodyPart MasterName=\"body\" "
               "SlaveName=\"suit\" DefaultUse=\"true\"><Skin MeshName=\"dressed_torso.skin\"/>"
               "<Skin MeshName=\"dressed_arms.skin\"/><Skin MeshName=\"dressed_legs.skin\"/></BodyPart>"
               "</BodyParts><Anims><Anim Name=\"player_walk.anim\"/></Anims></Actor>";
    }

    // The dressed figure mid-stride, its body merged or not, through one frame; the RGBA rows
    // from the bottom and the draws the frame made.
    std::vector<std::uint8_t> drawDressed(bool merged, std::uint32_t& draws)
    {
        ActorManager& actors = *ActorManager::Instance();
        m_pRoot->getRenderSettings().world().actorMergeRender = false;
        ActorObject* dressed =
            actors.CreateActor("dressed.actor", "", 0, false, true, true, false, true, false, true, true, false);
        EXPECT_NE(dressed, nullptr);
        if (dressed == nullptr)
            return {};
        EXPECT_EQ(dressed->m_skinnedEntities.size(), 3u);
        dressed->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        Animation* walk = dressed->m_animations.empty() ? nullptr : *dressed->m_animations.begin();
        EXPECT_NE(walk, nullptr);
        if (walk == nullptr)
            return {};
        AnimState state(walk);
        state.setEnable(true);
        state.setLoop(true);
        state.setTimePosition(kWalkMs);
        dressed->GetAnimBlender()->setAnimState(&state, 0);
        if (merged)
        {
            dressed->MergeAllBody();
            EXPECT_NE(dressed->m_pMergedSkinEntity, nullptr) << "merged at once without a stream thread";
        }
        RenderStatistics& statistics = RenderStatistics::get();
        const std::uint32_t before = statistics.drawCalls;
        drawFrame(actors, *dressed);
        draws = statistics.drawCalls - before;

        std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        actors.DestroyActor(dressed);
        actors.preUpdateActors();
        actors.DestroyDelayActors(true);
        return rgba;
    }

    // Three dressed figures side by side playing the walk, merged into one merge actor or each
    // drawn on its own, through the third frame; the RGBA rows and that frame's draws.
    std::vector<std::uint8_t> drawDressedCrowd(bool merged, std::uint32_t& draws)
    {
        const std::string game = ResourceRootPaths::current()->getGamePath().c_str();
        std::ofstream(game + "/marcher.actor")
            << "<Actor name=\"marcher\" Skeleton=\"player.skel\"><BodyParts><BodyPart MasterName=\"body\" "
               "SlaveName=\"suit\" DefaultUse=\"true\"><Skin MeshName=\"dressed_torso.skin\"/>"
               "<Skin MeshName=\"dressed_legs.skin\"/></BodyPart></BodyParts><Skills>"
               "<Skill Name=\"idle\"><Animation Name=\"player_walk.anim\" Times=\"0\" Length=\"1\"/></Skill>"
               "<Skill Name=\"walk\"><Animation Name=\"player_walk.anim\" Times=\"0\" Length=\"1\"/></Skill>"
               "</Skills><Anims><Anim Name=\"player_walk.anim\"/></Anims></Actor>";
        ActorManager& actors = *ActorManager::Instance();
        m_pRoot->getRenderSettings().world().actorMergeRender = false;
        std::vector<ActorObject*> crowd;
        for (int i = 0; i < 3; ++i)
        {
            ActorObject* actor =
                actors.CreateActor("marcher.actor", "", 0, false, true, true, false, true, false, true, true, false);
            EXPECT_NE(actor, nullptr);
            if (actor == nullptr)
                return {};
            actor->SetPosition(Vector3(0.0f, 0.0f, 0.6f * float(i - 1)));
            actor->SetMergeActorEnabled(merged);
            SkillPlayInfo info;
            info.SkillName = "walk";
            actor->PlaySkill(info);
            crowd.push_back(actor);
        }
        RenderStatistics& statistics = RenderStatistics::get();
        for (int frame = 0; frame < 3; ++frame)
        {
            const std::uint32_t before = statistics.drawCalls;
            drawFrame(actors, *crowd.front(), !merged);
            draws = statistics.drawCalls - before;
        }
        if (merged)
        {
            MergeActor* mergeActor = actors.getMergeActorManager()->FindMergeActor(crowd.front()->GetMergeIndex());
            EXPECT_NE(mergeActor, nullptr);
            if (mergeActor != nullptr)
            {
                EXPECT_EQ(mergeActor->getMembers().size(), 3u);
            }
        }
        std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (ActorObject* actor : crowd)
            actors.DestroyActor(actor);
        actors.preUpdateActors();
        actors.DestroyDelayActors(true);
        return rgba;
    }

    // The dressed figure's files written, then what draw makes apart and merged, each against its
    // golden ("<name>" and "<name>-merged"), with the draws each made.
    struct ApartAndMerged
    {
        std::vector<std::uint8_t> separate;
        std::vector<std::uint8_t> merged;
        std::uint32_t separateDraws = 0;
        std::uint32_t mergedDraws = 0;
    };
    template <class Draw>
    ApartAndMerged drawApartAndMerged(Draw draw, const std::string& name)
    {
        ApartAndMerged pictures;
        ImageCodec::registerCodecs();
        writeDressedFigure();
        pictures.separate = draw(false, pictures.separateDraws);
        pictures.merged = draw(true, pictures.mergedDraws);
        ImageCodec::unregisterCodecs();
        EXPECT_EQ(pictures.separate.size(), std::size_t(kSide) * kSide * 4);
        if (pictures.merged.size() != pictures.separate.size() || pictures.separate.empty())
        {
            ADD_FAILURE() << "a side drew nothing";
            return {};
        }
        expectGolden(pictures.separate, name);
        expectGolden(pictures.merged, name + "-merged");
        return pictures;
    }

    static bool differs(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, glm::ivec2 at,
                        glm::ivec2 other)
    {
        const std::uint8_t* first = &a[(std::size_t(at.y) * kSide + at.x) * 4];
        const std::uint8_t* second = &b[(std::size_t(other.y) * kSide + other.x) * 4];
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(first[c]) - int(second[c])) > 2)
                return true;
        return false;
    }

    Texture* m_pSkinTexture = nullptr;
    GLuint m_frameBuffer = 0;
    GLuint m_renderBuffers[2] = {};
};
}

TEST_F(ActorRenderGolden, ThePlayerMidStrideIsDrawnAsItsGoldenAlikeSkinnedOnTheGpuAndTheCpu)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    paintAndLight(kSunBehindTheCamera);
    const std::vector<std::uint8_t> onGpu = drawPlayer(true);
    ASSERT_EQ(onGpu.size(), std::size_t(kSide) * kSide * 4);
    for (const SwungPoint& point : kSwung)
    {
        SCOPED_TRACE(point.bone);
        EXPECT_FALSE(isBackground(onGpu, projected(swung(point)))) << "the swung box is drawn";
        if (point.restPlaceFree)
        {
            EXPECT_TRUE(isBackground(onGpu, projected(point.atRest))) << "nothing stands where it rests";
        }
    }
    expectGolden(onGpu, "actor-walk");

    const std::vector<std::uint8_t> onCpu = drawPlayer(false);
    ASSERT_EQ(onCpu.size(), onGpu.size());
    int differing = 0;
    for (std::size_t i = 0; i < onGpu.size(); ++i)
        if (std::abs(int(onGpu[i]) - int(onCpu[i])) > 2 && ++differing <= 5)
            ADD_FAILURE() << "pixel " << i / 4 % kSide << ", " << i / 4 / kSide << " channel " << i % 4 << ": "
                          << int(onCpu[i]) << " on the CPU for " << int(onGpu[i]) << " on the GPU";
    EXPECT_EQ(differing, 0);
}

TEST_F(ActorRenderGolden, ThePlayerInDaylightAndInARedLitCaveIsDrawnAsItsGoldens)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    paintAndLight(kSunBehindTheCamera);
    m_pRoot->getRenderSettings().world().enableNewLighting = false;
    const std::vector<std::uint8_t> day = drawPlayer(true, kDaylight);
    const std::vector<std::uint8_t> cave = drawPlayer(true, kRedCave);
    ASSERT_EQ(day.size(), std::size_t(kSide) * kSide * 4);
    ASSERT_EQ(cave.size(), day.size());
    expectGolden(day, "actor-daylight");
    expectGolden(cave, "actor-red-cave");
    // Where the figure is drawn, the cave's red emitter outshines its green and blue.
    int figure = 0;
    int redLit = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            if (isBackground(cave, {x, y}))
                continue;
            ++figure;
            const std::uint8_t* pixel = &cave[(std::size_t(y) * kSide + x) * 4];
            if (pixel[0] > pixel[1] + 20 && pixel[0] > pixel[2] + 20)
                ++redLit;
        }
    EXPECT_GT(figure, 200);
    EXPECT_GT(redLit, figure * 9 / 10);
}

// Under the new lighting above quality level 0 the skin takes the ES3 program and its scene lights:
// the figure was drawn black while the scene lights were bound only at level 0's entries. The
// sun behind the camera lights the side it sees, behind the figure only the ambient does. Between
// the two the level goes down to 0 and back, which sets the scene entries up again each time (and
// the other program drawn between them sends the changed sun).
TEST_F(ActorRenderGolden, UnderTheNewLightingAtQualityOneTheSceneLightsLightThePlayer)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    RenderSettings& settings = m_pRoot->getRenderSettings();
    settings.setCurQualityLevel(1);
    paintAndLight(kSunBehindTheCamera);
    const std::vector<std::uint8_t> lit = drawPlayer(true, kDaylight, 2);
    ASSERT_EQ(lit.size(), std::size_t(kSide) * kSide * 4);
    expectGolden(lit, "actor-es3-daylight");
    settings.setCurQualityLevel(0);
    paintAndLight(kSunBehindTheFigure);
    EXPECT_GT(figureRed(drawPlayer(true, kDaylight)), 40);
    settings.setCurQualityLevel(1);
    const int backLit = figureRed(drawPlayer(true, kDaylight, 2));
    EXPECT_GT(backLit, 40) << "the ambient light alone";
    EXPECT_GT(figureRed(lit), backLit + 40);
}

TEST_F(ActorRenderGolden, TheDressedFigureMergedIsDrawnAsItsThreeSkinsInOneDraw)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const ApartAndMerged pictures = drawApartAndMerged(
        [this](bool merged, std::uint32_t& draws) { return drawDressed(merged, draws); }, "actor-dressed");
    if (pictures.separate.empty())
        return;
    const std::vector<std::uint8_t>& separate = pictures.separate;
    const std::vector<std::uint8_t>& merged = pictures.merged;
    EXPECT_EQ(pictures.separateDraws, 3u);
    EXPECT_EQ(pictures.mergedDraws, 1u);
    // Both cover the same pixels, and inside a piece the colours agree but for a handful where a
    // face seen edge-on samples the atlas's small mip levels, which mix a cell with its
    // neighbours; along a piece's edges the pixels are shared with the next piece.
    int coverage = 0;
    int inside = 0;
    for (int y = 1; y + 1 < kSide; ++y)
        for (int x = 1; x + 1 < kSide; ++x)
        {
            const glm::ivec2 at(x, y);
            coverage += isBackground(separate, at) != isBackground(merged, at) ? 1 : 0;
            bool interior = !isBackground(separate, at);
            for (const glm::ivec2 next : {glm::ivec2(x - 1, y), glm::ivec2(x + 1, y), glm::ivec2(x, y - 1),
                                          glm::ivec2(x, y + 1)})
                interior = interior && !differs(separate, separate, at, next);
            inside += interior && differs(separate, merged, at, at) ? 1 : 0;
        }
    EXPECT_EQ(coverage, 0);
    EXPECT_LE(inside, 8);
}

TEST_F(ActorRenderGolden, ThreeMergedActorsAreDrawnAsTheThreeApartWithOneDrawASkin)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const ApartAndMerged pictures = drawApartAndMerged(
        [this](bool merged, std::uint32_t& draws) { return drawDressedCrowd(merged, draws); }, "actor-crowd");
    if (pictures.separate.empty())
        return;
    EXPECT_EQ(pictures.separateDraws, 6u);
    EXPECT_EQ(pictures.mergedDraws, 2u) << "one draw a skin";
    int differing = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            differing += differs(pictures.separate, pictures.merged, {x, y}, {x, y}) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}
}
