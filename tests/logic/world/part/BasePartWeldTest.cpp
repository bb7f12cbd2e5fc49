/*
 * Checks how fixed constraints merge parts into one rigid body with a compound shape, and how
 * cutting or breaking a weld takes that body apart again. In a merged tree the root owns the body,
 * and a member keeps only its shape and answers with the root's body as its collider. Most tests
 * weld parts, change or break something, run the remove list, then hand the parts to one shared
 * consistency check. Mass and inertia are compared with a compound that Bullet computes
 * separately, and breaking is tried both with hand-made contacts and with a hammer in real steps.
 */
#include "logic/physics/ContactManifold.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace PartTest
{
namespace
{
using QUADRON::BasePart;
using QUADRON::FixedConstraint;
using QUADRON::JointCompoundShape;

class PartWeldTest : public PartFixture
{
public:
    // Bullet's linear search returns the array's size when it finds nothing, so an index below the
    // size means the object is present. The array holds non-const pointers, hence the cast; a null
    // object counts as absent.
    bool inWorld(const btCollisionObject* object)
    {
        const btCollisionObjectArray& objects = dynamics().getCollisionObjectArray();
        return object != nullptr && objects.findLinearSearch(const_cast<btCollisionObject*>(object)) < objects.size();
    }

protected:

    // The child count of the part's body's compound; 0 for a plain shape or no body.
    static int compoundChildren(BasePart* part)
    {
        const JointCompoundShape* compound = JointCompoundShape::ofObject(part->getBody().get());
        return compound != nullptr ? compound->getNumChildShapes() : 0;
    }

    // Shapes are compared by address: the root's compound refers to the very shape the member
    // keeps in its splice info, so an equal but separate shape does not count. A root with a plain
    // shape holds no one's.
    static bool holdsShapeOf(BasePart* root, BasePart* member)
    {
        const JointCompoundShape* compound = JointCompoundShape::ofObject(root->getBody().get());
        if (compound == nullptr)
            return false;
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
        {
            if (compound->getChildShape(i) == member->getSpliceInfo().shape.get())
                return true;
        }
        return false;
    }

    // Destroying only marks the constraint as removed and queues it; running the list finishes the
    // job, so callers can look at the result at once.
    void unweld(FixedConstraint* constraint)
    {
        constraint->destroy();
        sceneManager.processRemoveList();
    }

    // What every assembly must show afterwards: each part's collider is its root's body, each
    // root's body is in the world once, members have none, and nothing dropped is still alive.
    void expectConsistent(const std::vector<BasePart*>& parts)
    {
        // The list must name every part with a body in the world, because the last check compares
        // the number of collision objects with the number of roots in it. For a root, its merged
        // member and a ghost on its own body that is 2 objects; leaving out the ghost would fail
        // the check.
        for (BasePart* part : parts)
        {
            BasePart* root = part->findJoinRoot();
            EXPECT_EQ(part->getCollider(), root->getBody().get()) << part->getName();
            if (root == part)
            {
                EXPECT_TRUE(inWorld(part->getBody().get())) << part->getName();
            }
            else
            {
                EXPECT_EQ(part->getBody(), nullptr) << part->getName();
            }
            if (root != part)
            {
                EXPECT_TRUE(holdsShapeOf(root, part)) << part->getName();
            }
        }
        for (const std::weak_ptr<void>& dropped : droppedThings)
            EXPECT_TRUE(dropped.expired());
        EXPECT_EQ(dynamics().getNumCollisionObjects(), static_cast<int>(std::count_if(
                                                           parts.begin(), parts.end(),
                                                           [](BasePart* p) { return p->findJoinRoot() == p; })));
    }

    BoxPart* named(const char* name, const ZEPH::Vector3& position)
    {
        BoxPart* part = addPart(position);
        part->setName(name);
        return part;
    }

    // Things that must be gone when the consistency check runs. The references are weak so that
    // the list itself keeps nothing alive.
    std::vector<std::weak_ptr<void>> droppedThings;
};

TEST_F(PartWeldTest, AFreshPairBecomesOneBodyOfTheSecondPart)
{
    BoxPart* a = named("A", ZEPH::Vector3(0, 5, 0));
    BoxPart* b = named("B", ZEPH::Vector3(1, 5, 0.5f));
    // Held weakly, so that the test does not keep the body alive and can see it dropped. The
    // shapes are held strongly because they must live on inside the compound, and the transforms
    // are copied because A's body will no longer be there to ask.
    std::weak_ptr<QUADRON::InstanceRigidBody> bodyOfA = a->getBody();
    const std::shared_ptr<btCollisionShape> shapeOfA = a->getSpliceInfo().shape;
    const std::shared_ptr<btCollisionShape> shapeOfB = b->getSpliceInfo().shape;
    const btTransform placeA = a->getBody()->getWorldTransform();
    const btTransform placeB = b->getBody()->getWorldTransform();

    FixedConstraint* joint = weld(b, a); // the fixed constraint merges (slave, master)
    EXPECT_TRUE(joint->isMergedWeld());
    EXPECT_EQ(a->getJoinParent(), b);
    EXPECT_TRUE(a->getSpliceInfo().enable);
    EXPECT_TRUE(b->getSpliceInfo().enable);
    EXPECT_EQ(a->getSpliceInfo().links, std::vector<BasePart*>{b});
    EXPECT_EQ(b->getSpliceInfo().links, std::vector<BasePart*>{a});
    EXPECT_TRUE(bodyOfA.expired()) << "A's body left the world and was dropped";
    EXPECT_EQ(b->getMergeChildParts().count(a), 1u);

    const JointCompoundShape* compound = JointCompoundShape::ofObject(b->getBody().get());
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->getNumChildShapes(), 2);
    EXPECT_EQ(compound->getChildShape(0), shapeOfB.get());
    EXPECT_EQ(compound->getChildShape(1), shapeOfA.get());
    // The body turns about the centre of mass; the children keep their places in the world.
    const btTransform& body = b->getBody()->getWorldTransform();
    // Child transforms are relative to the body, which now sits at the centre of mass, so the
    // product gives a part's place in the world. With equal masses the centre is (0.5, 5, 0.25),
    // halfway between the two parts.
    const btTransform worldB = body * compound->getChildTransform(0);
    const btTransform worldA = body * compound->getChildTransform(1);
    EXPECT_LT((worldB.getOrigin() - placeB.getOrigin()).length(), 1e-5f);
    // Compares A's place as seen from B before and after, so this holds the offset between the two
    // parts and not just their positions.
    EXPECT_LT(((placeB.inverse() * worldA).getOrigin() - (placeB.inverse() * placeA).getOrigin()).length(), 1e-5f);
    expectConsistent({a, b});
}

TEST_F(PartWeldTest, AFreshPartHangsUnderATreeWithACompoundInEitherOrder)
{
    // The first argument of weld is the master. Whichever side the fresh part is on, it joins the
    // existing tree and the old root stays root; the fresh part does not become the new one.
    for (const bool freshIsMaster : {true, false})
    {
        SCOPED_TRACE(freshIsMaster);
        BoxPart* root = named("root", ZEPH::Vector3(0, 5, 0));
        BoxPart* member = named("member", ZEPH::Vector3(1, 5, 0));
        BoxPart* fresh = named("fresh", ZEPH::Vector3(2, 5, 0));
        weld(root, member);
        ASSERT_EQ(member->getJoinParent(), root);
        if (freshIsMaster)
            weld(fresh, member);
        else
            weld(member, fresh);
        EXPECT_EQ(fresh->getJoinParent(), root);
        // The compound is flat: the three shapes are direct children of the root's compound, with
        // no compound nested for the member.
        EXPECT_EQ(compoundChildren(root), 3);
        expectConsistent({root, member, fresh});
        for (BasePart* part : {fresh, member, root})
            part->destroy();
        // The second round builds its parts in the same places, so these must be out of the world
        // first.
        sceneManager.processRemoveList();
    }
}

TEST_F(PartWeldTest, SplittingRemovesOneWeldAndDetachesWhatLostTheRoot)
{
    struct Case
    {
        const char* name;
        // Welds as (master, slave) indices into A, B, C; the weld at cut is destroyed.
        std::vector<std::pair<int, int>> welds;
        // An index into welds, not into the parts.
        std::size_t cut;
        std::function<void(PartWeldTest&, BasePart*, BasePart*, BasePart*)> expect;
    };
    const Case cases[] = {
        {"a pair welded twice stays welded after one split", {{1, 0}, {1, 0}}, 0,
         [](PartWeldTest&, BasePart* a, BasePart* b, BasePart*) {
             // Two welds of one pair back each other up: with one cut, the other still holds A
             // under B, and a single link is left.
             EXPECT_EQ(a->getJoinParent(), b);
             EXPECT_EQ(a->getSpliceInfo().links.size(), 1u);
             EXPECT_EQ(compoundChildren(b), 2);
         }},
        {"the only weld of two parts", {{1, 0}}, 0,
         [](PartWeldTest& test, BasePart* a, BasePart* b, BasePart*) {
             EXPECT_EQ(a->getJoinParent(), a);
             EXPECT_FALSE(a->getSpliceInfo().enable);
             EXPECT_FALSE(b->getSpliceInfo().enable);
             EXPECT_TRUE(a->getSpliceInfo().links.empty());
             EXPECT_TRUE(test.inWorld(a->getBody().get()));
             EXPECT_EQ(JointCompoundShape::ofObject(b->getBody().get()), nullptr) << "B has a plain shape again";
         }},
        {"one weld of a ring of three", {{1, 0}, {2, 1}, {0, 2}}, 1,
         [](PartWeldTest&, BasePart* a, BasePart* b, BasePart* c) {
             // Cutting weld 1, between C and B, leaves B-A and A-C. The three still hang together
             // through A, so they share a root and a compound of three, and B is left with its one
             // link to A.
             EXPECT_EQ(a->findJoinRoot(), c->findJoinRoot());
             EXPECT_EQ(b->findJoinRoot(), c->findJoinRoot());
             EXPECT_EQ(compoundChildren(a->findJoinRoot()), 3);
             EXPECT_EQ(b->getSpliceInfo().links.size(), 1u);
         }},
        {"a chain rooted at A split at A-B", {{0, 1}, {1, 2}}, 0,
         [](PartWeldTest& test, BasePart* a, BasePart* b, BasePart* c) {
             // Cutting A-B leaves B and C without their root. B gets a body of its own in the
             // world, and the surviving weld B-C is built again under B, giving a compound of two.
             EXPECT_EQ(b->getJoinParent(), b) << "B was detached";
             EXPECT_TRUE(test.inWorld(b->getBody().get()));
             EXPECT_EQ(c->getJoinParent(), b) << "B-C was rebuilt";
             EXPECT_EQ(b->getSpliceInfo().links, std::vector<BasePart*>{c});
             EXPECT_EQ(c->getSpliceInfo().links, std::vector<BasePart*>{b});
             EXPECT_TRUE(a->getSpliceInfo().links.empty());
             EXPECT_FALSE(holdsShapeOf(a, c)) << "C's shape moved out of A's compound";
             EXPECT_EQ(JointCompoundShape::ofObject(a->getBody().get()), nullptr) << "A is alone again";
             EXPECT_EQ(compoundChildren(b), 2);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        droppedThings.clear();
        BoxPart* parts[] = {named("A", ZEPH::Vector3(0, 5, 0)), named("B", ZEPH::Vector3(1, 5, 0)),
                            named("C", ZEPH::Vector3(2, 5, 0))};
        std::vector<FixedConstraint*> welds;
        for (const auto& [master, slave] : c.welds)
            welds.push_back(weld(parts[master], parts[slave]));
        // The case is picked by the word "chain" in its name, so renaming it would silently skip
        // this check. The chain's expectations hold only if A is the root before the cut.
        if (std::string(c.name).find("chain") != std::string::npos)
        {
            ASSERT_EQ(parts[2]->findJoinRoot(), parts[0]);
        }
        for (BoxPart* part : parts)
        {
            if (part->getBody() == nullptr)
                droppedThings.push_back(part->getSpliceInfo().shape);
        }
        unweld(welds[c.cut]);
        c.expect(*this, parts[0], parts[1], parts[2]);
        // Shapes of members may be dropped by the rebuild only when replaced; the live ones
        // are held by their roots.
        droppedThings.clear();
        expectConsistent({parts[0], parts[1], parts[2]});
        for (BasePart* part : parts)
            part->destroy();
        sceneManager.processRemoveList();
        // With the parts gone nothing may be left in the world; a body left behind by a rebuild
        // would show up here.
        EXPECT_EQ(dynamics().getNumCollisionObjects(), 0);
    }
}

TEST_F(PartWeldTest, AWeldTakesTheMassAndInertiaBulletGivesItsChildren)
{
    BoxPart* light = addPart(ZEPH::Vector3(0, 5, 0));
    BoxPart* heavy = addPart(ZEPH::Vector3(2, 5, 0), ZEPH::Vector3(1, 2, 1));
    light->setMass(1);
    heavy->setMass(3);
    // The children are added at their world transforms, so the principal transform comes out in
    // world coordinates and can be compared with the body directly. This has to happen before the
    // weld, while the light part still has a body to ask. The compound only borrows the shapes;
    // the parts own them.
    btCompoundShape reference;
    reference.addChildShape(light->getBody()->getWorldTransform(), light->getSpliceInfo().shape.get());
    reference.addChildShape(heavy->getBody()->getWorldTransform(), heavy->getSpliceInfo().shape.get());
    // In the order the children were added. The total of 4 gives the inverse mass 0.25, and the
    // centre lies at x = (0 * 1 + 2 * 3) / 4 = 1.5.
    const btScalar masses[] = {1, 3};
    btTransform principal;
    btVector3 inertia;
    reference.calculatePrincipalAxisTransform(masses, principal, inertia);

    weld(heavy, light);
    const btRigidBody* body = bodyOf(heavy);
    EXPECT_NEAR(body->getInvMass(), 0.25f, 1e-6f);
    EXPECT_LT((body->getWorldTransform().getOrigin() - principal.getOrigin()).length(), 1e-5f);
    EXPECT_LT((body->getLocalInertia() - inertia).length(), 1e-4f);

    // An anchored member holds the body at mass 0.
    light->setUseAnchor(true);
    // The body belongs to the root, so the root is the one asked to work out the mass again after
    // its member was anchored. In Bullet an inverse mass of 0 means the body cannot be moved by
    // forces.
    heavy->updateMass(0);
    EXPECT_EQ(bodyOf(heavy)->getInvMass(), 0.0f);
}

// Welds settle a moving tree once, before the step that moves it: a row welded part by part
// steps with the mass, centre and inertia Bullet gives the whole compound.
TEST_F(PartWeldTest, ARowWeldedPartByPartStepsWithTheMassOfTheWholeCompound)
{
    std::vector<BoxPart*> row;
    btCompoundShape reference;
    std::vector<btScalar> masses;
    for (int i = 0; i < 4; ++i)
    {
        row.push_back(addPart(ZEPH::Vector3(float(i), 5, 0)));
        // Masses 1, 2, 3 and 4 add up to 10, hence the inverse mass 0.1 below. The centre is at x
        // = (0 + 2 + 6 + 12) / 10 = 2, so a mass settled after only some of the welds would show
        // up in both values.
        row.back()->setMass(float(i + 1));
        reference.addChildShape(row.back()->getBody()->getWorldTransform(), row.back()->getSpliceInfo().shape.get());
        masses.push_back(float(i + 1));
    }
    btTransform principal;
    btVector3 inertia;
    reference.calculatePrincipalAxisTransform(masses.data(), principal, inertia);

    for (int i = 1; i < 4; ++i)
        weld(row[0], row[std::size_t(i)]);
    physics().tick();
    // The body itself, not the collider read that would settle it too.
    const btRigidBody* body = row[0]->getBody().get();
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->getInvMass(), 0.1f, 1e-6f);
    // Only x and z are compared, because the step may already have moved the body along y by
    // gravity.
    EXPECT_NEAR(body->getWorldTransform().getOrigin().x(), principal.getOrigin().x(), 1e-4f);
    EXPECT_NEAR(body->getWorldTransform().getOrigin().z(), principal.getOrigin().z(), 1e-4f);
    EXPECT_LT((body->getLocalInertia() - inertia).length(), 1e-3f);
    // Comes last because it reads the colliders, which would settle the tree and hide a step that
    // had not.
    expectConsistent({row[0], row[1], row[2], row[3]});
}

// A weld that joins a part with a constraint of its own moves that constraint onto the tree's
// body before the part's body goes, and the settling before the step keeps it there.
TEST_F(PartWeldTest, AConstraintOfAWeldedPartMovesOntoTheTreesBody)
{
    BoxPart* root = addPart(ZEPH::Vector3(0, 5, 0));
    BoxPart* member = addPart(ZEPH::Vector3(1, 5, 0));
    BoxPart* ghost = addPart(ZEPH::Vector3(2, 5, 0));
    ghost->setUseCollide(false); // welds by a Bullet constraint, not by merging
    weld(member, ghost);
    ASSERT_EQ(dynamics().getNumConstraints(), 1);

    // The member loses its own body here, and the constraint to the ghost was attached to that
    // body. Left where it was, it would refer to a body that is gone.
    weld(root, member);
    // Which of the two bodies is A and which is B does not matter, so both are searched for. It
    // runs before and after the tick, since the settling changes the root's body once more.
    const auto joinsRootAndGhost = [&] {
        ASSERT_EQ(dynamics().getNumConstraints(), 1);
        const btTypedConstraint* joint = dynamics().getConstraint(0);
        const btRigidBody* bodies[] = {&joint->getRigidBodyA(), &joint->getRigidBodyB()};
        EXPECT_NE(std::find(std::begin(bodies), std::end(bodies), root->getBody().get()), std::end(bodies));
        EXPECT_NE(std::find(std::begin(bodies), std::end(bodies), ghost->getBody().get()), std::end(bodies));
    };
    joinsRootAndGhost();
    physics().tick();
    joinsRootAndGhost();
    // The ghost is a root of its own, as a Bullet constraint does not merge it, so two bodies are
    // expected for three parts.
    expectConsistent({root, member, ghost});
}

// Turning collision on makes a welded part's joint a merge, which drops its own body; turning
// it off splits it out onto a body of its own. The contact flag goes on the body it has after.
TEST_F(PartWeldTest, ACollideChangeRebuildsTheWeldAndFlagsTheBodyThePartEndsWith)
{
    for (const bool collideOn : {true, false})
    {
        SCOPED_TRACE(collideOn);
        BoxPart* master = named("master", ZEPH::Vector3(0, 5, 0));
        BoxPart* part = named("part", ZEPH::Vector3(1, 5, 0));
        if (collideOn)
            part->setUseCollide(false);
        FixedConstraint* joint = weld(master, part);
        // A weld merges only when both parts collide, so the joint starts as the opposite of what
        // the change will make it.
        ASSERT_EQ(joint->isMergedWeld(), !collideOn);
        // Empty when the part starts out merged, since it has no body then; it is looked at only
        // in the round that turns collision on.
        std::weak_ptr<QUADRON::InstanceRigidBody> bodyBefore = part->getBody();

        part->setUseCollide(collideOn);

        EXPECT_EQ(joint->isMergedWeld(), collideOn);
        EXPECT_EQ(dynamics().getNumConstraints(), collideOn ? 0 : 1);
        if (collideOn)
        {
            EXPECT_TRUE(bodyBefore.expired());
            EXPECT_EQ(part->getCollider(), master->getBody().get());
        }
        else
        {
            ASSERT_NE(part->getBody(), nullptr);
            EXPECT_NE(part->getCollider(), master->getCollider());
        }
        // Reads the flag through the collider, which for a merged part is the master's body.
        // Flagging the wrong body would therefore make the master pass through things too, which
        // the check on the master catches.
        const auto ignoresContacts = [](BasePart* p) {
            return (p->getCollider()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        };
        EXPECT_EQ(ignoresContacts(part), !collideOn);
        EXPECT_FALSE(ignoresContacts(master));
        expectConsistent({master, part});
        for (BasePart* p : {part, master})
            p->destroy();
        sceneManager.processRemoveList();
    }
}

// A contact of two bodies as the solver leaves it: points with their applied impulses.
struct SolvedContact
{
    SolvedContact(const btCollisionObject* a, const btCollisionObject* b)
        : manifold(a, b, 0.02f, 0.02f)
    {
    }

    // No solver runs on this manifold, so the impulse is written by hand. The local points are
    // left at zero and the world positions set directly, and the distance of -0.01 makes it a
    // slight overlap. Everything is filled in before the add, because the manifold stores a copy.
    void add(const btVector3& worldPoint, const btVector3& normalOnB, float impulse)
    {
        btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), normalOnB, -0.01f);
        point.m_positionWorldOnA = worldPoint;
        point.m_positionWorldOnB = worldPoint;
        point.m_appliedImpulse = impulse;
        manifold.addManifoldPoint(point);
    }

    QUADRON::ContactManifold manifold;
};

TEST_F(PartWeldTest, ContactImpulsesBreakOnlyTheWeldsTheyReach)
{
    struct Case
    {
        const char* name;
        float perPoint; // two points
        bool anchoredB;
        bool breaksA;
    };
    // The two points are summed: 0.1 gives 0.2, below both thresholds, and 2.5 gives 5, which is
    // over A's 3 but under B's 10. The last case has the same 5 but spares the weld because B is
    // anchored.
    const Case cases[] = {
        {"a summed impulse of exactly 0.2", 0.1f, false, false},
        {"5 against thresholds 3 and 10", 2.5f, false, true},
        {"a contact with an anchored part", 2.5f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxPart* x = addPart(ZEPH::Vector3(-1, 5, 0));
        BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
        BoxPart* y = addPart(ZEPH::Vector3(-1, 3, 0));
        BoxPart* b = addPart(ZEPH::Vector3(0, 4, 0));
        FixedConstraint* weldA = weld(x, a, 3.0f);
        FixedConstraint* weldB = weld(y, b, 10.0f);
        b->setUseAnchor(c.anchoredB);
        // Made after the welds and the anchoring, so that it names the merged bodies A and B
        // collide with by then and not ones that were dropped.
        SolvedContact contact(a->getCollider(), b->getCollider());
        contact.add(btVector3(0, 4.5f, -0.5f), btVector3(0, 1, 0), c.perPoint);
        contact.add(btVector3(0, 4.5f, 0.5f), btVector3(0, 1, 0), c.perPoint);
        EXPECT_EQ(a->breakWeldsByImpulse(contact.manifold, b), c.breaksA);
        EXPECT_EQ(weldA->getRemoved(), c.breaksA);
        EXPECT_FALSE(weldB->getRemoved());
        // A was welded as the slave of X, so it is its own root only once that weld has broken.
        EXPECT_EQ(a->findJoinRoot() == a, c.breaksA);
        if (c.breaksA)
        {
            // -5 along the normal on a part of mass 0.5, with Bullet's linear factor 0.9.
            EXPECT_NEAR(bodyOf(a)->getLinearVelocity().y(), -9.0f, 1e-4f);
            EXPECT_EQ(bodyOf(b)->getLinearVelocity(), btVector3(0, 0, 0)) << "B did not break";
            EXPECT_EQ(b->findJoinRoot(), y);
        }
        sceneManager.processRemoveList();
        for (BasePart* part : {a, b, x, y})
            part->destroy();
        sceneManager.processRemoveList();
    }
}

TEST_F(PartWeldTest, AWeldBrokenInsideTheStepLeavesTheWorldConsistent)
{
    // Without gravity the assembly stays where it is until the hammer arrives, so the blow comes
    // from the hammer's speed alone.
    physics().getDynamicsWorld()->setGravity(btVector3(0, 0, 0));
    BoxPart* x = named("X", ZEPH::Vector3(-1, 5, 0));
    BoxPart* a = named("A", ZEPH::Vector3(0, 5, 0));
    FixedConstraint* weak = weld(x, a, 0.5f);
    BoxPart* hammer = named("hammer", ZEPH::Vector3(0, 8, 0));
    hammer->setMass(50);
    for (BasePart* part : {x, a, hammer})
        part->setCheckTouchEvent(true);
    bodyOf(hammer)->setLinearVelocity(btVector3(0, -60, 0));
    bool split = false;
    // Stops at the first tick that splits, because the touch sets and the flag are to be seen as
    // that very tick left them. Ten ticks are the limit; the assertion after the loop fails if no
    // blow landed by then.
    for (int tick = 0; tick < 10 && !split; ++tick)
    {
        physics().tick();
        split = dynamics().m_partSplitInStep;
        if (split)
        {
            EXPECT_TRUE(weak->getRemoved());
            EXPECT_FALSE(scene->hasTouchPart(a)) << "no touch dispatch in the tick of the split";
            EXPECT_FALSE(scene->hasTouchPart(hammer));
        }
    }
    ASSERT_TRUE(split);
    sceneManager.processRemoveList();
    expectConsistent({x, a, hammer});
    // Every manifold and constraint names bodies that are in the world.
    for (int i = 0; i < physics().getDispatcher()->getNumManifolds(); ++i)
    {
        // Manifolds hold plain pointers to their bodies, so one kept from before the split would
        // point at a body that has left the world.
        const btPersistentManifold* manifold = physics().getDispatcher()->getManifoldByIndexInternal(i);
        EXPECT_TRUE(inWorld(manifold->getBody0()));
        EXPECT_TRUE(inWorld(manifold->getBody1()));
    }
    // The weld was a merge and never had a Bullet constraint, and breaking it must not leave one
    // behind.
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    // One more step shows that the world can go on after the split, and the parts must still agree
    // with it.
    physics().tick();
    expectConsistent({x, a, hammer});
}

// The step asks the parts only about contacts strong enough to break a weld; which welds break
// is still the touched parts' answer.
TEST_F(PartWeldTest, BlowsInTheStepBreakOnlyWeldsOfUnanchoredTouchedParts)
{
    struct Case
    {
        const char* name;
        // Along y, so negative is downwards. Zero also chooses the starting height, just touching
        // the part instead of 3 above it.
        float hammerSpeed;
        bool anchoredA; // the part the hammer hits
        bool anchoredX; // its weld partner
        bool breaks;
    };
    // The same blow breaks the weld or not depending on the part that is hit: anchoring that part
    // protects the weld, anchoring its partner does not. In the last case the mass of 50 makes
    // contact without speed, and the weld of strength 0.5 has to hold.
    const Case cases[] = {
        {"a hard blow on a free assembly", -60.0f, false, false, true},
        {"the blow on an anchored part", -60.0f, true, false, false},
        {"the blow on a free part welded to an anchored one", -60.0f, false, true, true},
        {"a hammer set down on the part", 0.0f, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        physics().getDynamicsWorld()->setGravity(btVector3(0, 0, 0));
        BoxPart* x = addPart(ZEPH::Vector3(-1, 5, 0));
        BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
        FixedConstraint* weak = weld(x, a, 0.5f);
        x->setUseAnchor(c.anchoredX);
        a->setUseAnchor(c.anchoredA);
        BoxPart* hammer = addPart(ZEPH::Vector3(0, c.hammerSpeed != 0.0f ? 8.0f : 5.99f, 0));
        hammer->setMass(50);
        bodyOf(hammer)->setLinearVelocity(btVector3(0, c.hammerSpeed, 0));
        bool split = false;
        for (int tick = 0; tick < 10 && !split; ++tick)
        {
            physics().tick();
            split = dynamics().m_partSplitInStep;
        }
        // The step's flag, the weld's removal and the part's root must agree, so a weld that broke
        // without the split being reported, or the other way round, fails.
        EXPECT_EQ(split, c.breaks);
        EXPECT_EQ(weak->getRemoved(), c.breaks);
        EXPECT_EQ(a->findJoinRoot() == a, c.breaks);
        sceneManager.processRemoveList();
        for (BasePart* part : {x, a, hammer})
            part->destroy();
        sceneManager.processRemoveList();
    }
}
}
}
