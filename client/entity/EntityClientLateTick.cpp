#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "logic/world/BasePart.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float RadiansPerDegree = 0.01745329f;
// The vertical share of a swimmer's move along the camera's pitch.
constexpr float SwimPitchShare = 0.3f;
}

void EntityClient::lateTick()
{
    // Once the server's move is smoothed out the entity walks only while it still moves.
    if (isMoving && moveElapsed(0.0f) >= m_moveSmoothTicks)
        isMoving = hasMoved();
    Entity::lateTick();
    followRiddenBaseAction();
    World* world = getWorld();
    if (m_positionSetByServer && world != nullptr && !world->checkEditor(-1))
    {
        updateCollidableUnderfoot();
        m_positionSetByServer = false;
    }
    if (m_actor != nullptr && !updateShadowHeight())
        return;
    if (world != nullptr)
        ++(isStaticEntity ? world->staticEntityLateTickCount : world->normalEntityLateTickCount);
}

void EntityClient::tryMove(const ZEPH::Vector3& wishMove, const ZEPH::Vector3& moveInput)
{
    ZEPH::Vector3 move = wishMove;
    if (config->enableUpdateDirWithCameraPitch && (move.x != 0.0f || move.z != 0.0f))
    {
        // Swimmers and fliers rise and sink along the camera's pitch.
        const float pitchSine = std::sin(EntityClientHost::current().cameraPitch() * RadiansPerDegree);
        const float fly = flyMode != 0.0f ? flyMode : prop.flyModulus;
        if (forceSwimMode)
            move.y = -(pitchSine * SwimPitchShare * moveInput.z);
        else if (fly > 0.0f)
            move.y = -(pitchSine * fly * moveInput.z);
    }
    // A seated entity's input drives the vehicle of its seat, which reads it from the part.
    if (BasePart* mount = mountObject())
    {
        mount->setMountEntityTryMoveDir(moveInput);
        return;
    }
    Entity::tryMove(move, moveInput);
}
}
