#include "logic/world/BlockConfig.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace QUADRON
{
BlockConfig::BlockConfig()
    : collider(std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)),
               btTransform(btMatrix3x3::getIdentity(), btVector3(0.5f, 0.5f, 0.5f)))
{
}
}
