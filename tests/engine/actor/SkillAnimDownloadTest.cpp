#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/engine/actor/SkillAnimTestSupport.h"
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/engine/download/LocalStoreServer.h"
#include "tests/engine/download/TickDownloads.h"
#include "tests/engine/system/LogCapture.h"

#include "engine/actor/SkillAnimSystem.h"
#include "engine/animation/AnimState.h"
#include "engine/checksum/MD5.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ZEPH
{
namespace
{
// Counts the download answers that reach it.
class CountingAnimSystem : public SkillAnimSystem
{
public:
    void onDownloaded(bool ok) override
    {
        ++answers;
        SkillAnimSystem::onDownloaded(ok);
    }
    int answers = 0;
};

// The real download manager against a store on 127.0.0.1 holding one-bone animations of
// 1,000 ms under their digests; the engine clock is the test's.
class SkillAnimDownload : public ::testing::Test
{
protected:
    SkillAnimDownload()
    {
        using namespace AnimationStreamBytes;
        const std::vector<std::uint8_t> bytes =
            animationBytes(1, 10, std::vector<FrameSpec>(10, FrameSpec{{BoneKey{}}}), 1);
        m_body.assign(bytes.begin(), bytes.end());
        Root::Instance()->setMicrosecondClock([this] { return m_nNowUs; });
        system.Init(&skeleton, &blender);
    }
    ~SkillAnimDownload() override
    {
        manager.reset();
        Root::Instance()->setMicrosecondClock(nullptr);
    }

    std::string remoteOf(const std::string& name) const
    {
        return std::string(MD5(m_body.data(), m_body.size()).hexdigest().c_str()) + name;
    }
    // Lists the names (served under their remote names unless lost) and starts the manager.
    void start(const std::vector<std::string>& served, const std::vector<std::string>& lost = {})
    {
        std::string list;
        for (const std::string& name : served)
        {
            server.serve(remoteOf(name), m_body);
            list += name + "=" + remoteOf(name) + "\r\n";
        }
        for (const std::string& name : lost)
            list += name + "=" + remoteOf(name) + "\r\n";
        FileResourceManager::Instance()->loadResourcesMD5(String(list.c_str()), true);
        manager = std::make_unique<ResourceDownloadManager>(String(server.url("/").c_str()));
    }
    static void retrieve(const char* name) { AnimManager::Instance()->createOrRetrieve(name, Resource::Automatic); }
    bool tickUntil(const std::function<bool()>& done) { return DownloadTest::tickUntil(*manager, done); }

    ActorWorld world;
    DownloadTest::LocalStoreServer server;
    std::string m_body;
    std::int64_t m_nNowUs = 1'000'000;
    std::unique_ptr<ResourceDownloadManager> manager;
    Skeleton skeleton{"rig.skel", Resource::Manual};
    RecordingBlender blender;
    CountingAnimSystem system;
};

TEST_F(SkillAnimDownload, AnAnimationArriving300MsLaterStarts300MsIntoIt)
{
    start({"late.anim"});
    retrieve("late.anim");
    server.hold();
    system.AddAnimation("late.anim", -1, 100, 1.0f, "skill", nullptr, nullptr, 0);
    EXPECT_EQ(system.GetMainAnimState(), nullptr);
    ASSERT_NE(system.GetPendingRequest(), nullptr);
    EXPECT_EQ(system.GetPendingRequest()->animName, "late.anim");
    EXPECT_EQ(system.GetPendingRequest()->requestTime, 1000u);
    ASSERT_TRUE(server.waitForOpenRequests(1));

    m_nNowUs += 300'000;
    server.release();
    ASSERT_TRUE(tickUntil([&] { return system.GetMainAnimState() != nullptr; }));
    AnimState* state = system.GetMainAnimState();
    EXPECT_EQ(state->getAnimation()->getName(), "late.anim");
    EXPECT_EQ(state->getTimePosition(), 300u);
    EXPECT_EQ(system.GetPlayRecord().length, 1000u);
    EXPECT_EQ(blender.played.back(), std::make_pair(state, 100u));
    EXPECT_EQ(system.GetPendingRequest(), nullptr);
    EXPECT_EQ(server.count(remoteOf("late.anim")), 1);
}

TEST_F(SkillAnimDownload, ASecondRequestTakesThePlaceOfTheWaitingOne)
{
    start({"first.anim", "second.anim"});
    retrieve("first.anim");
    retrieve("second.anim");
    server.hold();
    system.AddAnimation("first.anim", -1, 0, 1.0f, "one", nullptr, nullptr, 0);
    system.AddAnimation("second.anim", 2, 0, 1.0f, "two", nullptr, nullptr, 0);
    ASSERT_NE(system.GetPendingRequest(), nullptr);
    EXPECT_EQ(system.GetPendingRequest()->animName, "second.anim");
    ASSERT_TRUE(server.waitForOpenRequests(2));
    server.release();
    ASSERT_TRUE(tickUntil([&] { return manager->getLoadingCount() == 0 && system.GetMainAnimState() != nullptr; }));
    EXPECT_EQ(system.answers, 1) << "the first download no longer answers here";
    EXPECT_EQ(system.GetMainAnimState()->getAnimation()->getName(), "second.anim");
    EXPECT_EQ(system.GetPlayRecord().skillName, "two");
    EXPECT_EQ(system.GetPlayRecord().loopsLeft, 2);
}

TEST_F(SkillAnimDownload, AFailedDownloadIsAskedForAgain)
{
    start({}, {"lost.anim"});
    retrieve("lost.anim");
    system.AddAnimation("lost.anim", 1, 0, 1.0f, "skill", nullptr, nullptr, 0);
    // Each failure replays the request, which asks again until the attempts run out.
    ASSERT_TRUE(tickUntil([&] { return system.answers == 3 && manager->getLoadingCount() == 0; }));
    EXPECT_EQ(server.count(remoteOf("lost.anim")), 3);
    EXPECT_EQ(system.getDownloadAttempts(), 3);
    ASSERT_NE(system.GetPendingRequest(), nullptr);
    EXPECT_EQ(system.GetPendingRequest()->animName, "lost.anim");
    EXPECT_EQ(system.GetMainAnimState(), nullptr);
    EXPECT_TRUE(world.messageBoxes.empty());
}

TEST_F(SkillAnimDownload, AnAnimationUnknownToTheManagerPlaysWhenItArrivesAndIsFetchedOnce)
{
    start({"unknown.anim"});
    const std::size_t reports = LogCapture::countContaining("SkillAnimSystem::AddAnimation anim file isn't exist.");
    system.AddAnimation("unknown.anim", 1, 0, 1.0f, "skill", nullptr, nullptr, 0);
    ASSERT_NE(system.GetPendingRequest(), nullptr);
    ASSERT_TRUE(tickUntil([&] { return system.GetMainAnimState() != nullptr; }));
    EXPECT_EQ(system.GetMainAnimState()->getAnimation()->getName(), "unknown.anim");
    EXPECT_EQ(system.GetPlayRecord().skillName, "skill");
    EXPECT_EQ(system.GetPendingRequest(), nullptr);
    EXPECT_EQ(system.answers, 1);
    system.Stop();
    system.AddAnimation("unknown.anim", 1, 0, 1.0f, "again", nullptr, nullptr, 0);
    EXPECT_NE(system.GetMainAnimState(), nullptr) << "a later play finds it without a download";
    EXPECT_EQ(manager->getLoadingCount(), 0u);
    EXPECT_EQ(server.count(remoteOf("unknown.anim")), 1);
    EXPECT_TRUE(world.messageBoxes.empty());
    EXPECT_EQ(LogCapture::countContaining("SkillAnimSystem::AddAnimation anim file isn't exist."), reports);
}

TEST_F(SkillAnimDownload, ASystemGoneWhileAnUnknownAnimationDownloadsIsNotAnswered)
{
    start({"unknown.anim"});
    server.hold();
    auto waiting = std::make_unique<CountingAnimSystem>();
    waiting->Init(&skeleton, &blender);
    waiting->AddAnimation("unknown.anim", 1, 0, 1.0f, "skill", nullptr, nullptr, 0);
    ASSERT_TRUE(server.waitForOpenRequests(1));
    waiting.reset();
    server.release();
    EXPECT_TRUE(tickUntil([&] { return manager->getLoadingCount() == 0; }));
}
}
}
