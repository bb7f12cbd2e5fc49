/*
 * Runs one blender's pose computation on the calc thread through an atomic pointer that detach()
 * clears, so null means the blender must not be touched.
 */
#include "engine/animation/BlenderEvent.h"

#include "engine/animation/AnimBlender.h"

namespace ZEPH
{
BlenderEvent::~BlenderEvent()
{
    if (AnimBlender* blender = m_pBlender.load(std::memory_order_acquire))
        blender->onEventDeleted();
}

bool BlenderEvent::ProcessEvent()
{
    AnimBlender* blender = m_pBlender.load(std::memory_order_acquire);
    if (blender == nullptr)
        return false;
    blender->computeAsyncPose();
    return true;
}
}
