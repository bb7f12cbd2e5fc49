#include "engine/resource/ResourceDownloadManager.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/EffectNode.h"
#include "logic/nodes/EffectNodeEffects.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/instance/PropertyChangeScene.h"
#include "tests/logic/movable/MovableTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

using QUADRON::EffectNode;
using V3 = ZEPH::Vector3;

namespace
{
// Effects that are tokens: every call is written down with the token's number.
class RecordingEffects : public QUADRON::EffectNodeEffects
{
public:
    bool hasManager() const override { return manager; }
    ZEPH::EffectSystem* create(const ZEPH::String& name, const ZEPH::String& path) override
    {
        calls.push_back("create " + std::string(name.c_str()) + " " + path.c_str());
        if (!makeable.count(path.c_str()))
            return nullptr;
        tokens.push_back(static_cast<char>(tokens.size()));
        return reinterpret_cast<ZEPH::EffectSystem*>(&tokens.back());
    }
    void destroy(ZEPH::EffectSystem* effect) override { record("destroy", effect); }
    void setup(ZEPH::EffectSystem* effect, ZEPH::SceneNode*) override { record("setup", effect); }
    void start(ZEPH::EffectSystem* effect) override { record("start", effect); }
    void stop(ZEPH::EffectSystem* effect, bool letFinish) override
    {
        record(letFinish ? "stop" : "cut", effect);
    }
    void pause(ZEPH::EffectSystem* effect) override { record("pause", effect); }
    void resume(ZEPH::EffectSystem* effect) override { record("resume", effect); }
    void update(ZEPH::EffectSystem* effect, std::int32_t milliseconds) override
    {
        record("update " + std::to_string(milliseconds), effect);
    }
    void updateRenderData(ZEPH::EffectSystem* effect) override { record("draw", effect); }
    V3 cameraPosition() override { return camera; }
    float defaultViewDistance() override { return defaultDistance; }
    bool isFileExist(const ZEPH::String& path) override { return files.count(path.c_str()) != 0; }

    void record(const std::string& what, ZEPH::EffectSystem* effect)
    {
        calls.push_back(what + " #" + std::to_string(*reinterpret_cast<char*>(effect)));
    }

    bool manager = true;
    std::set<std::string> makeable{"fire.effect"};
    std::set<std::string> files;
    V3 camera{0.0f, 0.0f, 0.0f};
    float defaultDistance = 50.0f;
    std::vector<std::string> calls;
    std::deque<char> tokens;
};

// Downloads that start and remember who still waits.
class WaitingDownloads : public ZEPH::ResourceDownloadManager
{
public:
    WaitingDownloads() { s_pInstance = this; }
    ~WaitingDownloads() override { s_pInstance = nullptr; }
    bool tryDownloadResource(const ZEPH::String& name, ZEPH::ResourceDownload* resource) override
    {
        asked.push_back(name.c_str());
        waiting.insert(resource);
        return true;
    }
    void removeListener(ZEPH::ResourceDownload* resource) override { waiting.erase(resource); }

    std::vector<std::string> asked;
    std::set<ZEPH::ResourceDownload*> waiting;
};

class EffectNodeTest : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        EffectNode::registerClass();
        MovableFixture::SetUp();
        QUADRON::EffectNodeEffects::install(&effects);
    }
    void TearDown() override
    {
        MovableFixture::TearDown();
        QUADRON::EffectNodeEffects::install(nullptr);
    }

    EffectNode* effectNode(const V3& position = V3(0.0f, 0.0f, 0.0f))
    {
        auto* node = make<EffectNode>();
        node->setPosition(position);
        return node;
    }
    // A node that plays its loaded effect in the scene, listed.
    EffectNode* playing(const V3& position = V3(0.0f, 0.0f, 0.0f))
    {
        EffectNode* node = effectNode(position);
        EXPECT_TRUE(node->load("fire.effect"));
        node->setParent(scene.getRoot());
        EXPECT_TRUE(node->isListed());
        return node;
    }
    std::vector<EffectNode*> listed() const { return EffectNode::List::getNodes(); }

    RecordingEffects effects;
    InstanceTest::PropertyChangeScene scene;
};

TEST_F(EffectNodeTest, AnEffectLoadedInASceneIsListedOnlyByAStartOrAnEntry)
{
    struct Case
    {
        const char* way;
        const char* call;
    };
    const Case cases[] = {{"start", "start"}, {"resume", "resume"}, {"restart", "start"}, {"enter", "start"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.way);
        EffectNode* node = effectNode();
        node->setParent(scene.getRoot());
        EXPECT_TRUE(node->isPlaying());
        EXPECT_FALSE(node->isListed());

        effects.calls.clear();
        ASSERT_TRUE(node->load("fire.effect"));
        const std::string made = "create " + std::string(node->getEffectName().c_str()) + " fire.effect";
        const std::string id = " #" + std::to_string(effects.tokens.size() - 1);
        EXPECT_EQ(effects.calls, (std::vector<std::string>{made, "setup" + id, "start" + id}));
        EXPECT_FALSE(node->isListed());
        EffectNode::RenderTick(0.05f);
        EXPECT_EQ(effects.calls.size(), 3u);

        effects.calls.clear();
        const std::string way = c.way;
        if (way == "start")
            node->start();
        else if (way == "resume")
            node->resume();
        else if (way == "restart")
            node->restart();
        else
        {
            node->setParent(nullptr);
            node->setParent(scene.getRoot());
        }
        EXPECT_TRUE(node->isListed());
        EXPECT_EQ(effects.calls.back(), c.call + id);
        node->destroy();
    }
    EXPECT_TRUE(listed().empty());
}

TEST_F(EffectNodeTest, TheListKeepsEachNodeOnceAndFillsAGapWithTheLast)
{
    EffectNode* a = playing();
    EffectNode* b = playing();
    EffectNode* c = playing();
    b->stop();
    EXPECT_FALSE(b->isPlaying());
    b->start();
    EXPECT_EQ(listed(), (std::vector<EffectNode*>{a, c, b}));

    c->pause();
    EXPECT_EQ(listed(), (std::vector<EffectNode*>{a, b}));
    EXPECT_EQ(b->getListIndex(), 1);
    EXPECT_EQ(c->getListIndex(), -1);

    a->setParent(nullptr);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(listed(), (std::vector<EffectNode*>{b}));
    EXPECT_EQ(b->getListIndex(), 0);
}

TEST_F(EffectNodeTest, FarEffectsAdvanceWithoutBeingDrawn)
{
    struct Case
    {
        float maxDistance;
        float cameraX;
        bool drawn;
    };
    const Case cases[] = {{10.0f, 10.0f, true}, {10.0f, 10.01f, false}, {-1.0f, 50.0f, true}, {-1.0f, 50.5f, false},
                          {0.0f, 0.0f, true}};
    EffectNode* node = playing();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxDistance << " at " << c.cameraX);
        node->setMaxViewDistance(c.maxDistance);
        effects.camera = V3(c.cameraX, 0.0f, 0.0f);
        effects.calls.clear();
        EffectNode::RenderTick(0.0166f);
        std::vector<std::string> expected{"update 16 #0"};
        if (c.drawn)
            expected.push_back("draw #0");
        EXPECT_EQ(effects.calls, expected);
    }
}

TEST_F(EffectNodeTest, AMissingFileIsDownloadedAndMadeWhenItArrives)
{
    WaitingDownloads downloads;
    EffectNode* node = effectNode();
    node->setParent(scene.getRoot());
    EXPECT_FALSE(node->load("smoke.effect"));
    EXPECT_EQ(downloads.asked, (std::vector<std::string>{"smoke.effect"}));
    EXPECT_EQ(node->getEffect(), nullptr);

    // A failed download and a file still missing change nothing.
    effects.calls.clear();
    node->onDownloaded(false);
    node->onDownloaded(true);
    EXPECT_TRUE(effects.calls.empty());
    EXPECT_EQ(eval("#events"), "0");

    // An arrived file that still cannot be made.
    effects.files.insert("smoke.effect");
    const char* error = "can't create effect after download: smoke.effect";
    const std::size_t errorsBefore = LogCapture::countContaining(error);
    node->onDownloaded(true);
    EXPECT_EQ(LogCapture::countContaining(error), errorsBefore + 1);
    EXPECT_EQ(eval("#events"), "0");

    effects.makeable.insert("smoke.effect");
    effects.calls.clear();
    node->onDownloaded(true);
    const std::string made = "create " + std::string(node->getEffectName().c_str()) + " smoke.effect";
    EXPECT_EQ(effects.calls, (std::vector<std::string>{made, "setup #0", "start #0"}));
    EXPECT_FALSE(node->isListed());
    EXPECT_EQ(eval("#events"), "1");
    EXPECT_EQ(eval("events[1].name"), "on_downloaded");
}

TEST_F(EffectNodeTest, ADestroyedNodeWaitsForNoDownload)
{
    WaitingDownloads downloads;
    EffectNode* node = effectNode();
    EXPECT_FALSE(node->load("smoke.effect"));
    EXPECT_EQ(downloads.waiting.size(), 1u);
    node->destroy();
    sceneManager.processRemoveList();
    EXPECT_TRUE(downloads.waiting.empty());
}

TEST_F(EffectNodeTest, NamesAreDistinctAndWithoutTheManagerOnlyThePlayingFlagChanges)
{
    EffectNode* a = effectNode();
    EffectNode* b = effectNode();
    EXPECT_EQ(a->getEffectName(), ("EffectNode-" + std::to_string(a->getRuntimeID())).c_str());
    EXPECT_NE(a->getEffectName(), b->getEffectName());

    effects.manager = false;
    EXPECT_FALSE(a->load("fire.effect"));
    EXPECT_EQ(a->getEffectFilePath(), "");
    a->setParent(scene.getRoot());
    EXPECT_TRUE(a->isPlaying());
    a->restart();
    a->pause();
    EXPECT_FALSE(a->isPlaying());
    a->onDownloaded(true);
    EXPECT_TRUE(effects.calls.empty());
    EXPECT_TRUE(listed().empty());
}

TEST_F(EffectNodeTest, ScriptsLoadANodeAlsoWhenNoEffectWasMade)
{
    ASSERT_EQ(luaL_dostring(L, R"(
        made = EffectNode.Load("fire.effect")
        missing = EffectNode.Load("nothing.effect")
        missing:start()
        missing:setMaxViewDistance(3)
    )"),
              LUA_OK)
        << lua_tostring(L, -1);
    for (const char* name : {"made", "missing"})
    {
        SCOPED_TRACE(name);
        lua_getglobal(L, name);
        auto* node = dynamic_cast<EffectNode*>(LUA_REGISTER::findInstance(L, -1));
        lua_pop(L, 1);
        ASSERT_NE(node, nullptr);
        owned.push_back(node->getRuntimeID());
        EXPECT_EQ(node->getParent(), nullptr);
        const bool made = std::string(name) == "made";
        EXPECT_EQ(node->getEffect() != nullptr, made);
        EXPECT_TRUE(node->isPlaying() != made);
        EXPECT_EQ(node->getMaxViewDistance(), made ? -1.0f : 3.0f);
    }
}
}
