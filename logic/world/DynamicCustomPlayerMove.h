#pragma once

#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/world/DynamicPlayerMove.h"

namespace QUADRON
{
// The controller of "moveNodeMode" 2: the body-driven move of DynamicPlayerMove, left to
// scripts. Its own tick does nothing; it tells the scene when its script key is bound
// ("bind_func_key") or unbound ("unbind_func_key") and when a jump is asked for
// ("move_node_jump").
class DynamicCustomPlayerMove : public DynamicPlayerMove
{
public:
    DynamicCustomPlayerMove() = default;
    ~DynamicCustomPlayerMove() override = default;

    // Declares the class "DynamicCustomPlayerMove" under "DynamicPlayerMove" once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void notification(std::int32_t code, bool reversed) override;

    void tick() override {}
    // Hands the jump to scripts; always true.
    bool jump(float x, float z) override;
    // The velocity as given: no factor, no zero test.
    void setMoveVelocity(const ZEPH::Vector3& velocity, bool perTick) override;

    void setCallBackFuncKey(const ZEPH::String& key);
    const ZEPH::String& getCallBackFuncKey() const { return m_callBackFuncKey; }

private:
    void handleNotification(std::int32_t code);

    ZEPH::String m_callBackFuncKey{"tick"};
};
}
