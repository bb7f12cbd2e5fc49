#pragma once

#include "logic/constraint/ConstraintBase.h"

#include <memory>

class btFixedConstraint;

namespace QUADRON
{
// Holds two parts in the pose they had when it was built. Between two parts that both weld by
// merging it merges them into one body; otherwise a Bullet fixed constraint between their
// colliders holds them. Deleting a merged weld splits the parts once.
class FixedConstraint : public ConstraintBase
{
public:
    FixedConstraint();
    ~FixedConstraint() override;

    bool isFixed() const override { return true; }
    bool isMergedWeld() const override { return m_bMerged; }
    btFixedConstraint* getBulletConstraint() const { return m_pConstraint.get(); }

protected:
    bool createBulletSide(ConstraintHost& master, ConstraintHost& slave) override;
    void deleteBulletSide() override;

private:
    std::shared_ptr<btFixedConstraint> m_pConstraint;
    // The part whose physics world holds the Bullet side.
    ConstraintHost* m_pWorldHost = nullptr;
    bool m_bMerged = false;
};
}
