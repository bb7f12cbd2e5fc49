#pragma once

#include "logic/instance/Instance.h"

#include <cstdint>

namespace QUADRON
{
class ConstraintHost;

// The base of every constraint instance. Its master part is its parent, its slave part the
// part of its slave id. It enters the constraint sets of both parts when it is built; its
// Bullet side is made once both parts' colliders are in the physics world, and until then it
// waits in the pending list that a part retries when it enters the world.
class ConstraintBase : public Instance
{
public:
    ConstraintBase();
    ~ConstraintBase() override;

    ConstraintHost* getMasterPart() const;
    ConstraintHost* getSlavePart() const;
    std::int64_t getSlaveId() const { return m_nSlaveId; }
    void setSlaveId(std::int64_t id) { m_nSlaveId = id; }

    // 0: never breaks.
    float getBreakThreshold() const { return m_fBreakThreshold; }
    void setBreakThreshold(float threshold) { m_fBreakThreshold = threshold; }
    virtual bool isFixed() const { return false; }
    // A weld made by merging its parts into one body rather than by a Bullet constraint.
    virtual bool isMergedWeld() const { return false; }

    // Registers with both parts, then makes the Bullet side or waits for the parts.
    void build();
    // Deletes the Bullet side and adds it again (or waits). Nothing while the side is being
    // deleted: undoing a merged weld rebuilds the welds around it, this one among them.
    void rebuildConstrain();
    bool hasBulletSide() const { return m_bBuilt; }
    bool isPending() const;

    // Builds every pending constraint whose parts are now both ready.
    static void retryPendingConstraints();

    void notification(std::int32_t code, bool reversed) override;

protected:
    // Makes the Bullet side between the two bodies; false when it could not.
    virtual bool createBulletSide(ConstraintHost& master, ConstraintHost& slave) = 0;
    virtual void deleteBulletSide() = 0;
    // For the destructors of derived kinds, which must delete their side themselves.
    void releaseBulletSide();

private:
    void addToWorldOrQueue();
    void detach();
    void leaveParts();

    std::int64_t m_nSlaveId = 0;
    float m_fBreakThreshold = 0.0f;
    bool m_bBuilt = false;
    bool m_bReleasing = false;
};
}
