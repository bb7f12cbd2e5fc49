/*
 * Tests how a SceneManager builds its render queues from a definition file, what initialize() and
 * shutdown() set up and take down, and how queues are found by name. The definition has to be
 * written before it is loaded, because the queues are made from that file. The lookup tests then
 * change the live queue list directly and compare the answers with a plain walk from the front, so
 * an index or a kept answer that missed a change would show. Unknown names give a null queue but
 * index 0.
 */
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace ZEPH
{
namespace
{
void expectColumn(const float* actual, std::initializer_list<float> expected)
{
    std::size_t i = 0;
    for (float value : expected)
    {
        EXPECT_NEAR(actual[i], value, 1e-6f) << "component " << i;
        ++i;
    }
}

// Names are copied in list order, so comparing two vectors checks the order too and not just which
// queues exist.
std::vector<std::string> queueNames(SceneManager& scene)
{
    std::vector<std::string> names;
    for (const RenderQueue* queue : scene.getRenderQueues())
        names.emplace_back(queue->getName().c_str());
    return names;
}

class SceneManagerQueues : public ScenePassTest
{
protected:
    // Runs the queue step on its own, so tests of the definition do not depend on the rest of
    // initialize().
    void load(const std::string& text)
    {
        writeGameFile("RenderQueueDefine.json", text);
        m_pScene->initRenderQueueGroup();
    }
    // The log keeps growing during a test, so a caller compares the count before and after a call
    // rather than expecting a single hit.
    std::size_t loggedContaining(const std::string& part)
    {
        const std::vector<std::string> texts = loggedTexts();
        return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find(part) != std::string::npos;
        }));
    }
};
}

TEST_F(SceneManagerQueues, ADefinitionListsTheQueuesInDrawingOrder)
{
    const std::string text = renderQueueDefine({"Background", "Scene_Static", "Scene", "EdgeWithDepth", "XRay", "UI"});
    // The same text with and without a leading UTF-8 byte order mark has to give the same queues.
    for (const std::string& variant : {text, "\xEF\xBB\xBF" + text})
    {
        SCOPED_TRACE(variant.size());
        m_pScene->shutdown();
        load(variant);
        EXPECT_EQ(queueNames(*m_pScene),
                  (std::vector<std::string>{"Background", "Scene_Static", "Scene", "EdgeWithDepth", "XRay", "UI"}));
        for (const RenderQueue* queue : m_pScene->getRenderQueues())
        {
            const std::string name = queue->getName().c_str();
            SCOPED_TRACE(name);
            // Of the six queues only these three are left unsorted. Key filtering stays off as
            // long as viewport LOD has not been switched on.
            EXPECT_EQ(queue->sortEnabled, name != "Scene_Static" && name != "EdgeWithDepth" && name != "XRay");
            EXPECT_FALSE(queue->keyFiltered);
            EXPECT_TRUE(queue->enabled);
        }
    }
    EXPECT_EQ(m_pScene->getRenderQueueIndex("XRay"), 4);
    // An unknown name gives 0, the same as the first queue, so the index cannot tell the two
    // apart; the null from getRenderQueue can.
    EXPECT_EQ(m_pScene->getRenderQueueIndex("Absent"), 0);
    EXPECT_EQ(m_pScene->getRenderQueueIndex("Background"), 0);
    EXPECT_EQ(m_pScene->getRenderQueue("Absent"), nullptr);
    EXPECT_EQ(m_pScene->getRenderQueue("Scen"), nullptr);
}

TEST_F(SceneManagerQueues, WithViewportLodExactlyTheTwoSceneQueuesFilter)
{
    // Switched on before the queues are made. SceneX stays unfiltered although it begins like
    // Scene, so the name is compared as a whole.
    m_pRoot->setViewportLod(true);
    load(renderQueueDefine({"Background", "Scene_Static", "Scene", "PartModel", "SceneX"}));
    std::vector<std::string> filtering;
    for (const RenderQueue* queue : m_pScene->getRenderQueues())
    {
        if (queue->keyFiltered)
            filtering.emplace_back(queue->getName().c_str());
    }
    EXPECT_EQ(filtering, (std::vector<std::string>{"Scene_Static", "Scene"}));
}

TEST_F(SceneManagerQueues, BadDefinitionsLogAndCreateNothing)
{
    struct Case
    {
        const char* text;
        const char* logged;
    };
    // The null case stands for no file at all and has to come first, since the later cases leave a
    // file behind. Where a good "Scene" precedes a bad element, no queue may be left either: one
    // wrong entry rejects the whole definition.
    const Case cases[] = {
        {nullptr, "RenderQueueDefine file RenderQueueDefine.json not found."},
        {"{\"RenderQueueGroup\": {\"RenderQueue\": [", "invalid render queue define file."},
        {"{\"RenderQueue\": []}", "invalid render queue define file."},
        {"{\"RenderQueueGroup\": {}}", "invalid render queue define file."},
        {"{\"RenderQueueGroup\": {\"RenderQueue\": {\"name\": \"Scene\"}}}", "invalid render queue define file."},
        {"{\"RenderQueueGroup\": {\"RenderQueue\": [{\"name\": \"Scene\"}, {\"name\": 3}]}}",
         "invalid render queue define file."},
        {"{\"RenderQueueGroup\": {\"RenderQueue\": [{\"name\": \"Scene\"}, 7]}}", "invalid render queue define file."},
        {"[1, 2]", "invalid render queue define file."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "missing");
        if (c.text != nullptr)
            writeGameFile("RenderQueueDefine.json", c.text);
        const std::size_t before = loggedContaining(c.logged);
        m_pScene->initRenderQueueGroup();
        EXPECT_TRUE(m_pScene->getRenderQueues().empty());
        EXPECT_EQ(loggedContaining(c.logged), before + 1);
    }
}

TEST_F(SceneManagerQueues, InitializeSetsUpTheCamerasListenerAndRootNode)
{
    writeGameFile("RenderQueueDefine.json", renderQueueDefine({"Background", "Scene", "FPV"}));
    ASSERT_TRUE(m_pScene->initialize());
    // Equal pointers would also hold for two nulls, hence the check that follows.
    EXPECT_EQ(m_pScene->getRenderQueue("Scene")->beginListener, m_pScene->getSceneBeginListener());
    EXPECT_NE(m_pScene->getSceneBeginListener(), nullptr);
    EXPECT_NE(m_pScene->getRootSceneNode(), nullptr);

    Camera* main = m_pScene->getMainCamera();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Camera::getActiveCamera(), main);
    EXPECT_EQ(main->getName(), "mainCamera");
    EXPECT_EQ(CameraManager::Instance()->getMainCameras().size(), 1u);
    EXPECT_FLOAT_EQ(main->getPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(main->getPosition().z, 100.0f);
    // At height 100 and z 100 this looks towards the origin: 100 / sqrt(20000) = 0.7071 on both
    // axes.
    EXPECT_NEAR(main->getDirection().y, -0.70710677f, 1e-6f);
    EXPECT_NEAR(main->getDirection().z, -0.70710677f, 1e-6f);
    EXPECT_FLOAT_EQ(main->getNearClip(), 0.1f);
    EXPECT_FLOAT_EQ(main->getFarClip(), 256.0f);

    // Looking down, up towards +z, then pitched by 0.785 about its right axis.
    Camera* depth = m_pScene->getDepthMapCamera();
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(depth->isOrthographic());
    // The tilt turns the direction (0, -1, 0) into (0, -c, s) and the up vector (0, 0, 1) into (0,
    // s, c), about 45 degrees.
    const float c = std::cos(0.785f);
    const float s = std::sin(0.785f);
    const Vector3& direction = depth->getDirection();
    const Vector3& up = depth->getUp();
    EXPECT_NEAR(direction.x, 0.0f, 1e-5f);
    EXPECT_NEAR(direction.y, -c, 1e-5f);
    EXPECT_NEAR(direction.z, s, 1e-5f);
    EXPECT_NEAR(up.y, s, 1e-5f);
    EXPECT_NEAR(up.z, c, 1e-5f);
    EXPECT_NEAR(std::abs(depth->getRight().x), 1.0f, 1e-5f);
    // Orthographic over 40 x 40 with depth 0.1 .. 50, rewritten by the renderer for -1 .. 1.
    const Matrix4& projection = depth->getProjectionMatrix();
    EXPECT_NEAR(projection.m[0], 2.0f / 40.0f, 1e-6f);
    EXPECT_NEAR(projection.m[5], 2.0f / 40.0f, 1e-6f);
    // A point at z = -0.1 lands on 0.00401 - 1.00401 = -1 and one at z = -50 on 2.00401 - 1.00401
    // = 1, so the near and far planes meet the ends of the range.
    EXPECT_NEAR(projection.m[10], 2.0f / (0.1f - 50.0f), 1e-6f);
    EXPECT_NEAR(projection.m[14], (0.1f + 50.0f) / (0.1f - 50.0f), 1e-5f);
    EXPECT_NEAR(projection.m[15], 1.0f, 1e-6f);

    Camera* flat = m_pScene->getCamera2D();
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->isFixedYaw());
    EXPECT_FLOAT_EQ(flat->getPosition().z, 1.0f);
    EXPECT_FLOAT_EQ(flat->getFarClip(), 100.0f);

    // The render origin moves the eye position away from the main camera.
    main->setPosition(Vector3(1.0f, 2.0f, 3.0f));
    // The eye position is the camera's plus the delta: 1 + 10, 2 + 0 and 3 - 5. It is current
    // right after this call, with no frame drawn in between.
    m_pScene->setDeltaPosition(Vector3(10.0f, 0.0f, -5.0f));
    expectColumn(m_pScene->fog().eyeWorldPosition, {11.0f, 2.0f, -2.0f, 1.0f});
    // Other threads read the refreshed position as one copy.
    EXPECT_EQ(m_pScene->getPublishedEyePosition(), Vector3(11.0f, 2.0f, -2.0f));
}

TEST_F(SceneManagerQueues, InitializeFillsTheLightBlock)
{
    writeGameFile("RenderQueueDefine.json", renderQueueDefine({"Scene"}));
    ASSERT_TRUE(m_pScene->initialize());
    const SceneManager::LightBlock& l = m_pScene->lights();
    EXPECT_FLOAT_EQ(l.ambientLightIntensity, 1.0f);
    expectColumn(l.ambientEquatorColor, {0.9f, 0.9f, 0.9f, 1.0f});
    expectColumn(l.ambientSkyColor, {0.9f, 0.9f, 0.9f, 1.0f});
    EXPECT_FLOAT_EQ(l.dirLightIntensity, 1.0f);
    expectColumn(l.dirLightColor, {0.85f, 0.85f, 0.85f, 1.0f});
    // This is (0.2, 1, -0.7) brought to length one: its length is 1.23693, and 0.2 / 1.23693 =
    // 0.16169.
    expectColumn(l.dirLightDir, {0.16169043f, 0.8084522f, -0.5659165f, 1.0f});
    EXPECT_EQ(m_pScene->getVirtualPointLightList().size(), 4u);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(l.openPointLightIds[i], i);
    expectColumn(l.activePointLights[0].color, {0.45f, 0.0f, 0.0f, 1.0f});
    expectColumn(l.activePointLights[1].color, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(m_pScene->getVirtualSpotLightList().size(), 1u);
    EXPECT_EQ(l.openSpotLightId, 0);
    expectColumn(l.activeSpotLight.direction, {0.16169043f, 0.8084522f, -0.5659165f, 1.0f});
    expectColumn(l.areaLight.direction, {0.0f, -1.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(l.areaLight.size[0], 1.0f);
    EXPECT_FLOAT_EQ(l.areaLight.size[1], 1.0f);
    EXPECT_FLOAT_EQ(l.globalRoughness, 0.9f);
    EXPECT_FLOAT_EQ(l.globalMetalness, 0.0f);
    EXPECT_EQ(l.blinn, 1);
    EXPECT_EQ(l.hdr, 1);
    EXPECT_EQ(l.reinhard, 0);
    EXPECT_FLOAT_EQ(l.exposure, 1.0f);
    EXPECT_FLOAT_EQ(l.gamma, 1.0f);
    EXPECT_FLOAT_EQ(l.ambientStrength, 1.0f);
    // The same direction as dirLightDir: the literals differ in their last digits by less than the
    // tolerance of 1e-6.
    expectColumn(l.mainLightDir, {0.16169041f, 0.80845207f, -0.5659164f, 1.0f});
    expectColumn(l.mainLightColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(l.mainLightSpecular, {0.4f, 0.4f, 0.4f, 1.0f});
    expectColumn(l.subLightDir, {-0.16169041f, 0.80845207f, 0.5659164f, 1.0f});
    expectColumn(l.subLightColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(l.ambientColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(l.brightness, {0.6f, 0.6f, 0.6f, 1.0f});
    EXPECT_FLOAT_EQ(l.unnamedScale, 1.0f);
    EXPECT_FALSE(l.actorReceiveBlockLight);
    expectColumn(l.actorMainLightColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(l.actorMainLightSpecular, {0.8f, 0.8f, 0.8f, 0.8f});
    expectColumn(l.actorSubLightColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(l.actorAmbientColor, {0.6f, 0.6f, 0.6f, 1.0f});
    // The scene's brightness of 0.6 plus the actors' offset of 0.2; uiActorBrightness below stays
    // at 0.6 without it.
    expectColumn(l.actorBrightness, {0.8f, 0.8f, 0.8f, 1.0f});
    expectColumn(l.uiActorMainLightDir, {0.16169043f, 0.8084522f, -0.5659165f, 1.0f});
    expectColumn(l.uiActorMainLightColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(l.unnamedColor, {0.0f, 0.0f, 0.0f, 0.0f});
    expectColumn(l.uiActorSubLightDir, {-0.16169043f, 0.8084522f, 0.5659165f, 1.0f});
    expectColumn(l.uiActorSubLightColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(l.uiActorAmbientColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(l.uiActorBrightness, {0.6f, 0.6f, 0.6f, 1.0f});
    expectColumn(m_pScene->fog().param, {10.0f, 128.0f, 0.9f, 1.0f});
    expectColumn(m_pScene->fog().color, {0.5f, 0.5f, 1.0f, 1.0f});
    EXPECT_EQ(m_pScene->getVirtualLightIdSets().size(), 3u);
}

TEST_F(SceneManagerQueues, ShutdownReleasesWhatInitializeBuilt)
{
    writeGameFile("RenderQueueDefine.json", renderQueueDefine({"Scene"}));
    ASSERT_TRUE(m_pScene->initialize());
    m_pScene->shutdown();
    EXPECT_TRUE(m_pScene->getRenderQueues().empty());
    EXPECT_EQ(m_pScene->getRootSceneNode(), nullptr);
    EXPECT_EQ(m_pScene->getSceneBeginListener(), nullptr);
    // The name was known before, so the lookup has to forget it along with the queue; a leftover
    // entry would hand out a queue that is gone.
    EXPECT_EQ(m_pScene->getRenderQueue("Scene"), nullptr);
}

// The last frame's entries are only emptied by the next frame, and the entities they drew are
// released after the scene: its queues must not leave their buffers held, one queued in two
// queues included, or releasing them would warn of a queue that is gone.
TEST_F(SceneManagerQueues, ShutdownLetsGoOfTheBuffersOfTheLastFrame)
{
    useQueues({"Scene_Static", "Scene"});
    Renderable* twice = fullScreen("Scene", Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The same renderable now sits in two queues, so letting go of one queue's entries is not
    // enough to free its buffers.
    m_pScene->getRenderQueue("Scene_Static")->addRenderable(twice);
    fullScreen("Scene_Static", Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Without this check the test would also pass on buffers that were never queued.
    for (const std::unique_ptr<GPUBuffer>& buffer : m_buffers)
        ASSERT_TRUE(buffer->isInRenderQueue());
    m_pScene->shutdown();
    for (const std::unique_ptr<GPUBuffer>& buffer : m_buffers)
        EXPECT_FALSE(buffer->isInRenderQueue());
}

// The name index follows the list as other code changes it: every name finds the first queue of
// that name at its place, as a walk from the front would.
TEST_F(SceneManagerQueues, EveryNameFindsItsFirstQueueAsTheListChanges)
{
    load(renderQueueDefine({"Background", "Scene", "ActorTransparentNearestSlice", "UI"}));
    // This is the scene's own list, not a copy. The test changes it directly and tells the scene
    // nothing, so the lookup has to notice by itself.
    RenderQueueList& queues = m_pScene->getRenderQueues();
    const auto expectEveryNameFound = [&] {
        for (std::size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i] == nullptr)
                continue;
            const std::string name = queues[i]->getName().c_str();
            SCOPED_TRACE(name);
            // The walk cannot run past the end: queues[i] itself carries the name, so at worst it
            // stops there.
            RenderQueue* first = *std::find_if(queues.begin(), queues.end(), [&](const RenderQueue* queue) {
                return queue != nullptr && name == queue->getName().c_str();
            });
            EXPECT_EQ(m_pScene->getRenderQueue(name), first);
            EXPECT_EQ(m_pScene->getRenderQueue(String(name.c_str())), first);
            EXPECT_EQ(queues[m_pScene->getRenderQueueIndex(name)], first);
        }
        // Among these are near misses: a known name with a character added, and a long one that
        // differs only in its last letter.
        for (const char* unknown : {"", "Scene_", "UI ", "ActorTransparentNearestSlicf", "Absent"})
        {
            SCOPED_TRACE(unknown);
            EXPECT_EQ(m_pScene->getRenderQueue(unknown), nullptr);
            EXPECT_EQ(m_pScene->getRenderQueueIndex(unknown), 0);
        }
    };
    expectEveryNameFound();
    // Placed in front, the known queues move one place on.
    RenderQueue* placed = new RenderQueue("Front");
    queues.insert(queues.begin(), placed);
    expectEveryNameFound();
    EXPECT_EQ(m_pScene->getRenderQueueIndex("UI"), 4);
    // A second "Scene" behind the first is never the one found; a null entry is skipped.
    RenderQueue* second = new RenderQueue("Scene");
    queues.push_back(second);
    queues.push_back(nullptr);
    expectEveryNameFound();
    EXPECT_NE(m_pScene->getRenderQueue("Scene"), second);
    // The first one taken out, the second is found at its place.
    RenderQueue* first = m_pScene->getRenderQueue("Scene");
    // Taken out before it is deleted, so the list never holds a dangling pointer. The test itself
    // has to delete a queue it removes.
    queues.erase(std::find(queues.begin(), queues.end(), first));
    delete first;
    // Drops the null entry, which makes the second "Scene" the last one, at index 4 of five.
    queues.pop_back();
    EXPECT_EQ(m_pScene->getRenderQueue("Scene"), second);
    EXPECT_EQ(m_pScene->getRenderQueueIndex("Scene"), queues.size() - 1);
    expectEveryNameFound();
    // One queue swapped for another, the list's size and storage unchanged.
    RenderQueue* front = queues.front();
    // One out and one in leave five entries again, so a check of the size alone would miss the
    // change.
    queues.erase(queues.begin());
    delete front;
    queues.push_back(new RenderQueue("Back"));
    EXPECT_EQ(m_pScene->getRenderQueue("Back"), queues.back());
    EXPECT_EQ(m_pScene->getRenderQueue("Front"), nullptr);
    expectEveryNameFound();
    m_pScene->shutdown();
    EXPECT_EQ(m_pScene->getRenderQueue("Back"), nullptr);
}

// An answer a caller keeps for its name is given again only while the list holds the same
// queues at the same places: after each change the kept answers are what a walk finds.
TEST_F(SceneManagerQueues, AKeptAnswerFollowsEveryChangeOfTheList)
{
    load(renderQueueDefine({"Background", "Scene", "UI", "Edge"}));
    RenderQueueList& queues = m_pScene->getRenderQueues();
    // Made before the first answers, so that putting it in counts no new queue.
    RenderQueue* spare = new RenderQueue("Spare");
    const char* const names[] = {"Background", "Scene", "UI", "Edge", "Spare", "Front", "Other", "Absent"};
    // One kept answer for each name, handed in again at every step. After a change it is still the
    // one from the step before, which is the stale case under test.
    RenderQueueIndex::Remembered kept[std::size(names)];
    const auto expectKeptAnswersRight = [&](const char* step) {
        SCOPED_TRACE(step);
        // The first round meets answers kept before the change, the second those kept just now.
        for (int round = 0; round < 2; ++round)
        {
            for (std::size_t n = 0; n < std::size(names); ++n)
            {
                SCOPED_TRACE(names[n]);
                // The reference answer is the first queue of that name, or null where there is
                // none, which covers names not yet or no longer in the list.
                const auto first = std::find_if(queues.begin(), queues.end(), [&](const RenderQueue* queue) {
                    return queue != nullptr && queue->getName() == names[n];
                });
                EXPECT_EQ(m_pScene->getRenderQueue(names[n], kept[n]), first != queues.end() ? *first : nullptr);
            }
        }
    };
    const auto replaceInPlace = [&](std::size_t at, RenderQueue* queue) {
        delete queues[at];
        queues.replace(at, queue);
    };
    // Each step works on the list the last one left. Background, Scene, UI, Edge gets Front before
    // it; Other then takes Scene's place at 2, Front and UI change places, and Spare takes
    // Background's at 1, leaving UI, Spare, Other, Front, Edge.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"unchanged", [] {}},
        {"a queue placed in front", [&] { queues.insert(queues.begin(), new RenderQueue("Front")); }},
        // Deleted first, its address is likely the new queue's.
        {"one replaced in place by a new queue of another name",
         [&] { replaceInPlace(2, new RenderQueue("Other")); }},
        {"two swapped in place", [&] { queues.swapAt(0, 3); }},
        {"one replaced in place by an older queue", [&] { replaceInPlace(1, spare); }},
        {"a null entry in place", [&] {
             delete queues[0];
             queues.replace(0, nullptr);
         }},
        {"one taken out", [&] {
             delete queues.back();
             queues.pop_back();
         }},
        {"a second of a name behind the first", [&] { queues.push_back(new RenderQueue("UI")); }},
    };
    for (const auto& [step, change] : steps)
    {
        change();
        expectKeptAnswersRight(step);
    }
    m_pScene->shutdown();
    // The kept answers still come from queues the scene held before; with the list empty, each
    // lookup must now give null.
    expectKeptAnswersRight("after shutdown");
}

// The engine's own definition, read as the engine reads it.
TEST_F(SceneManagerQueues, TheEngineDefinitionHoldsEveryQueueTheEngineLooksUp)
{
    std::ifstream file(std::string(PELORIN_ENGINE_MEDIA) + "/RenderQueueDefine.json", std::ios::binary);
    ASSERT_TRUE(file.good());
    // Written out as the game file and loaded from there, so it takes the same path as the
    // definitions made up by the other tests.
    load(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    const std::vector<std::string> names = queueNames(*m_pScene);
    const std::set<std::string> unique(names.begin(), names.end());
    // A lookup gives the first queue of a name, so a second one could not be reached by it.
    EXPECT_EQ(unique.size(), names.size()) << "no name twice";
    for (const char* name : {"Background", "Terrain", "Scene_Static", "Scene", "PartModel_AlphaTest", "PartModel",
                             "PartModel_Transparent", "SkinnedMeshSpecial", "XRay", "EdgeWithDepth", "Tessellator",
                             "DebugDraw", "HelperForEditor", "Ocean", "Ocean_high", "Effect", "FPV"})
    {
        SCOPED_TRACE(name);
        // Asked by pointer, because the index of a missing queue is 0 and would look valid.
        EXPECT_NE(m_pScene->getRenderQueue(name), nullptr);
    }
    EXPECT_EQ(m_pScene->getRenderQueueIndex("Background"), 0);
    // Directly behind, not just somewhere after: no other queue may come between these two.
    EXPECT_EQ(m_pScene->getRenderQueueIndex("PartModel_AlphaTest"), m_pScene->getRenderQueueIndex("Scene") + 1);
    const std::uint8_t order[] = {m_pScene->getRenderQueueIndex("Scene"),
                                  m_pScene->getRenderQueueIndex("PartModel_AlphaTest"),
                                  m_pScene->getRenderQueueIndex("Ocean"), m_pScene->getRenderQueueIndex("Effect"),
                                  m_pScene->getRenderQueueIndex("FPV")};
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
    // Being sorted alone would accept two equal indices; ruling out equal neighbours makes the
    // order strict.
    EXPECT_EQ(std::adjacent_find(std::begin(order), std::end(order)), std::end(order));
    // Drawn by other stages or by passes of their own: after "FPV", outside every range.
    for (const char* name :
         {"ActorTransparentNearestSlice", "RealShadow", "Bloom", "Edge", "UI", "WorldUI", "Bake", "Editor"})
    {
        SCOPED_TRACE(name);
        // Stops here, so that a missing queue is reported as such and not as a wrong place through
        // its index 0.
        ASSERT_NE(m_pScene->getRenderQueue(name), nullptr);
        EXPECT_GT(m_pScene->getRenderQueueIndex(name), m_pScene->getRenderQueueIndex("FPV"));
    }
}
}
