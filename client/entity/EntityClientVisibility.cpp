#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"

#include <limits>

namespace QUADRON
{
namespace
{
// The square of the map's limit for the kind; unlimited while the switch is off or the limit is
// not positive.
float limitSq(const MapInstance& map, MapInstance::ViewDistanceKind kind)
{
    if (!map.isViewDistanceSet(kind))
        return std::numeric_limits<float>::infinity();
    const float limit = map.getViewDistance(kind);
    return limit > 0.0f ? limit * limit : std::numeric_limits<float>::infinity();
}
}

// Asked for every entity each frame; most of them are out of range, so the distance comes first
// and what lives elsewhere in the object is read only for those in range.
bool EntityClient::isVisible() const { return isWithinViewRange() && !m_invisible; }

bool EntityClient::isWithinViewRange() const
{
    const ZEPH::Vector3& position = getPosition();
    if (position.x == UnsetComponent || position.y == UnsetComponent || position.z == UnsetComponent)
        return false;
    const float distanceSq = position.squaredDistance(EntityClientHost::current().cameraPosition());
    const float viewDistance = static_cast<float>(Object::getViewDistance());
    const MapInstance* map = getMap();
    if (distanceSq > viewDistance * viewDistance || map == nullptr || isRemoved())
        return false;
    const std::int32_t kind = getTypeCode();
    const bool player = (kind == LocalPlayerKind) | (kind == OtherPlayerKind) | m_bPlayerFlag | Entity::isPlayer;
    const float mapLimitSq = limitSq(*map, player ? MapInstance::PlayerView : MapInstance::MonsterView);
    const bool shownAfterDeath = !isDead() || static_cast<std::int64_t>(getTickCount()) <=
                                                  static_cast<std::int64_t>(m_deadTick) +
                                                      static_cast<std::int64_t>(prop.deathHideTime);
    return (distanceSq <= mapLimitSq) & shownAfterDeath;
}
}
