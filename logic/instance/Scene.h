#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <map>
#include <vector>

namespace QUADRON
{
class Instance;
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

    explicit Scene(World* world = nullptr) : m_pWorld(world) {}
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Creates the group when missing; a member is listed once. The group counts as changed.
    virtual Group* addToGroup(const ZEPH::String& name, Instance* instance);
    virtual void removeFromGroup(const ZEPH::String& name, Instance* instance);
    // The world that owns the scene's map; null for a scene outside any world.
    World* getWorld() const { return m_pWorld; }
    // Null for a group never created.
    const Group* findGroup(const ZEPH::String& name) const;

    virtual void onInstanceLeaving(Instance*) {}
    virtual void onPropertyChanged(Instance*, const ZEPH::String& /*name*/, const ZEPH::String& /*text*/) {}

private:
    World* m_pWorld;
    std::map<ZEPH::String, Group> m_groups;
};
}
