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

// Asked for every entity each frame. Around the camera an entity is about as likely in range as
// not, so the tests are one AND rather than a branch apiece that mispredicts on every other
// entity; only the map, which every entity of a frame shares, is branched on.
bool EntityClient::isVisible() const { return isWithinViewRange() & !m_invisible; }

bool EntityClient::isWithinViewRange() const
{
    const ZEPH::Vector3& position = getPosition();
    const MapInstance* map = getMap();
    if (map == nullptr || isRemoved())
        return false;
    const bool placed =
        (position.x != UnsetComponent) & (position.y != UnsetComponent) & (position.z != UnsetComponent);
    const float distanceSq = position.squaredDistance(EntityClientHost::current().cameraPosition());
    const float viewDistance = static_cast<float>(Object::getViewDistance());
    const bool player = m_bPlayerKind | m_bPlayerFlag | Entity::isPlayer;
    const float playerLimitSq = limitSq(*map, MapInstance::PlayerView);
    const float monsterLimitSq = limitSq(*map, MapInstance::MonsterView);
    const float mapLimitSq = player ? playerLimitSq : monsterLimitSq;
    const bool shownAfterDeath = !isDead() || static_cast<std::int64_t>(getTickCount()) <=
                                                  static_cast<std::int64_t>(m_deadTick) +
                                                      static_cast<std::int64_t>(prop.deathHideTime);
    return placed & (distanceSq <= viewDistance * viewDistance) & (distanceSq <= mapLimitSq) & shownAfterDeath;
}
}
