/*
 * Checks how parts move, touch, change network owner and pass forces on. A recording job is
 * registered with the scene and stands where the real owner job would, so tests can read what
 * parts report and can also hand it touches directly. Touches travel from a physics tick to the
 * parts and the job, and come out as signals only in the scene's late tick. The local owner ID is
 * static state of the part class, so tests that set it depend on the fixture to clear it.
 */
#include "logic/instance/Signal.h"
#include "logic/world/NetworkOwnerJob.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace PartTest
{
namespace
{
using QUADRON::BasePart;

// A job that records what parts tell it and records touches as the client's does.
class RecordingJob : public QUADRON::NetworkOwnerJob
{
public:
    using NetworkOwnerJob::NetworkOwnerJob;

    // Only notes the report and passes nothing on, so the owner checks see just what the part
    // itself did.
    void onOwnerChanged(BasePart* part, std::uint64_t owner) override { owners.emplace_back(part, owner); }
    // Counts the call and then records the touch for real, so the pair set and the ownership
    // changes that follow from it still happen.
    void onPartsTouch(BasePart* a, BasePart* b) override
    {
        ++touches;
        recordTouch(a, b);
    }

    std::vector<std::pair<BasePart*, std::uint64_t>> owners;
    int touches = 0;
};

// Fixture with a job on the scene and no gravity, so that a part moves only when a test makes it.
class PartMotionTest : public PartFixture
{
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        job = std::make_unique<RecordingJob>(scene);
        // The scene is given a plain pointer while the fixture owns the job, so the pointer has to
        // be taken back before the job goes.
        scene->setNetworkOwnerJob(job.get());
        dynamics().setGravity(btVector3(0, 0, 0));
    }

    void TearDown() override
    {
        // Done while the scene is still there. The job itself lives until the fixture object is
        // destroyed, after TearDown. Forgetting the local ID keeps one test's identity from
        // reaching the next.
        scene->setNetworkOwnerJob(nullptr);
        BasePart::forgetLocalOwnerId();
        PartFixture::TearDown();
    }

    // Comparing each axis also catches NaN, since a NaN difference is never within the tolerance.
    static void expectNear(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }

    // Wall-clock milliseconds since the epoch, the scale on which ownership deadlines are compared
    // below.
    static std::int64_t nowMs()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    std::unique_ptr<RecordingJob> job;
};

// A blocked move is dropped whole: the part does not slide up to the wall but stays at its start.
// The same two calls along z and y, where nothing stands in the way, move it the full distance.
TEST_F(PartMotionTest, MovesStopBeforeAWallAheadAndGoFreelyElsewhere)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 5, 0));
    addPart(ZEPH::Vector3(3, 5, 0));
    const ZEPH::Vector3 start = part->getPosition();
    const QUADRON::SweepResult blocked = part->testMove(ZEPH::Vector3(4, 0, 0), ZEPH::Vector3::ZERO);
    EXPECT_TRUE(blocked.collided);
    // The ratio is 0 and not the free share of the four units. The normal (-1, 0, 0) against the
    // motion (4, 0, 0) gives a negative product, which is what facing the motion means.
    EXPECT_EQ(blocked.moveRatio, 0.0f) << "the wall's normal faces the motion";
    EXPECT_EQ(blocked.targetKind, QUADRON::TestTarget::InstanceTarget);
    expectNear(blocked.normal, ZEPH::Vector3(-1, 0, 0));
    part->moveUntilCollide(ZEPH::Vector3(4, 0, 0));
    expectNear(part->getPosition(), start);
    part->move(ZEPH::Vector3(4, 0, 0));
    expectNear(part->getPosition(), start);

    part->moveUntilCollide(ZEPH::Vector3(0, 0, 4));
    expectNear(part->getPosition(), start + ZEPH::Vector3(0, 0, 4));
    part->move(ZEPH::Vector3(0, 3, 0));
    expectNear(part->getPosition(), start + ZEPH::Vector3(0, 3, 4));
}

// The largest float is finite, so a plain finiteness test would let it through; it has to be
// refused like NaN. Both ways of moving are tried with each value, and the part must not have
// moved at all.
TEST_F(PartMotionTest, DisplacementsWithLargestFloatOrNaNAreIgnored)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 5, 0));
    const float largest = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const ZEPH::Vector3& displacement : {ZEPH::Vector3(largest, 0, 0), ZEPH::Vector3(0, nan, 0)})
    {
        part->move(displacement);
        part->moveUntilCollide(displacement);
        expectNear(part->getPosition(), ZEPH::Vector3(0, 5, 0));
    }
}

// The reference is turned 90 degrees about z, so its y axis points along world -x. An offset of
// (0, 1, 0) therefore moves the part from (1, 2, 3) to (0, 2, 3). The reference's own position
// does not enter: the subtraction below removes it, leaving only the direction.
TEST_F(PartMotionTest, MoveAtTakesTheOffsetInTheReferenceFrame)
{
    BoxPart* reference = addPart(ZEPH::Vector3(10, 0, 0));
    reference->setRotation(ZEPH::Vector3(0, 0, 90));
    BoxPart* part = addPart(ZEPH::Vector3(1, 2, 3));
    part->moveAt(reference, ZEPH::Vector3(0, 1, 0));
    const ZEPH::Vector3 referenceY = reference->toWorldPosition(ZEPH::Vector3(0, 1, 0), false) - reference->getPosition();
    expectNear(referenceY, ZEPH::Vector3(-1, 0, 0));
    expectNear(part->getPosition(), ZEPH::Vector3(1, 2, 3) + referenceY);
}

// An anchored part with a line velocity acts like a conveyor: it stays in place and hands its
// velocity to what rests on it. The same surface touched from the side must not drag the rider
// along.
TEST_F(PartMotionTest, AnAnchoredSurfaceCarriesItsRiderOnlyFromBelow)
{
    struct Case
    {
        const char* name;
        ZEPH::Vector3 riderPosition;
        btVector3 push;
        bool carried;
    };
    // The 0.99 spacing makes the boxes overlap slightly, so there is contact from the first step.
    // The push points into the surface in both cases and replaces the missing gravity.
    const Case cases[] = {
        {"resting on top", ZEPH::Vector3(0, 0.99f, 0), btVector3(0, -1, 0), true},
        {"against a wall", ZEPH::Vector3(0.99f, 0, 0), btVector3(-1, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxPart* surface = addPart(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1), [](BoxPart& p) {
            p.setUseAnchor(true);
        });
        surface->setLineVelocity(ZEPH::Vector3(2, 0, 0));
        BoxPart* rider = addPart(c.riderPosition);
        for (int tick = 0; tick < 3; ++tick)
        {
            bodyOf(rider)->applyCentralImpulse(c.push);
            physics().tick();
        }
        if (c.carried)
            expectNear(rider->getLineVelocity(), ZEPH::Vector3(2, 0, 0));
        else
            expectNear(rider->getLineVelocity(), ZEPH::Vector3(0, 0, 0));
        // Both cases build their surface at the origin, so the first pair must be gone before the
        // next is added.
        rider->destroy();
        surface->destroy();
        sceneManager.processRemoveList();
    }
}

// Two overlapping parts record nothing while both are at rest; giving one of them a velocity is
// enough for both to record the touch. The signals are connected on one part only, so one begin
// and one end are expected for the pair.
TEST_F(PartMotionTest, TouchesAreRecordedOnlyWhileAPartMovesAndRaiseSignalsThroughTheScene)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 0, 0));
    BoxPart* b = addPart(ZEPH::Vector3(0.99f, 0, 0));
    std::vector<std::string> signals;
    for (BoxPart* part : {a, b})
        part->setCheckTouchEvent(true);
    a->connect(QUADRON::Signals::part_touch_part_begin,
               [&](const ZEPH::String&, const QUADRON::Variant* const*, std::int32_t) { signals.push_back("begin"); });
    a->connect(QUADRON::Signals::part_touch_part_end,
               [&](const ZEPH::String&, const QUADRON::Variant* const*, std::int32_t) { signals.push_back("end"); });

    physics().tick();
    EXPECT_TRUE(a->getCurrentTouches().empty()) << "both at rest";
    EXPECT_FALSE(scene->hasTouchPart(a));
    EXPECT_EQ(job->touches, 0);

    bodyOf(a)->setLinearVelocity(btVector3(1, 0, 0));
    physics().tick();
    EXPECT_EQ(a->getCurrentTouches().count(b->getRuntimeID()), 1u);
    EXPECT_EQ(b->getCurrentTouches().count(a->getRuntimeID()), 1u);
    // The number of reports is left open because a lasting contact may be reported more than once;
    // the pair set below still holds a single entry.
    EXPECT_GT(job->touches, 0) << "the pair went to the scene's job";
    EXPECT_EQ(job->getTouchPairs().size(), 1u);
    // The tick records the touch, but the signal is raised here, so the list must be read after
    // this call.
    scene->lateTick();
    EXPECT_EQ(signals, std::vector<std::string>{"begin"});

    // Apart and at rest: the next check ends the touch.
    bodyOf(a)->setLinearVelocity(btVector3(0, 0, 0));
    a->setPosition(ZEPH::Vector3(-5, 0, 0));
    physics().tick();
    scene->lateTick();
    EXPECT_EQ(signals, (std::vector<std::string>{"begin", "end"}));
}

// The body is taken out and put back only when the local ID is on one side of the change. From 0
// to peer 9 the body is left as it is, velocity and activation state included, although the part
// no longer counts as simulated here. From 5 to 9 it re-enters with its simulation disabled, and
// from 0 to 5 it re-enters running with its old velocity.
TEST_F(PartMotionTest, OwnerChangesMoveTheSimulationOnlyToOrFromThisClient)
{
    struct Case
    {
        const char* name;
        std::uint64_t from;
        std::uint64_t to;
        bool reAdded;
        bool simulatedAfter;
    };
    constexpr std::uint64_t local = 5;
    constexpr std::uint64_t peer = 9;
    const Case cases[] = {
        {"0 to another peer", 0, peer, false, false},
        {"0 to the local id", 0, local, true, true},
        {"the local id to another peer", local, peer, true, false},
    };
    BasePart::setLocalOwnerId(static_cast<std::int64_t>(local));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxPart* part = addPart(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1),
                                [&](BoxPart& p) { p.setNetworkOwner(c.from); });
        btRigidBody* body = bodyOf(part);
        const btVector3 moving(1, 2, 3);
        // A velocity with three different components serves as a marker: it shows afterwards
        // whether the body kept or regained its motion.
        body->setLinearVelocity(moving);
        // Drops reports made while the part was being set up, so exactly one is expected from the
        // change under test.
        job->owners.clear();
        part->setNetworkOwner(c.to);
        EXPECT_EQ(part->getNetworkOwner(), c.to);
        ASSERT_EQ(job->owners.size(), 1u);
        EXPECT_EQ(job->owners.front(), std::make_pair(static_cast<BasePart*>(part), c.to));
        EXPECT_EQ(part->isSimulatedLocally(), c.simulatedAfter);
        EXPECT_EQ(part->isOwnedLocally(), c.to == local);
        EXPECT_TRUE(part->isInPhysicsWorld());
        EXPECT_EQ(body->getActivationState() == DISABLE_SIMULATION, c.reAdded && !c.simulatedAfter);
        if (c.reAdded && c.simulatedAfter)
        {
            EXPECT_EQ(body->getLinearVelocity(), moving) << "restored from the saved velocities";
        }
        if (!c.reAdded)
        {
            EXPECT_EQ(body->getLinearVelocity(), moving) << "untouched";
        }
        job->owners.clear();
        part->setNetworkOwner(c.to);
        EXPECT_TRUE(job->owners.empty()) << "an unchanged owner reports nothing";
        part->destroy();
        sceneManager.processRemoveList();
    }
}

// The touch is reported on a welded member, yet the owner and deadline change on its root and on
// the remote part. Both wait with an unknown owner for two seconds. They are also held static, but
// only if this client knows its own ID.
TEST_F(PartMotionTest, ALocalPartTouchingOneSimulatedElsewhereStopsBothUntilTheServerDecides)
{
    for (const bool idKnown : {true, false})
    {
        SCOPED_TRACE(idKnown);
        if (idKnown)
            BasePart::setLocalOwnerId(5);
        else
            BasePart::forgetLocalOwnerId();
        BoxPart* local = addPart(ZEPH::Vector3(0, 0, 0));
        BoxPart* welded = addPart(ZEPH::Vector3(-1, 0, 0));
        weld(local, welded);
        BoxPart* remote = addPart(ZEPH::Vector3(1, 0, 0), ZEPH::Vector3(1, 1, 1),
                                  [](BoxPart& p) { p.setNetworkOwner(9); });
        // Taken before the touch; together with the clock read after it, this brackets the
        // deadline without assuming how long the call took.
        const std::int64_t before = nowMs();
        job->recordTouch(welded, remote);
        for (BasePart* root : {static_cast<BasePart*>(local), static_cast<BasePart*>(remote)})
        {
            EXPECT_EQ(root->getNetworkOwner(), BasePart::UnknownOwner);
            EXPECT_GE(root->getOwnershipDeadline(), before + 2000);
            EXPECT_LE(root->getOwnershipDeadline(), nowMs() + 2000);
            EXPECT_EQ((root->getBody()->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) != 0, idKnown);
        }
        EXPECT_EQ(welded->getNetworkOwner(), BasePart::NoOwner) << "the roots carry the owner";
        ASSERT_EQ(job->getTouchPairs().size(), 1u);
        const QUADRON::TouchPairInfo& pair = *job->getTouchPairs().begin();
        // The pair is stored with the smaller instance ID first, which makes the order in which
        // the two parts are reported irrelevant.
        EXPECT_EQ(pair.first, std::min(welded->getInstanceID(), remote->getInstanceID()));
        EXPECT_EQ(pair.second, std::max(welded->getInstanceID(), remote->getInstanceID()));
        job->recordTouch(remote, welded);
        EXPECT_EQ(job->getTouchPairs().size(), 1u) << "(a, b) and (b, a) are one pair";
        for (BasePart* part : {static_cast<BasePart*>(remote), static_cast<BasePart*>(welded),
                               static_cast<BasePart*>(local)})
            part->destroy();
        sceneManager.processRemoveList();
        // A new job starts the second round with an empty pair set. The assignment frees the old
        // job while the scene still points to it, so the registration has to follow directly.
        job = std::make_unique<RecordingJob>(scene);
        scene->setNetworkOwnerJob(job.get());
    }
}

// One part has no owner and the other belongs to the local ID, so both are simulated here and
// there is nothing to settle. The pair is still recorded, but the owners stay and the body is not
// made static.
TEST_F(PartMotionTest, PartsSimulatedOnTheSameSideKeepTheirOwnersWhenTheyTouch)
{
    BasePart::setLocalOwnerId(5);
    BoxPart* a = addPart(ZEPH::Vector3(0, 0, 0));
    BoxPart* b = addPart(ZEPH::Vector3(1, 0, 0), ZEPH::Vector3(1, 1, 1), [](BoxPart& p) { p.setNetworkOwner(5); });
    job->recordTouch(a, b);
    EXPECT_EQ(job->getTouchPairs().size(), 1u);
    EXPECT_EQ(a->getNetworkOwner(), BasePart::NoOwner);
    EXPECT_EQ(b->getNetworkOwner(), 5u);
    EXPECT_EQ(a->getBody()->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT, 0);
}

// A welded member has no motion of its own, so forces, impulses and waking asked of it must appear
// on the root's body.
TEST_F(PartMotionTest, ForcesAndWakingActOnTheJoinRootsBody)
{
    BoxPart* root = addPart(ZEPH::Vector3(0, 0, 0));
    BoxPart* member = addPart(ZEPH::Vector3(1, 0, 0));
    weld(root, member);
    btRigidBody* body = bodyOf(root);
    member->applyForce(ZEPH::Vector3(0, 10, 0), ZEPH::Vector3(1, 0, 0));
    // Bullet scales an applied force by the body's linear factor: 10 * 0.9 = 9. The force acts
    // away from the centre, which is why a torque about z appears as well.
    EXPECT_NEAR(body->getTotalForce().y(), 9.0f, 1e-5f) << "with the linear factor 0.9";
    EXPECT_GT(std::fabs(body->getTotalTorque().z()), 0.0f);
    member->applyTorque(ZEPH::Vector3(0, 0, 1));
    member->setKeepAwake(true);
    EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION);
    member->setKeepAwake(false);
    EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION) << "a body that never sleeps keeps its state";
    // Bullet's ordinary state setter does not leave DISABLE_DEACTIVATION, so the state is forced;
    // only then can ending the keep-awake put the body to sleep.
    body->forceActivationState(ACTIVE_TAG);
    member->setKeepAwake(false);
    EXPECT_EQ(body->getActivationState(), ISLAND_SLEEPING);
    // Anchoring the root takes the inverse mass to 0, so even an impulse of 100 on the member
    // changes no velocity.
    root->setUseAnchor(true);
    member->applyImpulse(ZEPH::Vector3(0, 100, 0), ZEPH::Vector3::ZERO);
    EXPECT_EQ(body->getLinearVelocity(), btVector3(0, 0, 0)) << "no impulse on a massless body";
}
}
}
