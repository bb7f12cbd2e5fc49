#pragma once

#include "engine/memory/StlAllocator.h"
#include "logic/instance/Scene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
class Instance;
class MapInstance;
class Scene;
class World;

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

    // The scene of the map with that id, made on first request and recorded in the map.
    Scene* getScene(std::uint64_t id, MapInstance* map, World* world);
    Scene* findScene(std::uint64_t id) const;
    void releaseScene(std::uint64_t id);
    void releaseAllScenes();
    std::size_t getSceneCount() const { return m_scenes.size(); }

    // The per-tick update with the milliseconds since the last: runs the tick-start hook (the
    // message queue's flush) first, then every scene's tick (which takes no time argument).
    virtual void tick(std::uint32_t elapsedMs = 0);
    // After the world's objects and maps: the delayed removals, around the scenes' late tick.
    virtual void lateTick();
    using TickStartHook = std::function<void()>;
    static void setTickStartHook(TickStartHook hook);

protected:
    // The kind of scene a map gets; the client makes its drawing scene.
    virtual std::unique_ptr<Scene> createScene(std::uint64_t id, MapInstance* map, World* world);

private:
    std::map<std::uint64_t, std::unique_ptr<Scene>> m_scenes;
    std::vector<Instance*, ZEPH::SA<Instance*>> m_pendingRemovals;
};
}
