#include "logic/world/BlockConfig.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace QUADRON
{
namespace
{
// Every block without a collider of its own shares one unit box: its cells already share their
// block's shape, and a registration resets a record to this default before it reads the table.
const std::shared_ptr<btCollisionShape>& unitCubeShape()
{
    static const std::shared_ptr<btCollisionShape> s_shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    return s_shape;
}
}

BlockConfig::BlockConfig()
    : collider(unitCubeShape(), btTransform(btMatrix3x3::getIdentity(), btVector3(0.5f, 0.5f, 0.5f)))
{
}

void BlockConfig::resetToDefaults()
{
    static const BlockConfig s_defaults;
    *this = s_defaults;
}
}
