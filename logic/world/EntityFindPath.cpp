/*
 * Asks the scene's navigation manager for a smoothed path between two points, and returns an empty
 * list when the map, scene or manager is missing.
 */
#include "logic/instance/Scene.h"
#include "logic/navigation/NavigationMgr.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"

namespace QUADRON
{
namespace
{
// The step and the slop the smoothed navigation path is walked with.
constexpr float PathStepSize = 0.5f;
constexpr float PathSlop = 0.1f;
}

std::vector<ZEPH::Vector3> Entity::findPath(const ZEPH::Vector3& from, const ZEPH::Vector3& to) const
{
    std::vector<ZEPH::Vector3> points;
    const Scene* scene = getMap() != nullptr ? getMap()->getScene() : nullptr;
    if (scene == nullptr)
        return points;
    const Scene::NodeList managers = scene->getNodesInGroup(NavigationMgr::groupName());
    // The first node in the group answers for the scene; further ones are not consulted.
    NavigationMgr* manager = managers.empty() ? nullptr : NavigationMgr::fromInstance(managers.front());
    if (manager != nullptr)
        manager->getSmoothPath(from, to, points, PathStepSize, PathSlop);
    return points;
}
}
