/*
 * Welds parts into trees that share one body, and takes them apart again. Two structures run side
 * by side: links is the two-way graph of welds, while joinParent points towards the root, whose
 * compound shape holds the shapes of the whole tree. merge adds links and joins two roots through
 * setSplitJointParent, which leaves mass and constraints to settleWelds. split settles first,
 * removes the links, and detaches whatever can no longer be reached. detachFromJoinTree then
 * rebuilds the constraints of the detached piece, which merges its parts anew.
 */
#include "engine/log/Log.h"
#include "logic/constraint/ConstraintBase.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/JointCompoundShape.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <set>
#include <vector>

namespace QUADRON
{
namespace
{
BasePart* partOfHost(ConstraintHost* host) { return dynamic_cast<BasePart*>(host); }

// The constraints of a component in discovery order, each once.
struct ComponentConstraints
{
    void appendOf(BasePart* part)
    {
        for (ConstraintBase* constraint : part->getConstraints().getAllConstrainPtr())
        {
            // A constraint between two parts can turn up in the lists of both, and the set keeps
            // the second find out without disturbing the order of the first.
            if (listed.insert(constraint).second)
                list.push_back(constraint);
        }
    }

    // Depth first over the links of from: each part reached for the first time adds its own.
    void appendComponentOf(BasePart* from, std::set<BasePart*>& visited)
    {
        for (BasePart* linked : from->getSpliceInfo().links)
        {
            if (!visited.insert(linked).second)
                continue;
            appendOf(linked);
            appendComponentOf(linked, visited);
        }
    }

    ConstraintInterface::ConstraintList list;
    std::set<ConstraintBase*> listed;
};

// The constraints of the parts of a join tree, from its root down through the join children.
void appendTreeConstraints(BasePart* part, ComponentConstraints& result)
{
    result.appendOf(part);
    for (BasePart* child : part->getMergeChildParts())
    {
        // A root can be its own join parent and so stand among its own children, and without this
        // test the walk would never end.
        if (child != part)
            appendTreeConstraints(child, result);
    }
}

// Every part reached from part for the first time is reset after the walk goes on from it.
void resetComponent(BasePart* part, std::set<BasePart*>& visited)
{
    // The walk empties link lists, this part's among them when a cycle leads back to it.
    const std::vector<BasePart*> links = part->getSpliceInfo().links;
    for (BasePart* linked : links)
    {
        // The starting part is not in visited, so a link that leads back resets it as well.
        if (!visited.insert(linked).second)
            continue;
        resetComponent(linked, visited);
        linked->spliceInfo().links.clear();
        linked->spliceInfo().enable = false;
    }
}
}

void BasePart::setJoinParent(BasePart* parent)
{
    // No parent makes the part its own root, which is also how a detached part is marked.
    BasePart* joinParent = parent != nullptr ? parent : this;
    if (joinParent == m_spliceInfo.joinParent)
        return;
    // The old parent's child set is updated before joinParent changes, since that pointer is the
    // only way back to it.
    if (m_spliceInfo.joinParent != nullptr)
        m_spliceInfo.joinParent->m_mergeChildParts.erase(m_spliceInfo.self);
    joinParent->m_mergeChildParts.insert(m_spliceInfo.self);
    m_spliceInfo.joinParent = joinParent;
}

BasePart* BasePart::findJoinRoot()
{
    // Walks up without changing anything and ignores enable, so it still finds the old root of a
    // part whose welds were reset.
    BasePart* part = this;
    while (part->m_spliceInfo.joinParent != nullptr && part->m_spliceInfo.joinParent != part)
        part = part->m_spliceInfo.joinParent;
    return part;
}

BasePart* BasePart::getJoinRootPart()
{
    BasePart* parent = m_spliceInfo.joinParent;
    // Unlike findJoinRoot, a part that is not enabled counts as its own root even if it still
    // points at an old parent.
    if (!m_spliceInfo.enable || parent == nullptr || parent == this)
        return this;
    // Shortens the path on the way: if A points to B and B to the root C, then A points straight
    // to C afterwards.
    setJoinParent(parent->getJoinRootPart());
    return m_spliceInfo.joinParent;
}

bool BasePart::isReadyForConstraints() const
{
    if (m_bInPhysicsWorld)
        return true;
    // A welded part, or one whose welds were reset, still has its shape in its old root's body.
    const BasePart* root = this;
    while (root->m_spliceInfo.joinParent != nullptr && root->m_spliceInfo.joinParent != root)
        root = root->m_spliceInfo.joinParent;
    return root != this && root->m_bInPhysicsWorld;
}

void BasePart::mergeWeld(ConstraintHost& master)
{
    if (BasePart* part = partOfHost(&master))
        merge(this, part);
}

void BasePart::splitWeld(ConstraintHost& slave)
{
    if (BasePart* part = partOfHost(&slave))
        split(this, part);
}

void BasePart::merge(BasePart* p1, BasePart* p2)
{
    if (p1 == p2)
    {
        ZEPH_LOG_ERROR("merge error p1 == p2");
        return;
    }
    // Added for each weld, even between parts already linked. Two welds between the same pair
    // leave two entries, and splitting one takes out one, so the pair still holds together.
    p1->m_spliceInfo.links.push_back(p2);
    p2->m_spliceInfo.links.push_back(p1);
    BasePart* r1 = p1->getJoinRootPart();
    BasePart* r2 = p2->getJoinRootPart();
    if (r1 != r2)
    {
        // A root that already has a compound is preferred as the parent, so that a single part is
        // added to a tree and not the tree to the part. Failing that, a root with a collider is
        // taken, r2 before r1. If both parts are in one tree already, the new links are all that
        // changes.
        if (JointCompoundShape::ofObject(r2->findCollider()) != nullptr)
            setSplitJointParent(r1, r2);
        else if (JointCompoundShape::ofObject(r1->findCollider()) != nullptr)
            setSplitJointParent(r2, r1);
        else if (r2->findCollider() != nullptr)
            setSplitJointParent(r1, r2);
        else
            setSplitJointParent(r2, r1);
    }
    if (!p1->m_spliceInfo.enable || !p2->m_spliceInfo.enable || !r1->m_spliceInfo.enable ||
        !r2->m_spliceInfo.enable)
        ZEPH_LOG_ERROR("merge error! !p1->getSpliceInfo().enable");
}

void BasePart::setSplitJointParent(BasePart* childRoot, BasePart* parentRoot)
{
    btCollisionObject* parentCollider = parentRoot->findCollider();
    if (parentCollider == nullptr)
    {
        ZEPH_LOG_ERROR("setSplitJointParent: neither root has a body to weld into");
        return;
    }
    PhysicsWorld* world = parentRoot->getPhysicsWorld();
    // Part bodies are all instance bodies, a static root's as well.
    auto* parentBody = static_cast<InstanceRigidBody*>(parentCollider);
    JointCompoundShape* compound = JointCompoundShape::ofObject(parentCollider);
    if (compound == nullptr)
    {
        std::shared_ptr<JointCompoundShape> made = JointCompoundShape::create();
        made->addChildShape(btTransform::getIdentity(), parentBody->getSharedShape());
        // The cached collision algorithms were made for the old shape.
        if (world != nullptr)
            world->cleanProxyFromPairs(parentBody);
        parentBody->setCollisionShape(made);
        compound = made.get();
    }
    // Child shapes are stored relative to the parent body. With the parent at (10, 0, 0) and a
    // child at (12, 0, 0), both unrotated, the child is added at (2, 0, 0).
    const btTransform toParent = parentBody->getWorldTransform().inverse();

    // The child root's own body, unless it lost it to an earlier weld (or shares a static root's).
    btCollisionObject* childCollider = childRoot->findCollider();
    if (childCollider != nullptr && childCollider == childRoot->m_pBody.get())
    {
        if (JointCompoundShape* childCompound = JointCompoundShape::ofObject(childCollider))
        {
            // The members' cached indices go stale here; they are searched again on use.
            for (int n = childCompound->getNumChildShapes() - 1; n >= 0; --n)
            {
                // The world placement is worked out before the removal, as index n no longer
                // refers to this shape afterwards.
                const btTransform placed = childCollider->getWorldTransform() * childCompound->getChildTransform(n);
                // This owning copy keeps the shape alive between leaving one compound and entering
                // the other.
                std::shared_ptr<btCollisionShape> child = childCompound->getChildOwners()[n];
                childCompound->removeChildShapeAt(n);
                compound->addChildShape(toParent * placed, std::move(child));
            }
        }
        else
        {
            // The count before the addition is the index the new shape gets: with three shapes
            // present it becomes number 3.
            childRoot->m_spliceInfo.childIndex = compound->getNumChildShapes();
            compound->addChildShape(toParent * childCollider->getWorldTransform(), childRoot->m_pBody->getSharedShape());
        }
    }
    else
        childRoot->moveShapeFromOldRoot(*compound, parentBody->getWorldTransform());

    // Must follow the moving of the shapes, because moveShapeFromOldRoot finds the old compound by
    // walking up from the child's previous join parent.
    childRoot->setJoinParent(parentRoot);
    parentRoot->m_spliceInfo.enable = true;
    childRoot->m_spliceInfo.enable = true;
    colliderChanged();
    // What the child root still owed is owed by the tree it joins.
    childRoot->m_bWeldsUnsettled = false;
    // A moving tree settles its mass, principal frame and constraints once, at the next step or
    // read of its collider, so that welding a model part by part does not redo them per part.
    if (world != nullptr && !parentBody->isStaticOrKinematicObject())
    {
        // Constraints built on the child root's body move to the tree's before that body goes.
        ComponentConstraints moving;
        appendTreeConstraints(childRoot, moving);
        for (ConstraintBase* constraint : moving.list)
        {
            // Merged welds are left out, as rebuilding one would merge its parts again in the
            // middle of this weld.
            if (!constraint->isMergedWeld())
                constraint->rebuildConstrain();
        }
        // The root is queued once. Further welds before it settles only replace the id stored
        // below, and one id is enough because the links lead from any member to the whole
        // component.
        if (!parentRoot->m_bWeldsUnsettled)
            world->deferWeldSettling(parentRoot->getInstanceID());
        parentRoot->m_bWeldsUnsettled = true;
        parentRoot->m_nUnsettledFromId = childRoot->getInstanceID();
    }
    else
    {
        parentRoot->m_bWeldsUnsettled = true;
        parentRoot->m_nUnsettledFromId = childRoot->getInstanceID();
        parentRoot->settleWelds();
        // Read again: a weld the settling rebuilds may merge the root away.
        btCollisionObject* settled = parentRoot->findCollider();
        if (world != nullptr && settled != nullptr && settled->getBroadphaseHandle() != nullptr)
            world->updateSingleAabb(settled);
    }

    // Read before the flag is cleared on the next line, since it decides whether the body has to
    // be taken out of the world.
    const bool bodyInWorld = childRoot->m_bInPhysicsWorld && !childRoot->m_bJoinRootStatic;
    childRoot->m_bInPhysicsWorld = false;
    if (childRoot->m_pBody == nullptr)
        return;
    // The body leaves the world before the part lets go of it, and the owning pointer is handed
    // over along with the plain one.
    if (bodyInWorld && world != nullptr)
        world->removeRigidBody(childRoot->m_pBody.get(), childRoot->m_pBody);
    childRoot->m_pBody.reset();
    colliderChanged();
}

void BasePart::settleWelds()
{
    if (!m_bWeldsUnsettled)
        return;
    // Cleared before the work starts, so that a call that comes back here from a rebuild returns
    // at once.
    m_bWeldsUnsettled = false;
    BasePart* from = fromInstance(Instance::getByInstanceId(m_nUnsettledFromId));
    m_nUnsettledFromId = 0;
    // A part that has lost its body or been joined to another tree has nothing of its own to
    // settle.
    if (m_pBody == nullptr || findJoinRoot() != this)
        return;
    updateMass(0);
    // The part stored at the weld may be gone or may have moved to another tree since, in which
    // case the walk starts at the root.
    if (from == nullptr || from->findJoinRoot() != this)
        from = this;
    // The list is a copy, so a rebuild that changes links does not disturb the loop.
    for (ConstraintBase* constraint : from->collectComponentConstraints())
    {
        if (!constraint->isMergedWeld())
            constraint->rebuildConstrain();
    }
}

void BasePart::moveShapeFromOldRoot(JointCompoundShape& compound, const btTransform& rootTransform)
{
    if (m_spliceInfo.shape == nullptr)
    {
        ZEPH_LOG_ERROR("basePart: joint error!!!");
        return;
    }
    // The join parent still leads to the old root here, because the caller changes it only after
    // this method returns.
    btCollisionObject* oldCollider = findJoinRoot()->findCollider();
    JointCompoundShape* oldCompound = JointCompoundShape::ofObject(oldCollider);
    const int index = findChildIndexIn(oldCompound);
    if (oldCompound == &compound && index >= 0)
        return;
    if (index >= 0)
    {
        // The placement comes from the old body and not from the node, so the shape stays exactly
        // where the simulation had it.
        const btTransform placed = oldCollider->getWorldTransform() * oldCompound->getChildTransform(index);
        const int added = compound.getNumChildShapes();
        compound.addChildShape(rootTransform.inverse() * placed, m_spliceInfo.shape);
        removeChildShapeFrom(*oldCompound);
        // Stored after the shape has left the old compound, because until then the part's index
        // belongs to that one.
        m_spliceInfo.childIndex = added;
        PhysicsWorld* world = getPhysicsWorld();
        if (world != nullptr && oldCollider->isStaticOrKinematicObject())
            world->updateSingleAabb(oldCollider);
        return;
    }
    // No old compound holds the shape, so it is placed by the part's node transform. The weld goes
    // ahead, but the case is logged.
    m_spliceInfo.childIndex = compound.getNumChildShapes();
    const btTransform node(toBullet(getWorldQuaternion()), toBullet(getPosition()));
    compound.addChildShape(rootTransform.inverse() * node, m_spliceInfo.shape);
    ZEPH_LOG_ERROR("basePart: joint error!!!");
}

ConstraintInterface::ConstraintList BasePart::collectComponentConstraints()
{
    ComponentConstraints result;
    // The part itself is not entered, so its own constraints are picked up when a linked part
    // leads back to it. Called on B in a chain A-B-C with A linked first, the order is A, B, C. A
    // part without links gives an empty list, whatever constraints it has.
    std::set<BasePart*> visited;
    // Converted to the host type because the constraints report their ends as hosts.
    const auto* joinParent = static_cast<ConstraintHost*>(m_spliceInfo.joinParent);
    const std::vector<BasePart*>& links = m_spliceInfo.links;
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        BasePart* linked = links[i];
        if (!visited.insert(linked).second)
            continue;
        const std::size_t begin = result.list.size();
        result.appendOf(linked);
        // The welds to the join parent are rebuilt first.
        if (i == 0)
            std::stable_partition(result.list.begin() + static_cast<std::ptrdiff_t>(begin), result.list.end(),
                                  [joinParent](const ConstraintBase* constraint) {
                                      return constraint->getMasterPart() == joinParent ||
                                             constraint->getSlavePart() == joinParent;
                                  });
        result.appendComponentOf(linked, visited);
    }
    return result.list;
}

void BasePart::collectJoinComponent(std::set<BasePart*>& visited)
{
    BasePart* parent = m_spliceInfo.joinParent;
    // Points each part of the component straight at its root. A part that is not the root then has
    // no join children, and detaching it leaves no others hanging from it.
    if (parent->m_spliceInfo.enable && parent->m_spliceInfo.joinParent != parent)
    {
        parent->setJoinParent(parent->m_spliceInfo.joinParent->getJoinRootPart());
        parent = parent->m_spliceInfo.joinParent;
    }
    setJoinParent(parent);
    for (BasePart* linked : m_spliceInfo.links)
    {
        if (visited.insert(linked).second)
            linked->collectJoinComponent(visited);
    }
}

bool BasePart::reachesPart(BasePart* record, BasePart* target, std::set<BasePart*>& visited)
{
    for (BasePart* linked : record->m_spliceInfo.links)
    {
        // The start is not compared with the target, so when they are the same part the answer is
        // true only if a walk over links comes back to it.
        const bool fresh = visited.insert(linked).second;
        if (fresh && (linked == target || reachesPart(linked, target, visited)))
            return true;
    }
    return false;
}

bool BasePart::unlinkAndCheck(BasePart* x, BasePart* y)
{
    std::vector<BasePart*>& links = x->m_spliceInfo.links;
    const auto found = std::find(links.begin(), links.end(), y);
    if (found == links.end())
        return false;
    // Only one direction is removed here, which is why split calls this once for each end. The
    // result is true when y cannot be reached from the root of x any more, and false when there
    // was no link to remove.
    links.erase(found);
    std::set<BasePart*> visited;
    return !reachesPart(x->findJoinRoot(), y, visited);
}

void BasePart::split(BasePart* p1, BasePart* p2)
{
    if (!p1->m_spliceInfo.enable || !p2->m_spliceInfo.enable)
        return;
    // The split works from the tree as its welds left it.
    p1->findJoinRoot()->settleWelds();
    p2->findJoinRoot()->settleWelds();
    if (p1->findJoinRoot() != p2->findJoinRoot())
        ZEPH_LOG_ERROR("p1->getJoinRootPart() != p2->getJoinRootPart()");
    {
        // Both walks share the set, so the second covers only what the first did not reach.
        std::set<BasePart*> visited;
        p1->collectJoinComponent(visited);
        p2->collectJoinComponent(visited);
    }
    // Both directions are unlinked before anything is detached, because detaching collects and
    // rebuilds constraints along the links. For two parts alone in a tree both results are true,
    // and each gets a collider of its own.
    const bool p2LostRoot = unlinkAndCheck(p1, p2);
    const bool p1LostRoot = unlinkAndCheck(p2, p1);
    // When p2 is the root, p1 goes first, while the compound its shape has to leave is still p2's.
    if (p2LostRoot && p2->m_spliceInfo.joinParent == p2)
    {
        if (p1LostRoot)
            detachFromJoinTree(p2, p1);
        detachFromJoinTree(p1, p2);
    }
    else if (p2LostRoot)
    {
        detachFromJoinTree(p1, p2);
        if (p1LostRoot)
            detachFromJoinTree(p2, p1);
    }
    else if (p1LostRoot)
        detachFromJoinTree(p2, p1);
}

void BasePart::detachFromJoinTree(BasePart* x, BasePart* y)
{
    BasePart* root = x->findJoinRoot();
    if (JointCompoundShape* compound = JointCompoundShape::ofObject(root->getCollider()))
    {
        y->removeChildShapeFrom(*compound);
        // The mass follows the removal, so that it is worked out for the shapes that remain.
        root->updateMass(root->m_fMass);
    }
    PhysicsWorld* world = y->getPhysicsWorld();
    // Still the root's body: its pairs cached algorithms for the compound as it was.
    if (btCollisionObject* collider = y->getCollider(); world != nullptr && collider != nullptr)
        world->cleanProxyFromPairs(collider);
    y->m_spliceInfo.enable = false;
    colliderChanged();
    y->buildCollider(true);
    y->setJoinParent(y);
    y->addToPhysicsWorld();

    // Collected before the reset, since the walk runs over the links that the reset empties.
    const ConstraintInterface::ConstraintList constraints = y->collectComponentConstraints();
    std::set<BasePart*> visited;
    // The reset leaves joinParent as it is. A part further along can therefore still find its
    // shape in the old root's compound, and moveShapeFromOldRoot takes it from there when the weld
    // is rebuilt.
    resetComponent(y, visited);
    y->m_spliceInfo.links.clear();
    // Rebuilding a weld merges its parts again: what broke off re-forms smaller trees.
    for (ConstraintBase* constraint : constraints)
    {
        // An end that is no part gives null, and such a constraint is logged and not rebuilt.
        // Otherwise one end with a collider is enough, because the shape of the other can be
        // merged into it.
        BasePart* master = partOfHost(constraint->getMasterPart());
        BasePart* slave = partOfHost(constraint->getSlavePart());
        if (master == nullptr || slave == nullptr)
            ZEPH_LOG_ERROR("!masterPtr || !slavePtr!!!");
        else if (master->getCollider() != nullptr || slave->getCollider() != nullptr)
            constraint->rebuildConstrain();
        else
            ZEPH_LOG_ERROR("!masterPtr->getCollider() && !slavePtr->getCollider()");
    }
}
}
