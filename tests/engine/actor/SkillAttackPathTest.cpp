/*
 * Plays skill attack flights step by step and checks where the fly node is and how it is turned.
 * The first test reads a case file: a "case" line starts a new ModelledFlight, and the "step"
 * lines after it move that flight on and compare it with the stored place and turn. The second
 * test needs no file, because it compares two flights with each other after the target has moved.
 * Both seed Math::UnitRandom before a flight starts, so the random part of a path repeats. An
 * attack keeps a pointer to its target, so the attacks go before the actors do.
 */
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "engine/actor/SkillAttack.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace ZEPH;

namespace
{
// One modelled flight: the attack played as skill_attack_path_model.py describes it, each of
// its steps compared with the model's place and turn of the fly node.
class ModelledFlight
{
public:
    // The stream stands just past the "case" tag and yields kind, mode, miss, seed, yaw and speed
    // in that order. The seed is set before prepare and start, so a draw made in either of them
    // repeats. The flight is already started on return, which lets a step at 0 ms check the
    // starting pose.
    ModelledFlight(ActorObject& attacker, ActorObject& target, std::istringstream& fields)
    {
        int kind = 0, mode = 0, miss = 0, seed = 0;
        float yaw = 0.0f, speed = 0.0f;
        fields >> kind >> mode >> miss >> seed >> yaw >> speed;
        m_label = "kind " + std::to_string(kind) + " mode " + std::to_string(mode) + (miss ? " missing" : "");
        attacker.SetOrientation(Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), yaw));
        m_attack.hasFly = true;
        m_attack.fly.motionKind = kind;
        m_attack.fly.pathMode = mode;
        m_attack.fly.speed = speed;
        m_attack.marked = miss != 0;
        m_attack.setTarget(&target);
        Math::UnitRandom(seed);
        m_attack.prepare(&attacker);
        m_attack.start();
    }

    // A step holds the time since the start of the flight, a position, and a quaternion with w
    // first. The times are absolute and unsigned, so they must not decrease within a case: steps
    // at 0, 16 and 48 ms give no update, then updates of 16 and 32 ms.
    void check(std::istringstream& fields)
    {
        std::uint32_t ms = 0;
        Vector3 p;
        Quaternion q;
        fields >> ms >> p.x >> p.y >> p.z >> q.w >> q.x >> q.y >> q.z;
        SCOPED_TRACE(m_label + " at " + std::to_string(ms) + " ms");
        if (ms > 0)
            m_attack.update(ms - m_nLastMs);
        m_nLastMs = ms;
        // Each step must fall before the end of the flight. A failure here leaves only this check,
        // and the caller goes on with the next line.
        ASSERT_EQ(m_attack.m_nPhase, SkillAttack::Flying);
        const Vector3& at = m_attack.m_pFlyNode->getWorldPosition();
        const Quaternion& turn = m_attack.m_pFlyNode->getWorldOrientation();
        EXPECT_NEAR(at.x, p.x, 2e-4f);
        EXPECT_NEAR(at.y, p.y, 2e-4f);
        EXPECT_NEAR(at.z, p.z, 2e-4f);
        // The turn is compared component by component, so the negated quaternion fails even though
        // it is the same rotation.
        EXPECT_NEAR(turn.w, q.w, 2e-4f);
        EXPECT_NEAR(turn.x, q.x, 2e-4f);
        EXPECT_NEAR(turn.y, q.y, 2e-4f);
        EXPECT_NEAR(turn.z, q.z, 2e-4f);
    }

private:
    SkillAttack m_attack;
    std::string m_label;
    std::uint32_t m_nLastMs = 0;
};
}

TEST(SkillAttackPath, FlightsFollowTheModel)
{
    ActorWorld world;
    ActorObject* attacker = ActorWorld::makeActor(true);
    ActorObject* target = ActorWorld::makeActor(true);
    attacker->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    target->SetPosition(Vector3(8.0f, 0.0f, 6.0f));

    std::ifstream in(PELORIN_SKILL_ATTACK_PATH_CASES);
    ASSERT_TRUE(in.good());
    std::unique_ptr<ModelledFlight> flight;
    int cases = 0;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "case")
        {
            // Without this reset the next flight would be built, and would turn the shared
            // attacker, while the previous attack still existed.
            flight.reset();
            flight = std::make_unique<ModelledFlight>(*attacker, *target, fields);
            ++cases;
        }
        else if (tag == "step" && flight != nullptr)
            flight->check(fields);
    }
    // A file without a single "case" line would otherwise pass with nothing compared.
    EXPECT_GT(cases, 0);
    flight.reset();
    ActorWorld::destroyActor(attacker);
    ActorWorld::destroyActor(target);
}

// The sideways throw keeps its direction and side while its end stays where it was; once the
// target moves, the next step aims at the new end exactly as a flight started toward it does.
TEST(SkillAttackPath, SidewaysThrowFollowsAMovedTarget)
{
    ActorWorld world;
    ActorObject* attacker = ActorWorld::makeActor(true);
    ActorObject* target = ActorWorld::makeActor(true);
    attacker->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    target->SetPosition(Vector3(8.0f, 0.0f, 6.0f));
    {
        // Both flights take their time from the first place; the late one starts after the move.
        SkillAttack stepped, late;
        for (SkillAttack* attack : {&stepped, &late})
        {
            attack->hasFly = true;
            attack->fly.motionKind = 2;
            attack->fly.speed = 1.0f;
            attack->setTarget(target);
            attack->prepare(attacker);
        }
        Math::UnitRandom(7);
        stepped.start();
        stepped.update(16);
        // This is a copy, so the updates below cannot change it.
        const Vector3 before = stepped.m_pFlyNode->getWorldPosition();
        target->SetPosition(Vector3(-5.0f, 2.0f, 9.0f));
        target->UpdateTransform();
        target->getSceneNode()->update(true);
        // The same seed before each start gives both flights the same draws, and so the same side
        // for the throw.
        Math::UnitRandom(7);
        late.start();
        // Both flights now stand at 32 ms, one by 16 + 16 and the other in a single update. The
        // exact comparison below therefore also requires that the place does not depend on how the
        // time was split.
        stepped.update(16);
        late.update(32);
        ASSERT_EQ(stepped.m_nPhase, SkillAttack::Flying);
        const Vector3& at = stepped.m_pFlyNode->getWorldPosition();
        const Vector3& expected = late.m_pFlyNode->getWorldPosition();
        EXPECT_NE(at, before);
        EXPECT_EQ(at.x, expected.x);
        EXPECT_EQ(at.y, expected.y);
        EXPECT_EQ(at.z, expected.z);
    }
    ActorWorld::destroyActor(attacker);
    ActorWorld::destroyActor(target);
}
