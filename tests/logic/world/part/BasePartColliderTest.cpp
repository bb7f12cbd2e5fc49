/*
 * Checks how a part's body sits in the Bullet world: the state and filter it enters with, and what
 * happens as its properties, parents and joins change. One group of tests gives a part its own
 * body, or splices it by hand into another part's compound. The other turns on automatic joining,
 * where an anchored part gives up its own place in the world and becomes a child shape of a shared
 * static root. Tests add parts through the fixture, change one property at a time and read the
 * result back from Bullet, so the physics step runs only where a test needs it. The part's cached
 * child index must agree with the root's child list after each change.
 */
#include "tests/logic/world/part/PartTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace PartTest
{
namespace
{
class PartColliderTest : public PartFixture
{
};

// One way for a part to enter the world, with the flags and filter expected on its body. The setup
// is handed to addPart along with the position and size, and may be empty, as in the plain dynamic
// case.
struct EntryCase
{
    const char* name;
    std::function<void(BoxPart&)> setup;
    bool noContact;
    bool isStatic;
    bool simulationDisabled;
    bool isKinematic;
    int group;
    int mask;
};

// Walks one table of part states through the same checks, so each row also proves that the
// properties it does not name keep their defaults. A foreign owner disables the simulation of a
// moving part but not of an anchored one: the anchored rows expect the same result with or without
// owner 77.
TEST_F(PartColliderTest, BodiesEnterTheWorldInTheStateOfTheirProperties)
{
    // The two filters work as a pair. The mask -1027 is the complement of 1026, so two anchored or
    // kinematic bodies give 1026 & -1027 = 0 and never pair up. Against a dynamic body, 1025 &
    // -1027 leaves 1 and 1026 & -1 leaves 1026, both nonzero, so they do collide.
    const EntryCase cases[] = {
        {"dynamic", nullptr, false, false, false, false, 1025, -1},
        {"no collide", [](BoxPart& p) { p.setUseCollide(false); }, true, false, false, false, 1025, -1},
        {"anchored", [](BoxPart& p) { p.setUseAnchor(true); }, false, true, false, false, 1026, -1027},
        {"foreign anchored",
         [](BoxPart& p) {
             p.setNetworkOwner(77);
             p.setUseAnchor(true);
         },
         false, true, false, false, 1026, -1027},
        {"foreign dynamic", [](BoxPart& p) { p.setNetworkOwner(77); }, false, false, true, false, 1025, -1},
        {"kinematic", [](BoxPart& p) { p.setKinematic(true); }, false, false, false, true, 1026, -1027},
    };
    for (const EntryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxPart* part = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), c.setup);
        btRigidBody* body = bodyOf(part);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->getBroadphaseHandle(), nullptr);
        EXPECT_EQ(body->getInternalType(), 514);
        EXPECT_EQ(body->hasContactResponse(), !c.noContact);
        EXPECT_EQ(body->isStaticObject(), c.isStatic);
        // Only the anchored rows expect a zero inverse mass. A kinematic part keeps a nonzero one
        // although it shares the anchored filter, so mass alone cannot tell the two apart.
        EXPECT_EQ(body->getInvMass() == 0, c.isStatic);
        // A disabled body still has its broadphase handle, checked above: others can meet it, but
        // Bullet does not move it.
        EXPECT_EQ(body->getActivationState() == DISABLE_SIMULATION, c.simulationDisabled);
        EXPECT_EQ(body->isKinematicObject(), c.isKinematic);
        EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterGroup, c.group);
        EXPECT_EQ(body->getBroadphaseHandle()->m_collisionFilterMask, c.mask);
        EXPECT_EQ(body->getCollisionShape()->getUserIndex(), QUADRON::PartShape);
        // The shape stores an untyped pointer, so the address must be that of the Instance base.
        // Code reading it back has to cast to that same type, since a base subobject may lie at
        // another address than the derived object.
        EXPECT_EQ(body->getCollisionShape()->getUserPointer(), static_cast<QUADRON::Instance*>(part));
        EXPECT_FLOAT_EQ(body->getAngularDamping(), 0.05f);
        btVector3 colour;
        EXPECT_TRUE(body->getCustomDebugColor(colour));
        EXPECT_EQ(colour, btVector3(0, 0, 1));
        // The runtime ID is wider than the int slot in the shape, so the comparison covers just
        // the value narrowed to int.
        EXPECT_EQ(body->getCollisionShape()->getUserIndex2(), static_cast<int>(part->getRuntimeID()));
    }
}

// A unit box part whose kind leaves the world on no notification of its own.
class QuietBoxPart : public QUADRON::BasePart
{
protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        // btBoxShape takes half extents, so 0.5 on each axis gives a box of side 1.
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

// Uses the quiet part kind so that the removal must come from the base part's own destruction. The
// counts are relative to what the world held beforehand, and a second part stays behind to show
// that only one body leaves.
TEST_F(PartColliderTest, APartDestroyedInTheWorldTakesItsBodyOut)
{
    const int before = dynamics().getNumCollisionObjects();
    BoxPart* kept = addPart(ZEPH::Vector3(0, 5, 0));
    QuietBoxPart* destroyed = addPart<QuietBoxPart>(ZEPH::Vector3(0, 6, 0));
    physics().tick();
    ASSERT_EQ(dynamics().getNumCollisionObjects(), before + 2);
    // A weak pointer watches the body without keeping it alive; a shared one here would hold it
    // and make the expiry check fail.
    std::weak_ptr<QUADRON::InstanceRigidBody> body = destroyed->getBody();
    destroyed->destroy();
    // The destroyed part is expected to be gone only once the remove list has been processed, so
    // the checks follow this call.
    sceneManager.processRemoveList();
    EXPECT_TRUE(body.expired());
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before + 1);
    EXPECT_NE(bodyOf(kept)->getBroadphaseHandle(), nullptr);
    // Nothing of the world names the freed part or its body when the next step walks it.
    physics().tick();
}

// A group's mask is the OR of the matrix rows whose bit is set in the group. Group 5 has bits 0
// and 2, so its mask is 1 | 12 = 13; group 2 has only bit 1, so its mask is row 1, which is 6.
TEST_F(PartColliderTest, NewFilteringTakesTheMatrixRowsOfTheGroupBits)
{
    reconfigure(R"({"useNewCollisionFiltering": true, "collisionMatrix": [1, 6, 12, 8]})");
    const auto& matrix = ZEPH::WorldConfig::get().collisionMatrix;
    BoxPart* part = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1),
                            [](BoxPart& p) { p.setCollisionGroup(5); });
    // This proxy is good only until the group changes below. Leaving the world destroys it, which
    // is why the last check asks the body for its handle again.
    const btBroadphaseProxy* proxy = bodyOf(part)->getBroadphaseHandle();
    EXPECT_EQ(proxy->m_collisionFilterGroup, 5);
    EXPECT_EQ(proxy->m_collisionFilterMask, static_cast<int>(matrix[0] | matrix[2]));
    // A new group re-enters the world with its own filter.
    part->setCollisionGroup(2);
    EXPECT_EQ(bodyOf(part)->getBroadphaseHandle()->m_collisionFilterMask, static_cast<int>(matrix[1]));
}

// The swept radius equals the smallest side: 2 for a 4 x 2 x 6 part and 10 for a 12 x 14 x 10
// part. The motion threshold does not scale with it, going only from 3 to 5 while the radius grows
// fivefold. Bullet sweeps a body only when one step moves it further than the threshold.
TEST_F(PartColliderTest, ContinuousCollisionFollowsTheSmallestExtent)
{
    const struct
    {
        ZEPH::Vector3 size;
        float radius;
        float threshold;
    } cases[] = {{ZEPH::Vector3(4, 2, 6), 2.0f, 3.0f}, {ZEPH::Vector3(12, 14, 10), 10.0f, 5.0f}};
    for (const auto& c : cases)
    {
        BoxPart* part = addPart(ZEPH::Vector3(0, 20, 0), c.size);
        EXPECT_NEAR(bodyOf(part)->getCcdSweptSphereRadius(), c.radius, 1e-4f);
        EXPECT_NEAR(bodyOf(part)->getCcdMotionThreshold(), c.threshold, 1e-4f);
    }
}

// Fixture for parts that join the shared static roots. The index of a root follows from two
// properties: 2 is added for a selectable part and 1 for a colliding one, so 3 means both, 1 means
// colliding but not selectable, and 0 means neither.
class StaticRootTest : public PartFixture
{
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        // Has to come after the base SetUp and before a test anchors its first part, because
        // joining happens at the moment of anchoring.
        reconfigure(R"({"autoJoinAnchorParts": true})");
    }

    // Adds the part as a moving one first and anchors it in the world, so the join runs through
    // setUseAnchor rather than through the part's entry.
    BoxPart* anchored(float x)
    {
        BoxPart* part = addPart(ZEPH::Vector3(x, 0, 0));
        part->setUseAnchor(true);
        return part;
    }
};

// A joined part has a body outside the broadphase, and getCollider answers with the root's body
// instead. Setting the part individual reverses the whole exchange: the root loses the child, the
// part's own body returns to the broadphase and is its collider again.
TEST_F(StaticRootTest, AnchoringJoinsTheRootOfTheSelectableCollidingParts)
{
    BoxPart* part = anchored(3);
    ASSERT_NE(physics().getStaticRoot(3), nullptr);
    EXPECT_TRUE(part->isJoinRootStatic());
    EXPECT_EQ(part->getBody()->getBroadphaseHandle(), nullptr);
    ASSERT_EQ(rootChildren(3), 1);
    EXPECT_EQ(rootCompound(3)->getChildShape(0), part->getCollisionShape().get());
    EXPECT_EQ(rootCompound(3)->getUserIndex(), QUADRON::JoinedPartsShape);
    // The child's place is the part's world position, here x = 3, as the root itself stands at the
    // origin.
    EXPECT_EQ(rootCompound(3)->getChildTransform(0).getOrigin(), btVector3(3, 0, 0));
    EXPECT_EQ(part->getCollider(), physics().getStaticRoot(3)->getBody().get());
    EXPECT_TRUE(part->getCollider()->isStaticObject());

    part->setIndividual(true);
    EXPECT_FALSE(part->isJoinRootStatic());
    EXPECT_EQ(rootChildren(3), 0);
    EXPECT_EQ(part->getCollider(), part->getBody().get());
    EXPECT_NE(part->getBody()->getBroadphaseHandle(), nullptr);
}

// Follows one shape through three roots: from 3 to 1 when it stops being selectable, then from 1
// to 0 when it stops colliding. The old root must lose the child each time, or the shape would be
// present twice. Root 0 has no contact response, so what it holds is passed through.
TEST_F(StaticRootTest, SelectableFlipMovesTheShapeToTheOtherRoot)
{
    BoxPart* part = anchored(0);
    part->setSelectable(false);
    EXPECT_EQ(rootChildren(3), 0);
    ASSERT_EQ(rootChildren(1), 1);
    EXPECT_EQ(rootCompound(1)->getChildShape(0), part->getCollisionShape().get());
    EXPECT_EQ(physics().getStaticRoot(1)->getSelectable(), false);
    part->setUseCollide(false);
    EXPECT_EQ(rootChildren(1), 0);
    EXPECT_EQ(rootChildren(0), 1);
    EXPECT_FALSE(physics().getStaticRoot(0)->getBody()->hasContactResponse());
}

// Checking touches overrides both ways into a root: the direct request by setJoinRootStatic and
// the automatic join on anchoring. The order matters to the test, as the touch check is switched
// on before either is tried.
TEST_F(StaticRootTest, PartsThatCheckTouchesStayOutOfTheRoots)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 0, 0));
    part->setCheckTouchEvent(true);
    part->setJoinRootStatic(true);
    EXPECT_FALSE(part->isJoinRootStatic());
    part->setUseAnchor(true);
    EXPECT_FALSE(part->isJoinRootStatic());
    EXPECT_EQ(rootChildren(3), 0);
}

// Removal fills the gap with the last child instead of shifting the rest. With children first,
// second, last at 0, 1, 2, taking out index 0 moves last from 2 to 0 and leaves second at 1, so
// only the moved part's cached index needs rewriting.
TEST_F(StaticRootTest, RemovingAChildFixesTheIndexOfThePartMovedIntoItsPlace)
{
    BoxPart* first = anchored(0);
    BoxPart* second = anchored(2);
    BoxPart* last = anchored(4);
    EXPECT_EQ(last->getSpliceInfo().childIndex, 2);
    first->removeFromPhysicsWorld();
    ASSERT_EQ(rootChildren(3), 2);
    EXPECT_EQ(last->getSpliceInfo().childIndex, 0);
    EXPECT_EQ(rootCompound(3)->getChildShape(0), last->getCollisionShape().get());
    EXPECT_EQ(second->getSpliceInfo().childIndex, 1);
    // The moved part is found at its new index: moving it updates that child.
    last->setPosition(ZEPH::Vector3(4, 1, 0));
    EXPECT_EQ(rootCompound(3)->getChildTransform(0).getOrigin(), btVector3(4, 1, 0));
}

struct RootRemovalCase
{
    const char* name;
    // Indices into the parts as they were added, in the order they leave.
    std::vector<int> order;
    // Destroyed with the scene's removal (the part kind and its base both take it out), or
    // taken out of the world alone.
    bool destroyed;
};

// Repeats the swap removal until the root is empty and checks each remaining part after each step.
// In the mixed order, removing 3 from 0 to 6 puts part 6 at index 3; removing 0 then puts part 5
// at index 0; removing 6 then puts part 4 at index 3. Going last to first, the leaving child is
// itself the last, so nothing moves.
TEST_F(StaticRootTest, RemovalsInAnyOrderKeepEveryCachedIndexOnItsChild)
{
    const RootRemovalCase cases[] = {
        {"first to last", {0, 1, 2, 3, 4, 5, 6}, false},
        {"last to first", {6, 5, 4, 3, 2, 1, 0}, false},
        {"middle out, mixed", {3, 0, 6, 1, 5, 2, 4}, false},
        {"destroyed, first to last", {0, 1, 2, 3, 4, 5, 6}, true},
        {"destroyed, mixed", {2, 6, 0, 4, 1, 5, 3}, true},
    };
    for (const RootRemovalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        reconfigure(R"({"autoJoinAnchorParts": true})");
        std::vector<BoxPart*> parts;
        for (std::size_t i = 0; i < c.order.size(); ++i)
            parts.push_back(anchored(2.0f * float(i)));
        // The copy shrinks as parts leave, while the original list keeps its positions because the
        // removal order indexes into it.
        std::vector<BoxPart*> remaining = parts;
        for (int leaving : c.order)
        {
            BoxPart* part = parts[leaving];
            // Taken off the list before it is destroyed, so the checks below never follow a
            // pointer to a freed part.
            std::erase(remaining, part);
            if (c.destroyed)
            {
                part->destroy();
                sceneManager.processRemoveList();
            }
            else
            {
                part->removeFromPhysicsWorld();
                // Can be asked only of a part that was taken out alone; a destroyed one no longer
                // exists here. The -1 marks a part that is no root's child.
                EXPECT_EQ(part->getSpliceInfo().childIndex, -1);
            }
            QUADRON::JointCompoundShape* compound = rootCompound(3);
            // Holds after the seventh removal too: a root without children stays in place.
            ASSERT_NE(compound, nullptr);
            ASSERT_EQ(compound->getNumChildShapes(), int(remaining.size()));
            // The owners run parallel to Bullet's child list, which holds bare pointers. A swap
            // done in one list but not the other would pair a shape with the wrong owner.
            ASSERT_EQ(compound->getChildOwners().size(), remaining.size());
            for (BoxPart* kept : remaining)
            {
                const int index = kept->getSpliceInfo().childIndex;
                ASSERT_GE(index, 0);
                ASSERT_LT(index, compound->getNumChildShapes());
                EXPECT_EQ(compound->getChildShape(index), kept->getCollisionShape().get());
                EXPECT_EQ(compound->getChildOwners()[index], kept->getCollisionShape());
                const ZEPH::Vector3& at = kept->getPosition();
                EXPECT_EQ(compound->getChildTransform(index).getOrigin(), btVector3(at.x, at.y, at.z));
            }
        }
        for (BoxPart* part : parts)
        {
            // Parts removed from the world alone are still in the scene and must be destroyed
            // before the next round; the pointers of a destroyed round are dangling and must not
            // be used.
            if (!c.destroyed)
                part->destroy();
        }
        sceneManager.processRemoveList();
    }
}

// An anchored parent leaves the child in its root, but a moving parent takes it out, since a
// static root could not follow the parent. One child remains in the root afterwards: the anchored
// parent itself.
TEST_F(StaticRootTest, APartMovedUnderAMovingPartLeavesTheRoots)
{
    BoxPart* part = anchored(0);
    BoxPart* anchoredParent = anchored(4);
    part->setParent(anchoredParent);
    EXPECT_TRUE(part->isJoinRootStatic());
    BoxPart* moving = addPart(ZEPH::Vector3(0, 4, 0));
    part->setParent(moving);
    EXPECT_FALSE(part->isJoinRootStatic());
    EXPECT_EQ(rootChildren(3), 1);
    EXPECT_NE(part->getBody()->getBroadphaseHandle(), nullptr);
}

TEST_F(StaticRootTest, RootsAreFreedWithTheirWorld)
{
    anchored(0);
    // The ID is kept instead of the pointer, because the lookup by ID can still be asked after the
    // root is freed and then yields null.
    const std::int64_t rootId = physics().getStaticRoot(3)->getRuntimeID();
    EXPECT_NE(QUADRON::Instance::getByRuntimeId(rootId), nullptr);
    // The parts leave first, as their scene goes before its map.
    for (std::int64_t runtimeId : owned)
        QUADRON::Instance::getByRuntimeId(runtimeId)->destroy();
    sceneManager.processRemoveList();
    // These entries now name freed parts, and the scene pointer below is cleared for the same
    // reason.
    owned.clear();
    sceneManager.releaseScene(scene);
    scene = nullptr;
    map.reset();
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(rootId), nullptr);
}

// Mass is volume times density, and setting one of mass and density rewrites the other. With
// volume 4, mass 2 gives density 0.5 and inverse mass 0.5; density 1 then gives mass 4 and inverse
// mass 0.25. In the editor, mass 8 is stored on the part, yet the body stays at 0.25 instead of
// 0.125.
TEST_F(PartColliderTest, MassFollowsVolumeAndDensity)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), [](BoxPart& p) { p.volume = 4; });
    part->setMass(2);
    EXPECT_FLOAT_EQ(part->getDensity(), 0.5f);
    EXPECT_FLOAT_EQ(bodyOf(part)->getInvMass(), 0.5f);
    part->setDensity(1);
    EXPECT_FLOAT_EQ(part->getMass(), 4.0f);
    EXPECT_FLOAT_EQ(bodyOf(part)->getInvMass(), 0.25f);
    // In the editor a moving part's body keeps its mass.
    world->setEditor(true);
    part->setMass(8);
    EXPECT_FLOAT_EQ(part->getMass(), 8.0f);
    EXPECT_FLOAT_EQ(bodyOf(part)->getInvMass(), 0.25f);
    world->setEditor(false);
}

// Builds a two-part weld by hand and checks that a member's mass change rebalances the root's
// body. The total of 1.5 is the member's 1 plus 0.5 for the root. The centre lies at (0.5 * 0 + 1
// * 2) / 1.5 = 4/3, and the children shift back by that much, to -4/3 and 2/3, so the shapes stay
// where they were in the world.
TEST_F(PartColliderTest, AWeldedCompoundTurnsAboutItsCentreOfMass)
{
    BoxPart* root = addPart(ZEPH::Vector3(0, 0, 0));
    BoxPart* member = addPart(ZEPH::Vector3(2, 0, 0));
    // The member's own body must leave first, or its shape would be in the world both alone and
    // inside the compound.
    member->removeFromPhysicsWorld();
    member->setJoinParent(root);
    member->spliceInfo().enable = true;
    auto compound = QUADRON::JointCompoundShape::create();
    compound->addChildShape(btTransform::getIdentity(), root->getCollisionShape());
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(2, 0, 0)), member->getCollisionShape());
    member->spliceInfo().shape = member->getCollisionShape();
    root->getBody()->setCollisionShape(compound);
    // The setup is complete only when the member answers with the root's body; the mass and anchor
    // changes below rely on that.
    ASSERT_EQ(member->getCollider(), root->getBody().get());

    member->setMass(1);
    btRigidBody* body = bodyOf(root);
    EXPECT_NEAR(body->getInvMass(), 1.0f / 1.5f, 1e-5f);
    EXPECT_NEAR(body->getWorldTransform().getOrigin().x(), 4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(compound->getChildTransform(0).getOrigin().x(), -4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(compound->getChildTransform(1).getOrigin().x(), 2.0f / 3.0f, 1e-5f);

    // An anchored member holds the whole group static, child places unchanged.
    member->setUseAnchor(true);
    EXPECT_EQ(body->getInvMass(), 0.0f);
    EXPECT_NEAR(compound->getChildTransform(1).getOrigin().x(), 2.0f / 3.0f, 1e-5f);
    member->setJoinParent(nullptr);
    member->spliceInfo().enable = false;
}

// The offset is multiplied by the scale and taken from the position: (0.5, 0, 0.25) times 2 is (1,
// 0, 0.5), and (1, 2, 3) minus that is (0, 2, 2.5).
TEST_F(PartColliderTest, SyncPlacesTheBodyByTheScaledShapeOffset)
{
    BoxPart* part = addPart(ZEPH::Vector3(1, 2, 3));
    part->setShapeOffset(ZEPH::Vector3(0.5f, 0, 0.25f));
    part->setScale(ZEPH::Vector3(2, 2, 2));
    part->syncBodyTransform();
    btRigidBody* body = bodyOf(part);
    EXPECT_EQ(body->getWorldTransform().getOrigin(), btVector3(0, 2, 2.5f));
    EXPECT_EQ(body->getCollisionShape()->getLocalScaling(), btVector3(2, 2, 2));
    // Bullet raises this counter when the body's transform is set, so an equal value shows that a
    // second sync with nothing changed writes nothing.
    const int revision = body->getUpdateRevisionInternal();
    part->syncBodyTransform();
    EXPECT_EQ(body->getUpdateRevisionInternal(), revision);
}
}
}
