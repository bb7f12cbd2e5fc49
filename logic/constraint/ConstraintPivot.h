#pragma once

#include "logic/instance/InstanceType.h"
#include "logic/movable/MovableNode.h"

#include <cstdint>

namespace QUADRON
{
// One end of a constraint: its position is the anchor in the local frame of the part it names
// by instance id. Pivots are owned by their constraint and never enter the instance tree; a
// pivot never follows its part, every user reads it through the part's frame. The display
// operations are empty here: the client's pivot class, made under the same name, fills them.
// Not a BodilessNode, though it moves as one: that class's module stands above this one.
class ConstraintPivot : public MovableNode
{
public:
    ConstraintPivot() = default;

    // Declares the class "ConstraintPivot", creatable, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;
    // Moves the anchor by a world offset through the part's frame; nothing without a part.
    void moveBy(const ZEPH::Vector3& offset) override;
    void move(const ZEPH::Vector3&) override {}
    void moveUntilCollide(const ZEPH::Vector3&) override {}

    virtual void setWorldPos(const ZEPH::Vector3&) {}
    virtual void setVisible(bool) {}
    virtual void setPartID(std::int64_t id) { m_partID = id; }
    std::int64_t getPartID() const { return m_partID; }

private:
    std::int64_t m_partID{};
};
}
