/*
 * Lists and unlists a node for ticking and walks a group's list. The scene owns the lists and
 * keeps each node's index; this code only tests the index for -1 and asks the scene to add or
 * remove the node.
 */
#include "logic/instance/CanTick.h"

#include "engine/log/Log.h"
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"

namespace QUADRON
{
void CanTick::enableTick(std::int32_t group)
{
    if (group < 0 || group >= TickGroupCount || m_tickIndices[group] != -1)
        return;
    Instance* node = static_cast<Instance*>(this);
    Scene* scene = node->getScene();
    if (scene == nullptr)
    {
        ZEPH_LOG_ERROR("Cannot tick a node without scene attached");
        return;
    }
    scene->addTickNode(group, node);
}

void CanTick::disableTick(std::int32_t group)
{
    if (group < 0 || group >= TickGroupCount || m_tickIndices[group] == -1)
        return;
    Instance* node = static_cast<Instance*>(this);
    // Without a scene there is no list to leave, and the index stays as it is.
    if (Scene* scene = node->getScene())
        scene->removeTickNode(group, node);
}

void CanTick::disableAllTicks()
{
    for (std::int32_t group = 0; group < TickGroupCount; ++group)
    {
        if (m_tickIndices[group] != -1)
            disableTick(group);
    }
}

void CanTick::runTickGroup(const TickList& snapshot, std::int32_t group, std::size_t first)
{
    const std::int32_t code = TickNotificationBase + group;
    // Nodes listed during the walk are not in the snapshot and wait for a later one.
    for (std::size_t i = first; i < snapshot.size(); ++i)
    {
        Instance* node = snapshot[i];
        // Nodes are deleted only by the scene manager's removal pass, never inside a tick, so
        // the pointers of the snapshot stay valid for the whole walk.
        if (node->m_tickIndices[group] != -1)
            node->notification(code, false);
    }
}
}
