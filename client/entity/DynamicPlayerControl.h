#pragma once

#include "client/entity/ControlBase.h"

namespace QUADRON
{
// The control of a player moved by its rigid body (a DynamicPlayerMove or a
// DynamicCustomPlayerMove): walking and the movement packet only. A disabled control still
// moves a DynamicPlayerMove, whose body the physics step moves anyway, but leaves a
// DynamicCustomPlayerMove to its scripts.
class DynamicPlayerControl : public ControlBase
{
public:
    void tick() override;
};
}
