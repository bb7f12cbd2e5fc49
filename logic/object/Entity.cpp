/*
 * Constructs an entity around a shared configuration and starts curHp at its maxHp; without a
 * configuration curHp stays 0.
 */
#include "logic/object/Entity.h"

#include "logic/objectconfig/ObjectConfigs.h"

namespace QUADRON
{
Entity::Entity(World* world, std::int32_t objID, std::shared_ptr<EntityConfig> config)
    : Object(config, world, objID)
    , m_pConfig(std::move(config))
{
    // Tests the member, since config has been moved from by now and is empty.
    if (m_pConfig)
        curHp = m_pConfig->prop.maxHp;
}
}
