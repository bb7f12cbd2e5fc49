/*
 * Runs the client's frame and, inside it, the fixed steps of the game. tick is called with the
 * frame time, lets runPendingSteps work out from the world clock how many steps are due, and then
 * renders with the fraction of a step left over. runTick does the work of one step. tickCount is
 * the shared measure of progress, and changes to it here are followed by syncWorldClock so that
 * the world's clock agrees.
 */
#include "client/world/Quadron.h"

#include "client/audio/TdAudioEngine.h"
#include "client/blockrender/EntityFxManager.h"
#include "client/blockrender/RenderWorldFrame.h"
#include "client/entity/EntityClient.h"
#include "client/world/CameraIndicator.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/WorldClient.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/util/HotCodeAlignment.h"
#include "logic/world/GameSettings.h"
#include "logic/world/WorldTickClock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace QUADRON
{
namespace
{
constexpr float QuadronDegreesToRadians = 0.01745329f;

std::int32_t& frameBlockQuads()
{
    static std::int32_t s_count = 0;
    return s_count;
}

std::int32_t& prevFrameBlockQuads()
{
    static std::int32_t s_count = 0;
    return s_count;
}

// floor(v) >> 4, the chunk of a world coordinate.
std::int32_t chunkOfCoordinate(float v) { return ZEPH::Math::FloorToInt(v) >> 4; }
}

void Quadron::addBlockQuads(std::int32_t count) { frameBlockQuads() += count; }

std::int32_t Quadron::getPrevFrameBlockQuads() { return prevFrameBlockQuads(); }

inline bool Quadron::isHalted() const
{
    if (world != nullptr && world->isGamePause())
        return true;
    const auto& suspended = applicationHooks().isSuspended;
    return suspended && suspended();
}

// A ring of the last FrameRateWindow frame times: once it is full, each new time replaces the
// oldest and the count stays put.
void Quadron::recordFrameTime(float frameSeconds)
{
    m_frameTimes[m_nFrameTimeNext] = frameSeconds;
    if (++m_nFrameTimeNext == FrameRateWindow)
        m_nFrameTimeNext = 0;
    if (m_nFrameTimeCount < FrameRateWindow)
        ++m_nFrameTimeCount;
}

// A function set in m_averageFps takes precedence. Otherwise this is frames over total time, so
// long frames weigh more: 0.01 and 0.03 seconds give 2 / 0.04 = 50, not the mean of 100 and 33.
// Without any recorded time it is 0.
float Quadron::averageFps() const
{
    if (m_averageFps)
        return m_averageFps();
    float total = 0.0f;
    for (std::size_t i = 0; i < m_nFrameTimeCount; ++i)
        total += m_frameTimes[i];
    return total > 0.0f ? static_cast<float>(m_nFrameTimeCount) / total : 0.0f;
}

void Quadron::syncWorldClock()
{
    if (WorldTickClock* clock = world != nullptr ? world->getTickClock() : nullptr)
        clock->setTickFromMs(tickCount * m_nStepMs);
}

void Quadron::recentreChunkCache(float partial)
{
    const ZEPH::Vector3 viewer = viewerRenderPos(partial);
    // Rounding down before the shift keeps negative coordinates in the right chunk: 17.0 gives 1
    // and -0.5 gives -1, where plain truncation would give 0.
    const ChunkPos centre{chunkOfCoordinate(viewer.x), chunkOfCoordinate(viewer.z)};
    curMap->setChunkCentre(centre);
}

[[gnu::aligned(ZEPH::HotCodeAlignment)]] void Quadron::tick(float frameSeconds)
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::tick");
    // Done before the early return, so the counts roll over even in frames without a world.
    // Readers get the finished count of the previous frame, not the one still growing.
    prevFrameBlockQuads() = frameBlockQuads();
    frameBlockQuads() = 0;
    if (world == nullptr || renderWorld == nullptr)
        return;
    recordFrameTime(frameSeconds);
    ++m_nFramesSinceWorld;
    if (isHalted())
    {
        // A halted frame is still drawn, but with no elapsed time and the last partialTick, so the
        // picture holds still and no step runs.
        renderWorld->updateCameraAndRender(0.0f, partialTick);
        return;
    }
    // Only the simulation sees the capped time; the frame rate was recorded from the full one.
    const float dt = std::min(frameSeconds, MaxFrameSeconds);
    if (curMap != nullptr)
        recentreChunkCache(dt);
    // A provisional sum: runPendingSteps replaces it with the remainder from the clock. It stands
    // during the warm-up frames or when the world has no clock.
    tickTimeLeft += dt;
    refreshMouseOver();
    if (m_nFramesSinceWorld > WarmUpFrames)
        runPendingSteps();
    tickCameraIndicator();
    // Taken after the steps, so it covers only the time not yet simulated: with a tickLength of
    // 0.05 and 0.02 left, it is 0.4.
    partialTick = tickTimeLeft / tickLength;
    renderWorld->updateCameraAndRender(dt, partialTick);
}

// Beside the frame rather than in the indicator's file: nearly every frame only tests it, and
// the call into the indicator's distant code cost more than the test.
void Quadron::tickCameraIndicator()
{
    // Created on the first frame in which the editor check passes, and then updated every frame
    // that gets here, even if the check no longer passes.
    if (cameraIndicator == nullptr && world != nullptr && world->checkEditor(CameraIndicator::EditorMode))
        cameraIndicator = new CameraIndicator();
    if (cameraIndicator != nullptr)
        cameraIndicator->update();
}

[[gnu::aligned(ZEPH::HotCodeAlignment)]] void Quadron::runPendingSteps()
{
    const WorldTickClock* clock = world->getTickClock();
    if (clock == nullptr)
        return;
    // Whole milliseconds in 64 bits: float milliseconds lose whole steps after a few days.
    const std::int64_t now = clock->getElapsedMsSinceStart();
    const std::int64_t stepMs = m_nStepMs;
    // With steps of 50 ms, 70 ms behind gives 1 and 130 ms gives 2 by division. A negative value
    // means the count is ahead of the clock; -30 ms still rounds to 0 and is left alone.
    const std::int64_t behind = now - tickCount * stepMs;
    // Most frames are less than two steps behind: a comparison answers them without a division.
    const std::int64_t pending =
        behind >= 0 && behind < 2 * stepMs ? static_cast<std::int64_t>(behind >= stepMs) : behind / stepMs;
    std::int64_t run = 0;
    if (pending > 1)
    {
        run = pending;
        // When frames already come slower than steps, catching up would slow them further, so one
        // step runs and the rest are skipped. Otherwise the backlog is run in full unless it
        // exceeds five seconds' worth: at a tickRate of 20, 100 pending steps all run but 101 run
        // only one.
        if (averageFps() < tickRate)
            run = 1;
        else if (static_cast<float>(pending) > tickRate * 0.5f)
        {
            ZEPH_LOG_WARNING("===Client::tick===== client frame slow, forwardTicks %d", static_cast<int>(pending));
            if (static_cast<float>(pending) > tickRate * 5.0f)
            {
                ZEPH_LOG_WARNING("===Client::tick===== client frame very slow, skip ticks");
                run = 1;
            }
        }
        if (pending - run > 0)
        {
            // Skipped steps are counted but not run. With 30 pending and 1 to run, the count rises
            // by 29 here and by the last one in the loop, which brings it level with the clock.
            tickCount += pending - run;
            syncWorldClock();
        }
    }
    else if (pending < 0)
    {
        // The count moves back to meet the clock, and run stays 0 so nothing is simulated.
        tickCount += pending;
        syncWorldClock();
    }
    else
        run = pending;
    for (std::int64_t i = 0; i < run; ++i)
    {
        // Remembered for the whole step, so that Begin and End stay paired even if the timer is
        // switched during runTick.
        const bool timed = ZEPH::CPUTimer::IsActive();
        if (timed)
            ZEPH::CPUTimer::Begin("(GT)QuadronTick");
        // Count and clock move first, so that the step already sees its own tick number.
        ++tickCount;
        syncWorldClock();
        runTick();
        if (timed)
            ZEPH::CPUTimer::End();
    }
    // Subtracted as integers and only then made a float, which keeps the small remainder exact
    // however long the session is.
    tickTimeLeft = static_cast<float>(now - tickCount * stepMs) * 0.001f;
}

[[gnu::aligned(ZEPH::HotCodeAlignment)]] void Quadron::runTick()
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::runTick");
    if (world != nullptr && !world->isTimeStopped())
        world->advanceWorldTime();
    // tick tests this before the loop, but an earlier step of the same loop may have paused the
    // game. World time has already advanced by then; everything below, downloads and image
    // callbacks included, waits.
    if (isHalted())
        return;
    if (world != nullptr)
    {
        if (renderWorld != nullptr)
            renderWorld->updateRenderer();
        // Without settings the entities tick as if enabled.
        if (gameSettings == nullptr || gameSettings->getEnableEntityTick())
            world->tick();
    }
    if (EntityFxManager* effects = EntityFxManager::Instance())
        effects->updateEffects();
    if (TdAudioEngine* audio = TdAudioEngine::Instance())
    {
        const float yaw = interpolateViewer(ViewerComponent::Yaw, 1.0f) * QuadronDegreesToRadians;
        const float pitch = interpolateViewer(ViewerComponent::Pitch, 1.0f) * QuadronDegreesToRadians;
        // The listener's forward is level: yaw 0 gives +z and yaw 90 gives -x. Pitch only shortens
        // the vector, which is brought back to length 1 below unless it is too short to divide by,
        // as when looking almost straight up or down.
        ZEPH::Vector3 forward(-std::cos(pitch) * std::sin(yaw), 0.0f, std::cos(pitch) * std::cos(yaw));
        const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
        if (length > 1e-8f)
            forward = ZEPH::Vector3(forward.x / length, 0.0f, forward.z / length);
        audio->setListenerAttributes(viewerRenderPos(1.0f), forward);
    }
    if (ZEPH::ResourceDownloadManager* downloads = ZEPH::ResourceDownloadManager::instance())
        downloads->pumpPrefetchQueue();
    if (ZEPH::ImageManager* images = ZEPH::Singleton<ZEPH::ImageManager>::Instance())
        images->processCallbacks();
    // The GUI manager's pending root-window refresh joins here with the GUI-library bridge.
    updateEntityRenderMode();
}
}
