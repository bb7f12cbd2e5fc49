#include "logic/world/DynamicCustomPlayerMove.h"

#include "logic/instance/InstanceClassRegistration.h"
#include "logic/physics/BulletMath.h"
#include "logic/world/bindings/MoveNodeScriptClasses.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
void DynamicCustomPlayerMove::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<DynamicCustomPlayerMove, DynamicPlayerMove>(
        "DynamicCustomPlayerMove", true, &openDynamicCustomPlayerMoveScriptClass);
}

QUADRON_DEFINE_INSTANCE_TYPE(DynamicCustomPlayerMove, DynamicPlayerMove, "DynamicCustomPlayerMove")

void DynamicCustomPlayerMove::notification(std::int32_t code, bool reversed)
{
    if (!reversed)
        DynamicPlayerMove::notification(code, false);
    handleNotification(code);
    if (reversed)
        DynamicPlayerMove::notification(code, true);
}

void DynamicCustomPlayerMove::handleNotification(std::int32_t code)
{
    if (code == 21)
        fireSceneEvent("bind_func_key");
    else if (code == 2)
        fireSceneEvent("unbind_func_key");
}

bool DynamicCustomPlayerMove::jump(float x, float z)
{
    fireSceneEvent("move_node_jump", static_cast<double>(x), static_cast<double>(z));
    return true;
}

void DynamicCustomPlayerMove::setMoveVelocity(const ZEPH::Vector3& velocity, bool /*perTick*/)
{
    btRigidBody* rigidBody = body();
    if (rigidBody == nullptr || !isUsableVector(velocity, "setMoveVelocity"))
        return;
    rigidBody->activate(false);
    rigidBody->setLinearVelocity(toBullet(velocity));
}

void DynamicCustomPlayerMove::setCallBackFuncKey(const ZEPH::String& key)
{
    if (&key != &m_callBackFuncKey)
        m_callBackFuncKey = key;
    fireSceneEvent("bind_func_key");
}
}
