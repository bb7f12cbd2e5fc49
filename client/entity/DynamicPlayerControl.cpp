/*
 * Runs one control tick for a player moved by its body: the walk first, then the movement packet,
 * so that the packet carries the walk's result.
 */
#include "client/entity/DynamicPlayerControl.h"

#include "client/entity/EntityClient.h"
#include "logic/world/DynamicCustomPlayerMove.h"

namespace QUADRON
{
void DynamicPlayerControl::tick()
{
    EntityClient* entity = m_pEntity;
    if (entity == nullptr)
        return;
    MoveBase* controller = entity->getMoveNode();
    if (m_bEnable || dynamic_cast<DynamicCustomPlayerMove*>(controller) == nullptr)
    {
        const std::uint32_t tick = entity->getTickCount();
        beginMove(*entity);
        if (controller != nullptr && entity->canMove())
            walkBy(*entity, *controller);
        endMove(*entity, tick);
    }
    // Reached without a walk too; sendMovePacket sends nothing while the control is disabled.
    sendMovePacket();
}
}
