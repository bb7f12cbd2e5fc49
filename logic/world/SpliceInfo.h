#pragma once

#include <memory>
#include <vector>

class btCollisionShape;

namespace QUADRON
{
class BasePart;

// The weld state of a part. The links say who is welded to whom (one entry per weld, kept in
// both parts, a part listed again for every further weld); the join-parent pointers form a
// union-find forest whose roots own the bodies of their groups. A join root's parent is the
// part itself.
struct SpliceInfo
{
    // The part belongs to a join tree: it is welded, or a root with welds.
    bool enable = false;
    // The cached index of the part's child shape in the compound that holds it; checked
    // before every use and searched again when stale.
    int childIndex = -1;
    // The part's own shape: its body's, or its child in a root's compound.
    std::shared_ptr<btCollisionShape> shape;
    std::vector<BasePart*> links;
    BasePart* joinParent = nullptr;
    // The entry under which the part stands in its join parent's merge children.
    BasePart* self = nullptr;
};
}
