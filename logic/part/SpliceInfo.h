#pragma once

#include <memory>

class btCollisionShape;

namespace QUADRON
{
class BasePart;

// The weld state of a part: whether it belongs to a join tree, its child index in the compound
// that holds its shape, and that shape. A join root's parent is the part itself.
struct SpliceInfo
{
    bool enable = false;
    int childIndex = -1;
    std::shared_ptr<btCollisionShape> shape;
    BasePart* joinParent = nullptr;
};
}
