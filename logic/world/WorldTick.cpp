/*
 * Runs one world step over a snapshot of the tick set. Bounds are refreshed first, then static and
 * normal object ticks run, penetration is solved and the script's handle_tick is called. Late
 * ticks, finished HTTP work and downloads, maps and the scene manager follow. Positions are
 * recorded and queued objects deleted at the very end, because earlier phases still read the
 * snapshot's pointers.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/TraceLogToggle.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/SceneManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/PenetrationSolver.h"
#include "logic/world/World.h"

#include <algorithm>

namespace QUADRON
{
// A clock set on the world takes precedence over the engine timer; without either the time is 0.
std::uint32_t World::nowMilliseconds() const
{
    if (m_clock)
        return m_clock();
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getTimerMilliseconds() : 0;
}

void World::raiseHandleTick(std::uint32_t elapsedMs)
{
    // Only the value given to the script is capped; the scene manager receives the full elapsed
    // time.
    const auto capped = static_cast<std::int64_t>(std::min(elapsedMs, MaxHandleTickElapsedMs));
    m_pLuaEngine->callFunction("handle_tick", capped);
}

void World::raiseScriptEvent(const char* function)
{
    if (m_pLuaEngine)
        m_pLuaEngine->callFunction(function);
}

void World::tick()
{
    ZEPH_PROFILE_NAMED("QUADRON::World::tick");
    ++m_nTickCount;
    // The broadphase statistics and the asynchronous chunk loader join here with their
    // subsystems.
    normalEntityTickCount = 0;
    staticEntityTickCount = 0;
    normalEntityLateTickCount = 0;
    staticEntityLateTickCount = 0;

    // Objects spawned or removed during the tick do not disturb the walks over the snapshot.
    m_tickSnapshot.assign(m_tickObjects.begin(), m_tickObjects.end());
    // Asked again in every pass, since a callback in an earlier one may have removed an object or
    // taken it off its map.
    const auto live = [](const Object* object) { return !object->isRemoved() && object->getMap() != nullptr; };
    {
        ZEPH_PROFILE_NAMED("UpdateAABB");
        for (Object* object : m_tickSnapshot)
        {
            if (live(object))
                object->updateAabb();
        }
    }
    {
        ZEPH_PROFILE_NAMED("StaticTickAndUpdateAABB1");
        const std::vector<Object*> once = m_staticTickOnceObjects.members();
        for (Object* object : once)
        {
            if (live(object))
            {
                object->staticTick();
                object->updateAabb();
            }
        }
        // Emptied so that the next tick does not run these objects again.
        m_staticTickOnceObjects.clear();
    }
    {
        ZEPH_PROFILE_NAMED("StaticTickAndUpdateAABB2");
        // This set is not cleared, so its members run every tick. An object in both static sets
        // gets two staticTick calls in this one.
        const std::vector<Object*> always = m_staticTickObjects.members();
        for (Object* object : always)
        {
            if (live(object))
            {
                object->staticTick();
                object->updateAabb();
            }
        }
    }
    {
        ZEPH_PROFILE_NAMED("TickAndUpdateAABB");
        for (Object* object : m_tickSnapshot)
        {
            if (live(object))
            {
                object->tick();
                object->updateAabb();
            }
        }
    }
    if (solvesPenetration())
    {
        ZEPH_PROFILE_NAMED("SolvePenetration");
        forEachMapInstance([](MapInstance& map) { PenetrationSolver::ApplyOffsets(&map); });
    }
    std::uint32_t elapsedMs = 0;
    {
        ZEPH_PROFILE_NAMED("handle_tick");
        const std::uint32_t now = nowMilliseconds();
        // 0 means no tick has been timed yet, so the first handle_tick receives 0 instead of the
        // whole time on the clock.
        if (m_nLastHandleTickTime == 0)
            m_nLastHandleTickTime = now;
        // Unsigned subtraction survives a wrap of the clock: from 4294967290 to 10 gives 16.
        elapsedMs = now - m_nLastHandleTickTime;
        raiseHandleTick(elapsedMs);
        // Stores the time taken before the handler ran, so the handler's own duration counts
        // towards the next elapsed time.
        m_nLastHandleTickTime = now;
    }
    {
        ZEPH_PROFILE_NAMED("LateTick");
        // Objects spawned since the snapshot was taken are not in it and get their first late tick
        // in the next step.
        for (Object* object : m_tickSnapshot)
        {
            if (live(object))
                object->lateTick();
        }
    }
    {
        ZEPH_PROFILE_NAMED("QUADRON::World::checkCprHttpFuture");
        checkCprHttpFuture();
    }
    if (ZEPH::ResourceDownloadManager* downloads = ZEPH::ResourceDownloadManager::instance())
    {
        ZEPH_PROFILE_NAMED("ZEPH::ResourceDownloadManager::processFinished");
        downloads->processFinished();
    }
    {
        ZEPH_PROFILE_NAMED("map_tick");
        forEachMapInstance([](MapInstance& map) { map.tick(); });
    }
    if (ZEPH::TraceLogToggle::s_bSetAabb)
        forEachMapInstance([](MapInstance& map) { map.getPhysicsWorld().printMovedProxyCounts(); });
    if (m_pSceneManager != nullptr)
    {
        {
            ZEPH_PROFILE_NAMED("scene_tick");
            m_pSceneManager->tick(elapsedMs);
        }
        ZEPH_PROFILE_NAMED("scene_late_tick");
        m_pSceneManager->lateTick();
    }
    // Walks the current set, not the snapshot, so objects spawned during this tick are recorded
    // too.
    for (Object* object : m_tickObjects)
        object->recordPosition();
    // An object removed mid-tick stays in the snapshot and is still asked whether it is live, so
    // its memory must last until here. The next tick refills the snapshot before reading it.
    deleteQueuedObjects();
}
}
