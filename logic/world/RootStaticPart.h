#pragma once

#include "logic/world/BasePart.h"

namespace QUADRON
{
// The part behind one static root of a physics world: its body holds, in one joint compound,
// the shapes of the anchored parts that joined it. The physics world's slot owns it.
class RootStaticPart : public BasePart
{
public:
    SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override;
};
}
