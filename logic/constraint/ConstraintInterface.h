#pragma once

#include <set>
#include <vector>

namespace QUADRON
{
class ConstraintBase;

// The constraints attached to one part. The part does not own them: each
// constraint enters the sets of both its parts when it is built and leaves them when deleted.
class ConstraintInterface
{
public:
    using ConstraintList = std::vector<ConstraintBase*>;

    // Keeps one entry per constraint; changed only when it was new.
    void addConstraint(ConstraintBase* constraint);
    void removeConstraint(ConstraintBase* constraint);
    // Destroys every attached constraint that is not removed yet; one already removed is
    // logged and left in the set.
    void destroyAllConstraint();
    bool isConstrainted() const { return !m_constraints.empty(); }
    // In the order the constraints were made in (their runtime ids), as scripts read them, so that
    // every run of a game lists them in one order.
    ConstraintList getAllConstrainPtr() const;
    // Destroys the fixed constraints whose non-zero break threshold the impulse reaches; true
    // when no fixed constraint is left (also when there was none).
    bool breakFixedConstraints(float impulse);
    // Deletes the Bullet side of every fixed constraint and builds it again, or queues it
    // until its parts are ready.
    void rebuildFixedConstraints();

    bool isChanged() const { return m_bChanged; }
    void clearChanged() { m_bChanged = false; }

private:
    std::set<ConstraintBase*> m_constraints;
    bool m_bChanged = true;
};
}
