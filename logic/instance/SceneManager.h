#pragma once

#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QUADRON
{
class Instance;

// The delayed removal of destroyed instances: a queued instance is removed at once (its
// events sent, out of the tree and its scene) and deleted on a later pass.
class SceneManager
{
public:
    SceneManager() = default;
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Ignored for an instance already removed, so scripts are told once.
    void queueRemoveInstance(Instance* instance);
    // Deletes the queued instances in the order they were queued.
    void processRemoveList();

    // The per-tick update with the milliseconds since the last: runs the tick-start hook (the
    // message queue's flush) first.
    virtual void tick(std::uint32_t elapsedMs = 0);
    // After the world's objects and maps: the delayed removals, around the scenes' late tick.
    virtual void lateTick();
    using TickStartHook = std::function<void()>;
    static void setTickStartHook(TickStartHook hook);

private:
    std::vector<Instance*, ZEPH::SA<Instance*>> m_pendingRemovals;
};
}
