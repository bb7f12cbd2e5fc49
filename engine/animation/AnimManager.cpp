/*
 * Gives the resource manager a new Animation when it needs one.
 */
#include "engine/animation/AnimManager.h"

#include "engine/animation/Animation.h"

namespace ZEPH
{
Resource* AnimManager::createImpl(const String& name, std::int32_t kind) { return new Animation(name, kind); }
}
