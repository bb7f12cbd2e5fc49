#include "client/worldeffect/WorldEffectManager.h"
#include "engine/checksum/MD5.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/scene/SceneNode.h"
#include "tests/client/worldeffect/WorldEffectTestSupport.h"
#include "tests/engine/download/LocalStoreServer.h"
#include "tests/engine/download/TickDownloads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace WorldEffectDownloadTest
{
namespace
{
using QUADRON::SimpleEffect;
using QUADRON::WorldEffectManager;
using ZEPH::Vector3;

const Vector3 Unit{1.0f, 1.0f, 1.0f};

// The real download manager against a store on 127.0.0.1 that serves effect files under their
// digests; "late.effect" is not on disk when the test begins.
class WorldEffectDownload : public WorldEffectFixture
{
protected:
    void SetUp() override
    {
        WorldEffectFixture::SetUp();
        m_body = emptyEffect("late.effect");
    }
    void TearDown() override
    {
        // The world effects withdraw from the download manager before it goes.
        ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
        downloads.reset();
        WorldEffectFixture::TearDown();
    }
    std::string remoteName() const
    {
        return std::string(ZEPH::MD5(m_body.data(), m_body.size()).hexdigest().c_str()) + "late.effect";
    }
    // Lists late.effect and serves it unless it is lost.
    void start(bool served)
    {
        if (served)
            server.serve(remoteName(), m_body);
        ZEPH::FileResourceManager::Instance()->loadResourcesMD5(
            ZEPH::String(("late.effect=" + remoteName() + "\r\n").c_str()), true);
        downloads = std::make_unique<ZEPH::ResourceDownloadManager>(ZEPH::String(server.url("/").c_str()));
    }
    SimpleEffect* add(const Vector3& position, std::int32_t duration, const char* suffix)
    {
        return effects->addSimpleEffect("late.effect", position, 0, 0, 0, duration, Unit, suffix, false);
    }
    bool tickUntil(const std::function<bool()>& done) { return DownloadTest::tickUntil(*downloads, done); }
    bool finished() const { return downloads->getLoadingCount() == 0; }

    DownloadTest::LocalStoreServer server;
    std::unique_ptr<ZEPH::ResourceDownloadManager> downloads;
    std::string m_body;
};

TEST_F(WorldEffectDownload, AWaitingEffectPlaysOnceItsFileHasCome)
{
    start(true);
    server.hold();
    SimpleEffect* waiting = add(Vector3(4, 5, 6), -1, "w");
    SimpleEffect* removed = add(Vector3(7, 0, 0), 100, "r");
    ASSERT_TRUE(waiting && removed);
    EXPECT_EQ(waiting->mEffect, nullptr);
    EXPECT_EQ(effects->getWaitingEffects().at("late.effect").size(), 2u);
    // Names that scripts rewrite meanwhile: the system still comes under the record's own key.
    waiting->mEffectName = "renamed";
    removed->mTemplateName = "other.effect";
    effects->renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    effects->delSimpleEffect("late.effect", Vector3(7, 0, 0), "r");
    ASSERT_TRUE(server.waitForOpenRequests(1));

    server.release();
    ASSERT_TRUE(tickUntil([&] { return waiting->mEffect != nullptr; }));
    EXPECT_EQ(waiting->mEffect->getState(), ZEPH::EffectSystem::ES_PLAYING);
    EXPECT_EQ(waiting->mEffect->getParentSceneNode(), waiting->mSceneNode);
    EXPECT_EQ(waiting->mEffect->getParentSceneNode()->getWorldPosition(), Vector3(4, 5, 6));
    EXPECT_EQ(manager->getEffectSystem(WorldEffectManager::makeKey("late.effect", Vector3(4, 5, 6), "w")),
              waiting->mEffect);
    EXPECT_EQ(removed->mEffect, nullptr) << "a record that runs out is not started";
    EXPECT_TRUE(effects->getWaitingEffects().empty());
    EXPECT_EQ(manager->getEffectSystem(WorldEffectManager::makeKey("late.effect", Vector3(7, 0, 0), "r")), nullptr);
    effects->renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    EXPECT_EQ(effects->getSimpleEffects().size(), 1u);
}

TEST_F(WorldEffectDownload, AnEffectThatStillCannotBeMadeKeepsWaiting)
{
    // The log outlives a test: counts are taken from here.
    const std::size_t refused = LogCapture::countContaining("can't create effect after download");
    const std::size_t refusedLate = LogCapture::countContaining("can't create effect after download: late.effect");
    start(true);
    // Held until both records wait and the squatter has the name: a file that came sooner would
    // start the second record at once.
    server.hold();
    SimpleEffect* one = add(Vector3(1, 0, 0), -1, "w");
    SimpleEffect* two = add(Vector3(2, 0, 0), -1, "s");
    ASSERT_TRUE(one && two);
    // The records waiting for a file start in address order: the later one's name is taken
    // meanwhile, so the effect system manager refuses it after the earlier one has started.
    SimpleEffect* started = std::min(one, two, std::less<>());
    SimpleEffect* waiting = std::max(one, two, std::less<>());
    writeEffect("other.effect");
    ZEPH::EffectSystem* squatter = manager->createEffectSystem(waiting->mEffectName, "other.effect", false);
    ASSERT_NE(squatter, nullptr);
    ASSERT_TRUE(server.waitForOpenRequests(1));
    server.release();
    const auto refusals = [&] { return LogCapture::countContaining("can't create effect after download") - refused; };
    ASSERT_TRUE(tickUntil([&] { return finished() && refusals() > 0; }));
    EXPECT_EQ(LogCapture::countContaining("can't create effect after download: late.effect") - refusedLate, 1u);
    ASSERT_NE(started->mEffect, nullptr);
    EXPECT_EQ(waiting->mEffect, nullptr);
    EXPECT_EQ(effects->getWaitingEffects().at("late.effect").count(waiting), 1u);

    // A later success retries it, past the one that has started.
    ZEPH::EffectSystem* startedSystem = started->mEffect;
    manager->destroyEffectSystem(squatter);
    effects->onDownloaded(true);
    ASSERT_NE(waiting->mEffect, nullptr);
    EXPECT_EQ(started->mEffect, startedSystem);
    EXPECT_EQ(refusals(), 1u);
    EXPECT_TRUE(effects->getWaitingEffects().empty());
}

TEST_F(WorldEffectDownload, AFailedDownloadChangesNothing)
{
    start(false);
    SimpleEffect* waiting = add(Vector3(1, 0, 0), -1, "w");
    ASSERT_TRUE(tickUntil([&] { return finished() && LogCapture::countContaining("download error") > 0; }));
    EXPECT_EQ(waiting->mEffect, nullptr);
    EXPECT_EQ(effects->getWaitingEffects().at("late.effect").count(waiting), 1u);
    EXPECT_EQ(effects->getDownloadAttempts(), 1);
    // Told of success while the file is still missing, it waits on.
    effects->onDownloaded(true);
    EXPECT_EQ(waiting->mEffect, nullptr);
}
}
}
