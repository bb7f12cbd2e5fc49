/*
 * Drives the root directly and checks its start-up and shut-down, frame timing, delayed releases,
 * window sizes and stored settings. Tests that need the engine's managers write resource.cfg
 * before calling initialize, which fails without it; most timing tests skip initialize and call
 * frameMove on the bare root. Replacing the microsecond clock takes real time out of the results,
 * so the expected figures can be worked out by hand. Log checks compare a count taken before the
 * call with one taken after, because the capture may already hold the same message.
 */
#include "tests/engine/root/RootFixture.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/SkillAttackManager.h"
#include "engine/model/MergeMeshManager.h"

#include "engine/config/GlobalProperty.h"
#include "engine/debug/GameClock.h"
#include "engine/debug/MemoryProfiler.h"
#include "engine/debug/Timer.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/log/Log.h"
#include "engine/model/MeshManager.h"
#include "engine/monitor/ResourceMonitor.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/sound/SoundSystem.h"
#include "engine/thread/CalcThread.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/PathUtil.h"
#include "tests/engine/guiimage/HostImageTextures.h"
#include "tests/engine/system/LogCapture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ZEPH
{
namespace
{
// Samples singletons from the first steps of the start-up to nearly the last, so both a start-up
// that stopped too late and a shut-down that stopped too early show up. It asks each Instance for
// null and creates nothing itself.
void expectNoEngineSingletons()
{
    EXPECT_EQ(MemoryProfiler::Instance(), nullptr);
    EXPECT_EQ(GlobalProperty::Instance(), nullptr);
    EXPECT_EQ(Timer::Instance(), nullptr);
    EXPECT_EQ(ArchiveManager::Instance(), nullptr);
    EXPECT_EQ(ResourceGroupManager::Instance(), nullptr);
    EXPECT_EQ(ZipResourceManager::Instance(), nullptr);
    EXPECT_EQ(FileResourceManager::Instance(), nullptr);
    EXPECT_EQ(ResourceMonitor::Instance(), nullptr);
    EXPECT_EQ(StreamThread::Instance(), nullptr);
    EXPECT_EQ(SoundSystem::Instance(), nullptr);
    EXPECT_EQ(ImageManager::Instance(), nullptr);
    EXPECT_EQ(MeshManager::Instance(), nullptr);
}
}

using RootTest = RootFixture;

TEST_F(RootTest, StartsUpAndShutsDownInItsFixedOrder)
{
    writeFile("resource.cfg", "");
    ASSERT_TRUE(m_pRoot->initialize(makeConfig()));
    m_pRoot->destroy();
    // The fixture's TearDown calls destroy a second time; with the observer detached that call has
    // nothing to report to.
    m_pRoot->setStepObserver(nullptr);

    // The whole sequence is compared, so adding, dropping or moving a start-up step means editing
    // both halves. Locale, Charset and WorldConfig::ReLoad appear only in the first half, and
    // KVTResourceLoader is reported as empty in both directions.
    const std::vector<std::string> expected = {
        "Create:SinTable",
        "Create:Locale",
        "Create:Charset",
        "Create:MemoryProfiler",
        "Create:GlobalProperty",
        "Create:ImageCodec::registerCodecs",
        "Create:MeshManager",
        "Create:AnimManager",
        "Create:SkeletonManager",
        "Create:RenderManager",
        "Create:SceneManager",
        "Create:SoundSystem",
        "Create:ActorManager",
        "Create:ImageManager",
        "Create:PendingHttpFutures",
        "Create:AsyncImageLoader",
        "Create:Timer",
        "Create:ThreadEventManager",
        "Create:ArchiveManager",
        "Create:ResourceGroupManager",
        "Create:ZipResourceManager",
        "Create:FileResourceManager",
        "Create:ResourceDownloadManager",
        "Create:ResourceMonitor",
        "Empty:KVTResourceLoader",
        "Create:ResourceMD5Maker::setSignUrl",
        "Create:EffectSystemManager",
        "Create:TessManager",
        "Create:WorldConfig::ReLoad",
        "Create:GUISystem",
        "Create:TouchManager",
        "Create:KeyEventManager",
        "Create:StreamThread",
        "Create:CalcThread",
        // Shut-down: the reverse, without the steps that leave nothing to destroy.
        "Destroy:CalcThread",
        "Destroy:StreamThread",
        "Destroy:KeyEventManager",
        "Destroy:TouchManager",
        "Destroy:GUISystem",
        "Destroy:TessManager",
        "Destroy:EffectSystemManager",
        "Destroy:ResourceMD5Maker::setSignUrl",
        "Empty:KVTResourceLoader",
        "Destroy:ResourceMonitor",
        "Destroy:ResourceDownloadManager",
        "Destroy:FileResourceManager",
        "Destroy:ZipResourceManager",
        "Destroy:ResourceGroupManager",
        "Destroy:ArchiveManager",
        "Destroy:ThreadEventManager",
        "Destroy:Timer",
        "Destroy:AsyncImageLoader",
        "Destroy:PendingHttpFutures",
        "Destroy:ImageManager",
        "Destroy:ActorManager",
        "Destroy:SoundSystem",
        "Destroy:SceneManager",
        "Destroy:RenderManager",
        "Destroy:SkeletonManager",
        "Destroy:AnimManager",
        "Destroy:MeshManager",
        "Destroy:ImageCodec::registerCodecs",
        "Destroy:GlobalProperty",
        "Destroy:MemoryProfiler",
        "Destroy:SinTable",
    };
    EXPECT_EQ(trace(), expected);
    expectNoEngineSingletons();
}

TEST_F(RootTest, InitialisedEngineHoldsItsManagers)
{
    writeFile("resource.cfg", "");
    // The client switch has to be set before initialize, which picks the default global properties
    // by it; the HorizontalFollowSpeed check below depends on that.
    m_pRoot->setClient(true);
    RootConfig config = makeConfig();
    config.lowMemory = true;
    config.fixedAspect = true;
    config.aspectRatio = 0.5625f;
    // No config/engine.json is written here, so initialize has to succeed on defaults and log this
    // text once, with the path exactly as the configuration gives it.
    const std::string defaults = "Not found engine config file [" + std::string(config.engineConfigFile.c_str()) +
                                 "], use default engine config.";
    const std::size_t before = LogCapture::countContaining(defaults);
    ASSERT_TRUE(m_pRoot->initialize(config));
    EXPECT_EQ(LogCapture::countContaining(defaults), before + 1);
    EXPECT_GE(LogCapture::countContaining("Zeph Engine initialised success."), 1u);

    EXPECT_TRUE(PathUtil::EndsWithSeparator(m_pRoot->getRootPath()));
    EXPECT_EQ(m_pRoot->getResourceCachePath(), m_pRoot->getRootPath() + "ResCache");
    EXPECT_TRUE(PathUtil::IsDirExist(m_pRoot->getResourceCachePath()));
    EXPECT_EQ(ResourceRootPaths::current(), m_pRoot);
    EXPECT_TRUE(m_pRoot->isLowMemory());
    EXPECT_TRUE(m_pRoot->isFixedAspect());

    EXPECT_EQ(m_pRoot->getArchiveManager(), ArchiveManager::Instance());
    EXPECT_EQ(m_pRoot->getFileResourceManager(), FileResourceManager::Instance());
    EXPECT_NE(Timer::Instance(), nullptr);
    EXPECT_NE(SoundSystem::Instance(), nullptr);
    ASSERT_NE(ImageManager::Instance(), nullptr);
    EXPECT_EQ(ImageManager::Instance()->getCacheDirectory(), m_pRoot->getRootPath() + "Media/Textures/image_cache/");
    ASSERT_NE(GlobalProperty::Instance(), nullptr);
    // The client switch chose the client defaults.
    EXPECT_TRUE(GlobalProperty::Instance()->hasProperty("HorizontalFollowSpeed"));
    // No engine configuration: the stream thread runs, the calc thread does not.
    ASSERT_NE(m_pRoot->getStreamThread(), nullptr);
    EXPECT_TRUE(m_pRoot->getStreamThread()->IsRunning());
    ASSERT_NE(m_pRoot->getCalcThread(), nullptr);
    EXPECT_FALSE(m_pRoot->getCalcThread()->IsRunning());
}

TEST_F(RootTest, MissingRootFolderFailsBeforeAnySingleton)
{
    // The folder is named but never created. The root has to notice this before the MemoryProfiler
    // step, so there is nothing for a failed initialize to undo among the singletons checked
    // below.
    RootConfig config = makeConfig();
    config.rootPath = (m_folder / "absent").string().c_str();
    const std::size_t before = LogCapture::countContaining("Set root path failed [");
    EXPECT_FALSE(m_pRoot->initialize(config));
    EXPECT_EQ(LogCapture::countContaining("Set root path failed ["), before + 1);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "Create:MemoryProfiler"), 0);
    expectNoEngineSingletons();
}

TEST_F(RootTest, MissingResourceConfigurationFailsAfterTheSingletons)
{
    // The root folder exists but resource.cfg is not written, so the failure comes late, after
    // every creation step has run.
    const RootConfig config = makeConfig();
    const std::string message = "Not found resource config fail [" + std::string(config.resourceConfigFile.c_str()) +
                                "], initialise Zeph Engine failed.";
    const std::size_t before = LogCapture::countContaining(message);
    const std::size_t engineBefore = LogCapture::countContaining("Not found engine config file");
    EXPECT_FALSE(m_pRoot->initialize(config));
    EXPECT_EQ(LogCapture::countContaining(message), before + 1);
    // CalcThread is the last creation step, and with no destroy step after it in the trace,
    // initialize has left the managers standing. They go when the fixture's TearDown calls
    // destroy.
    EXPECT_EQ(trace().back(), "Create:CalcThread");
    // The engine configuration is not read, so the stream thread was never started.
    EXPECT_EQ(LogCapture::countContaining("Not found engine config file"), engineBefore);
    ASSERT_NE(m_pRoot->getStreamThread(), nullptr);
    EXPECT_FALSE(m_pRoot->getStreamThread()->IsRunning());
}

TEST_F(RootTest, EngineConfigurationSwitchesTheThreads)
{
    writeFile("resource.cfg", "");
    // The three leading bytes are a UTF-8 byte order mark, which the reader has to skip. The
    // number 1 does not switch the stream thread on, while the boolean true does take effect for
    // the other setting.
    writeFile("config/engine.json", "\xEF\xBB\xBF{\"EnableStreamThread\": 1, \"EnableFilterAdditional\": true}");
    ASSERT_TRUE(m_pRoot->initialize(makeConfig()));
    EXPECT_FALSE(m_pRoot->getStreamThread()->IsRunning());
    EXPECT_TRUE(m_pRoot->getRenderSettings().switches().enableFilterAdditional);

    // Switched off, the thread runs what is asked of it at once instead of never.
    struct CountedEvent : ThreadEvent
    {
        bool ProcessEvent() override { return ++processed > 0; }
        bool RespondEvent() override { return ++responded > 0; }
        int processed = 0;
        int responded = 0;
    } event;
    m_pRoot->getStreamThread()->AddRequest(&event, false);
    EXPECT_EQ(event.processed, 1);
    EXPECT_EQ(event.responded, 1);
}

TEST_F(RootTest, FrameRatesWithAnInjectedClock)
{
    std::int64_t now = 0;
    // Two sources of time are at work: the real rate comes from this clock's stamps, and the plain
    // rate from the milliseconds given to frameMove. The loop below advances both by 16 ms a frame
    // to keep them in step.
    m_pRoot->setMicrosecondClock([&now] { return now; });

    m_pRoot->frameMove(16);
    EXPECT_EQ(m_pRoot->getRealFPS(), 1);

    // 60 frames 16 ms apart: the stamps of the last second give the real rate.
    for (int i = 1; i < 60; ++i)
    {
        now += 16000;
        m_pRoot->frameMove(16);
    }
    // The first frame is stamped at 0 and the sixtieth at 59 x 16000 = 944000, so 60 stamps span
    // only 59 intervals: 60 / 0.944 = 63.56, cut to 63. The plain rate divides by all 60 frame
    // times, 960 ms, and gives 62.5, cut to 62.
    EXPECT_EQ(m_pRoot->getRealFPS(), 63); // floor(1e6 / (59 * 16000) * 60)
    EXPECT_EQ(m_pRoot->getFPS(), 62u);    // truncate(60 * 1000 / 960)
    EXPECT_EQ(m_pRoot->getTimerMilliseconds(), 944u);

    // A pause of more than a second drops every older stamp.
    now += 1500000;
    m_pRoot->frameMove(16);
    EXPECT_EQ(m_pRoot->getRealFPS(), 1);
    EXPECT_GE(*Root::getRunTime(), 61 * 0.016f - 0.001f); // process-wide, so at least this test's frames

    // Milliseconds wrap at 32 bits, as the engine timer's do.
    now = 5000000000000;
    EXPECT_EQ(m_pRoot->getTimerMilliseconds(), 705032704u);
    // Without one it reads the game clock, which a counted run steps by a fixed frame time.
    m_pRoot->setMicrosecondClock(nullptr);
    GameClock::setFixedStep(1000000000 / 60);
    for (int i = 0; i < 3; ++i)
        GameClock::advanceFrame();
    EXPECT_EQ(m_pRoot->getTimerMilliseconds(), 49u); // 3 steps of 16666666 ns
    // The same 49999998 ns cut to microseconds; the nanoseconds are summed before the division, as
    // three steps cut one by one would give 3 x 16666 = 49998.
    EXPECT_EQ(m_pRoot->nowMicroseconds(), 49999u);
    // The step is set through a static call and would otherwise stay on for the tests that run
    // later in the process.
    GameClock::setFixedStep(0);
}

TEST_F(RootTest, StatisticsWindowResetsAtFiveSeconds)
{
    // The clock stands still, so the statistics can only come from the milliseconds handed to
    // frameMove.
    m_pRoot->setMicrosecondClock([] { return 0; });
    const FrameStatistics& stats = m_pRoot->getFrameStatistics();
    for (int i = 0; i < 4; ++i)
        m_pRoot->frameMove(1000);
    m_pRoot->frameMove(1700); // the longest frame, and the window passes 5000 ms
    // Four frames of 1000 ms and one of 1700 make 5700. The window gives up 5000 and carries the
    // remaining 700 over, while its frame count and longest frame start again from zero. The total
    // and the last frame time are not touched by the reset.
    EXPECT_EQ(stats.getWindowTime(), 700u);
    EXPECT_EQ(stats.getWindowFrames(), 0u);
    EXPECT_EQ(stats.getLongestFrame(), 0u);
    EXPECT_EQ(stats.getFPS(), 0u); // truncate(5 * 1000 / 5700) stays until the next frame
    EXPECT_EQ(stats.getTotalFrames(), 5u);
    EXPECT_EQ(stats.getLastFrameTime(), 1700u);

    m_pRoot->frameMove(300);
    // The carried 700 plus 300 make 1000 ms holding a single counted frame, hence a rate of 1 and
    // a longest frame of 300.
    EXPECT_EQ(stats.getWindowTime(), 1000u);
    EXPECT_EQ(stats.getFPS(), 1u);
    EXPECT_EQ(stats.getLongestFrame(), 300u);
}

// The run time the shaders and scripts read after four days of frames (one frame of them here):
// a float sum's step is then 0.03 s, and a 10 ms frame added to it added nothing.
TEST_F(RootTest, TheRunTimeKeepsCountingAfterDaysOfFrames)
{
    m_pRoot->setMicrosecondClock([] { return 0; });
    // Four days are 345600000 ms, which still fits a 32-bit integer, or 345600 s. Between 2^18 and
    // 2^19 a float moves in steps of 2^-5 = 0.03125.
    m_pRoot->frameMove(4 * 24 * 3600 * 1000);
    const float before = *Root::getRunTime();
    for (int i = 0; i < 100; ++i)
        m_pRoot->frameMove(10);
    // A hundred frames of 10 ms make one second. Each of the two readings may be rounded by up to
    // half a step, so their difference can be off by a whole one, 0.03125, which the tolerance of
    // 0.04 allows.
    EXPECT_NEAR(*Root::getRunTime() - before, 1.0f, 0.04f);
}

TEST_F(RootTest, DelayedReleasesRunOneGroupAFrame)
{
    m_pRoot->setMicrosecondClock([] { return 0; });
    std::vector<std::pair<int, std::uint32_t>> runs;
    DelayReleaseSchedule& schedule = m_pRoot->getDelayReleaseSchedule();
    // Every group gets one callback that records its own number and the age it is given. The group
    // is captured by value because the loop variable changes, and the list by reference so that
    // all the callbacks write to the same one.
    for (int group = 0; group < static_cast<int>(DelayReleaseSchedule::GroupCount); ++group)
        schedule.add(static_cast<DelayReleaseSchedule::Group>(group),
                     [&runs, group](std::uint32_t age) { runs.emplace_back(group, age); });

    for (std::uint32_t frame = 1; frame <= 26; ++frame)
        m_pRoot->frameMove(10);

    // Window frames 1..4 -> group 0, 5..9 -> 1, ..., 20..24 -> 4, 25 and 26 -> 0 again.
    ASSERT_EQ(runs.size(), 26u);
    // The group is the frame number divided by 5, modulo 5: frame 7 gives 1, frame 24 gives 4 and
    // frame 25 gives 0. The first run has four entries instead of five because counting starts at
    // frame 1.
    const int expectedGroups[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 0, 0};
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].first, expectedGroups[i]) << "frame " << i + 1;
        // A group has its turn in only five of every 25 frames, so each turn passes on 5 x 10 ms
        // to make up for the others.
        EXPECT_EQ(runs[i].second, 50u); // five frames' worth of time
    }
}

// Parked textures and imagesets age in the first group's frames, by five frames' worth of time.
TEST_F(RootTest, TheTexturesAndImagesetsFramesAgeTheirParkedResources)
{
    m_pRoot->setMicrosecondClock([] { return 0; });
    HostImageTextureManager textures;
    // Initialize is not called in this test, so the test makes the imageset manager itself and
    // destroys it at the end.
    GUIImagesetManager* imagesets = Singleton<GUIImagesetManager>::create();
    textures.setDelay(200);
    imagesets->setDelay(200);
    // Both resources are released into their pools instead of being destroyed at once. Their ages
    // go 50, 100, 150 and then 200, which equals the delay, so reaching it is enough to be
    // removed.
    textures.releaseResource(textures.createTexture("parked.png", 4, Texture::LT_RESOURCE, false, false), true);
    imagesets->releaseResource(imagesets->createImageset("parked.json", false), true);
    // Window frames 1 to 3 age them by 5 x 10 ms each, the fourth reaches the delay.
    for (std::uint32_t frame = 1; frame <= 3; ++frame)
        m_pRoot->frameMove(10);
    EXPECT_TRUE(textures.isPooled("parked.png"));
    EXPECT_TRUE(imagesets->isPooled("parked.json"));
    m_pRoot->frameMove(10);
    EXPECT_FALSE(textures.isPooled("parked.png"));
    EXPECT_FALSE(imagesets->isPooled("parked.json"));
    Singleton<GUIImagesetManager>::destroy();
}

// The actor manager comes with its template manager, merge-mesh manager and skill-attack manager;
// its delayed actors go in the fifth group's frames, and everything goes at shut-down.
TEST_F(RootTest, TheActorManagerDestroysDelayedActorsInTheActorFramesOfTheDelayedPass)
{
    writeFile("resource.cfg", "");
    m_pRoot->setMicrosecondClock([] { return 0; });
    ASSERT_TRUE(m_pRoot->initialize(makeConfig()));
    ActorManager* actors = ActorManager::Instance();
    ASSERT_NE(actors, nullptr);
    EXPECT_EQ(actors->getTemplateManager(), ActorTemplateDataManager::Instance());
    EXPECT_NE(Singleton<MergeMeshManager>::Instance(), nullptr);
    EXPECT_NE(Singleton<SkillAttackManager>::Instance(), nullptr);

    auto* actor = new ActorObject(false, false, 0, false, false);
    bool destroyed = false;
    // The test never deletes the actor, so this callback is how it learns that the manager has
    // finished with it.
    actor->m_destroyCallback = [&destroyed] { destroyed = true; };
    actors->insertLiveActor(actor);
    actors->DestroyActor(actor);
    actors->preUpdateActors();
    // The fifth group's turn starts at frame 20, as 20 / 5 = 4, so nineteen frames must leave the
    // actor waiting and the next one must take it. Frames run before this loop would shift that
    // count.
    for (std::uint32_t frame = 1; frame < 20; ++frame)
        m_pRoot->frameMove(10);
    EXPECT_EQ(actors->getDelayDestroyCount(), 1u) << "frames 1 to 19 belong to the other groups";
    m_pRoot->frameMove(10);
    EXPECT_EQ(actors->getDelayDestroyCount(), 0u);
    // Handed to the pre-destroy and destroy events, answered in the frames that follow however
    // long the stream thread takes; only a hung one takes a minute.
    const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!destroyed && std::chrono::steady_clock::now() < hung)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_pRoot->frameMove(10);
    }
    EXPECT_TRUE(destroyed);

    // Called here and not left to TearDown, so that the instances can be checked once the engine
    // is down.
    m_pRoot->destroy();
    EXPECT_EQ(ActorManager::Instance(), nullptr);
    EXPECT_EQ(ActorTemplateDataManager::Instance(), nullptr);
    EXPECT_EQ(Singleton<MergeMeshManager>::Instance(), nullptr);
}

TEST_F(RootTest, OnSizeRefusesZeroSizes)
{
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        bool accepted;
    };
    const Case cases[] = {{0, 600, false}, {1280, 0, false}, {0, 0, false}, {1280, 720, true}};
    // One zero side is enough for a refusal, and each refusal logs exactly one line.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::size_t before = LogCapture::countContaining(" Root::onSize: Width or Height is 0 !!! ");
        EXPECT_EQ(m_pRoot->onSize(c.width, c.height), c.accepted);
        EXPECT_EQ(LogCapture::countContaining(" Root::onSize: Width or Height is 0 !!! "),
                  before + (c.accepted ? 0 : 1));
        // Before the renderer is up nothing is stored.
        EXPECT_EQ(m_pRoot->getRealWidth(), Root::DefaultWidth);
        EXPECT_EQ(m_pRoot->getRealHeight(), Root::DefaultHeight);
    }
}

TEST(ViewportFit, AspectCases)
{
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        bool fixed;
        float aspect;
        std::uint32_t top;
        std::uint32_t viewportHeight;
    };
    // With a fixed aspect the height is width x aspect, centred when the window is taller: 1280 x
    // 0.5625 = 720, and (1000 - 720) / 2 = 140. A window only 600 high keeps the 720 and a top of
    // 0, not a negative one. In the last case 1001 x 0.5 = 500.5 is cut to 500, which leaves a top
    // of 250.
    const Case cases[] = {
        {1280, 1000, true, 0.5625f, 140, 720},
        {1280, 600, true, 0.5625f, 0, 720},
        {1280, 720, true, 0.5625f, 0, 720},
        {1280, 1000, false, 0.5625f, 0, 1000},
        {1001, 1000, true, 0.5f, 250, 500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const ViewportFit fit = ViewportFit::of(c.width, c.height, c.fixed, c.aspect);
        EXPECT_EQ(fit.top, c.top);
        EXPECT_EQ(fit.height, c.viewportHeight);
    }
}

TEST_F(RootTest, WriteablePathHoldsTheLog)
{
    m_pRoot->setWriteablePath("/tmp/pelorin-writeable/");
    EXPECT_EQ(Log::getLogDirectory(), "/tmp/pelorin-writeable/");
    EXPECT_EQ(m_pRoot->getLogPath(), "/tmp/pelorin-writeable/" + Log::getConfig().fileName);
    // The directory is held by Log and not by this root, so it is set again before other tests
    // log.
    m_pRoot->setWriteablePath("");
}

TEST_F(RootTest, ScreenShotRequestsQueueUp)
{
    m_pRoot->pushScreenShotInfo("a.png", 1, 2);
    m_pRoot->pushScreenShotInfo("b.png", 3, 4);
    EXPECT_EQ(m_pRoot->getScreenShotInfoSize(), 2u);
    m_pRoot->clearScreenShotInfo();
    EXPECT_EQ(m_pRoot->getScreenShotInfoSize(), 0u);
}

TEST_F(RootTest, ConfigurationTurnsTheEffectsDistortionOnAndTheSwitchReachesTheManager)
{
    writeFile("resource.cfg", "");
    // The false given here does not keep distortion off: it is off before initialize and on
    // afterwards, in the root and in its render settings. Only the later setEnableDistortion call
    // turns it off, and that call must reach the effect manager too.
    writeFile("config/engine.json", R"({"EnableDistortion": false})");
    EXPECT_FALSE(m_pRoot->getEnableDistortion());
    ASSERT_TRUE(m_pRoot->initialize(makeConfig()));
    ASSERT_NE(EffectSystemManager::Instance(), nullptr);
    EXPECT_TRUE(m_pRoot->getEnableDistortion());
    EXPECT_TRUE(m_pRoot->getRenderSettings().getEnableDistortion());
    m_pRoot->setEnableDistortion(false);
    EXPECT_FALSE(EffectSystemManager::Instance()->getEnableDistortion());
    EXPECT_FALSE(m_pRoot->getRenderSettings().getEnableDistortion());
    m_pRoot->destroy();
    EXPECT_EQ(EffectSystemManager::Instance(), nullptr);
}
}
