#pragma once

#include "engine/math/Vector3.h"
#include "logic/instance/Instance.h"

#include <cstdint>

namespace QUADRON
{
// The navigation manager of a scene: the node through which parts put box obstacles into the
// scene's navigation mesh. Parts find it as the first node of the scene group
// "NavigationManager", which it joins when it enters a scene. Until the navigation mesh
// exists there is none to change: obstacles are refused and removals do nothing.
class NavigationMgr : public Instance
{
public:
    static const ZEPH::StringName& staticTypeName();
    static const TypeKeys& getTypeKeys();
    // The scene group the manager is found by.
    static const ZEPH::String& groupName();
    // The instance as a navigation manager when it is one, else null.
    static NavigationMgr* fromInstance(Instance* instance);

    const ZEPH::StringName& getTypeName() const override;
    bool isKindOf(const ZEPH::StringName& key) const override;
    bool isA(const ZEPH::String& className) const override;
    void notification(std::int32_t code, bool reversed) override;

    // Removes the obstacle obstacleId first when it is not 0, adds a box (half extents grown by
    // the agent radius in x and z, turned by angle radians about the vertical axis) and writes
    // its id; false without a navigation mesh.
    virtual bool addBoxObstacle(const ZEPH::Vector3& centre, const ZEPH::Vector3& halfExtents, float angle,
                                std::int32_t& obstacleId);
    // Nothing for id 0 or without a navigation mesh.
    virtual void removeObstacle(std::int32_t obstacleId);
};
}
