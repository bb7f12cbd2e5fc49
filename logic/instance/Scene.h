#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace QUADRON
{
class Instance;
class MapInstance;
class World;

// What the instance tree needs of the scene that owns a subtree: its named groups and the
// hooks through which it hears of instances. The map's logic scene builds on this.
class Scene
{
public:
    struct Group
    {
        std::vector<Instance*, ZEPH::SA<Instance*>> members; // in joining order, no duplicates
        bool changed = false;
    };

    using NodeList = std::vector<Instance*, ZEPH::SA<Instance*>>;
    static constexpr std::int32_t kTickNotificationBase = 14; // group g hears 14 + g

    explicit Scene(World* world = nullptr) : m_pWorld(world) {}
    // The scene of a map, kept by the scene manager under the id.
    Scene(std::uint64_t id, MapInstance* map, World* world);
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Creates the group when missing; a member is listed once. The group counts as changed.
    virtual Group* addToGroup(const ZEPH::String& name, Instance* instance);
    // The last member leaving erases the group.
    virtual void removeFromGroup(const ZEPH::String& name, Instance* instance);
    // Script "getPartsInGroup": a copy, empty for an unknown group.
    NodeList getNodesInGroup(const ZEPH::String& name) const;
    // Creates no group.
    void markGroupChanged(const ZEPH::String& name);
    // Script "notifyGroupParts": the notification to a copy of the members, in order.
    void notifyGroupNodes(const ZEPH::String& name, std::int32_t code);

    // Tick lists: constant-time registration; removal moves the last node into the gap.
    void registerTick(std::int32_t group, Instance* node);
    void unregisterTick(std::int32_t group, Instance* node);
    const NodeList& getTickList(std::int32_t group) const { return m_tickLists[group]; }

    // Notification 14 to tick group 0; the argument is not used.
    virtual void tick(std::uint32_t elapsedMs = 0);
    // Notification 15 to tick group 1. Group 2 is listed but run by neither.
    virtual void lateTick();

    std::uint64_t getId() const { return m_nId; }
    MapInstance* getMap() const { return m_pMap; }
    bool getEditorCanCollide() const { return m_bEditorCanCollide; }
    void setEditorCanCollide(bool canCollide) { m_bEditorCanCollide = canCollide; }
    // The world that owns the scene's map; null for a scene outside any world.
    World* getWorld() const { return m_pWorld; }
    // Null for a group never created.
    const Group* findGroup(const ZEPH::String& name) const;

    virtual void onInstanceLeaving(Instance*) {}
    virtual void onPropertyChanged(Instance*, const ZEPH::String& /*name*/, const ZEPH::String& /*text*/) {}

private:
    void notifyTickList(std::int32_t group);

    World* m_pWorld;
    std::map<ZEPH::String, Group> m_groups;
    bool m_bEditorCanCollide = true;
    std::uint64_t m_nId = 0;
    MapInstance* m_pMap = nullptr;
    NodeList m_tickLists[3];
};
}
