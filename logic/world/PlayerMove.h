#pragma once

#include "logic/instance/InstanceType.h"
#include "logic/world/MoveBase.h"

namespace QUADRON
{
// The controller of "moveNodeMode" 0: the entity moves itself kinematically, the controller
// hands it the wanted move and decides jumps.
class PlayerMove : public MoveBase
{
public:
    PlayerMove() = default;
    ~PlayerMove() override = default;

    // Declares the class "PlayerMove" under "MoveBase" once, with its creator.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;


    void tick() override;
    // Needs no ground under the entity; a swimmer without "canBoat" takes the swim jump.
    bool jump(float x, float z) override;
    void tryMove(const ZEPH::Vector3& moveDir, const ZEPH::Vector3& moveInput) override;
};
}
