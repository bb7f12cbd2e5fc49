/*
 * Makes a new Skeleton for the name and kind it is given.
 */
#include "engine/animation/SkeletonManager.h"

#include "engine/animation/Skeleton.h"

namespace ZEPH
{
Resource* SkeletonManager::createImpl(const String& name, std::int32_t kind) { return new Skeleton(name, kind); }
}
