#pragma once

#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
class Instance;
class MapInstance;
class PartStorage;
class Scene;
class World;

// The world's owner of scenes: keeps each under an id (from 1, never reused) and under its map,
// ticks and late-ticks them in id order, and deletes destroyed instances with a delay, so no
// instance is deleted while the tick that destroyed it may still hold it. Which kind of scene a
// map gets is the subclass's choice. Main thread only.
//
// Removal: a queued instance is told, detached and out of its scene and the id maps at once; it
// waits in one of two lists, chosen by the phase: destroyed outside the late phase it is deleted
// at the end of the next lateTick, after the scenes' late ticks; destroyed inside it, at the
// start of the following one.
class SceneManager
{
public:
    using SceneList = std::vector<Scene*>;
    using Hook = std::function<void()>;

    // Without a world the script calls go to the current world, when there is one.
    explicit SceneManager(World* world = nullptr);
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // A created scene takes the next id and is recorded under it and under its map before it is
    // returned (recordScene); getOrCreateScene answers the map's recorded scene when it has one.
    virtual Scene* createScene(MapInstance* map) = 0;
    virtual Scene* getOrCreateScene(MapInstance* map) = 0;
    // Null does nothing.
    virtual void releaseScene(Scene* scene);
    // Deletes the scene of the id with its tree; an unknown id changes nothing. Released while the
    // scenes tick, the scene leaves the manager at once and is deleted when the walk is over.
    virtual void releaseScene(std::int64_t id);
    // The message queue's flush (the tick-start hook), then every scene's tick.
    virtual void tick(std::uint32_t elapsedMs);
    // The late phase's removals, the collision dispatch and the scenes' late ticks, then the
    // removals queued outside the late phase.
    virtual void lateTick();

    Scene* getScene(std::int64_t id) const;
    // The map's recorded scene, or null.
    Scene* findSceneOfMap(MapInstance* map) const;
    // In ascending id order.
    SceneList getAllScene() const;
    std::size_t getSceneCount() const { return m_scenesById.size(); }
    PartStorage* getPartStorage() const { return m_pPartStorage; }
    // The world whose scenes these are and whose scripts hear of removals: the manager's, else
    // the current one.
    World* getWorld() const;

    // Ignored for an instance already removed, so scripts are told once.
    void queueRemoveInstance(Instance* instance);
    // Works off the list of the current phase: "remove_instance" with each instance, then its
    // deletion, in the order of queueing, until the list stays empty.
    void processRemoveList();
    // Deletes every scene in id order, then a lateTick works off both lists.
    void releaseAllScenes();
    std::size_t getPendingRemovalCount() const { return m_firstRemovals.size() + m_secondRemovals.size(); }

    // Run first in every tick: the logic message queue installs its flush here.
    static void setTickStartHook(Hook hook);
    // Run in lateTick between the late phase's removals and the scenes' late ticks: the
    // dispatch of the collision objects' and rigid bodies' pending collision events.
    static void setCollisionDispatchHook(Hook hook);
    // Run by every new scene manager, in the order added: the caches that live as long as one
    // (the part collision cache) start empty there.
    static void addConstructionHook(Hook hook);

protected:
    std::int64_t takeNextSceneId() { return m_nNextSceneId++; }
    // Enters the scene under its id and, when it has a map, under the map, and tells the map.
    Scene* recordScene(std::unique_ptr<Scene> scene);

private:
    using RemovalList = std::vector<Instance*, ZEPH::SA<Instance*>>;

    using SceneIds = std::vector<std::int64_t>;

    SceneIds sceneIds() const;
    // Runs the step of every scene, looked up again each time; the scenes released meanwhile
    // are deleted after the walk, since a step of a scene may release that scene.
    void walkScenes(void (Scene::*step)());

    World* m_pWorld;
    PartStorage* m_pPartStorage = nullptr;
    RemovalList m_firstRemovals;
    RemovalList m_secondRemovals;
    bool m_bOutsideLatePhase = true;
    std::int64_t m_nNextSceneId = 1;
    std::map<std::int64_t, std::unique_ptr<Scene>> m_scenesById;
    std::map<MapInstance*, Scene*> m_scenesByMap;
    std::int32_t m_nSceneWalks = 0;
    std::vector<std::unique_ptr<Scene>> m_scenesReleasedInWalk;
};
}
