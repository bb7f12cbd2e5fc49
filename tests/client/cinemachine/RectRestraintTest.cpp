/*
 * Runs the restraint as a camera's Postprocessor and compares the raw position before and after
 * one frame, then checks when it can act at all. It needs both an owning camera and at least one
 * set range.
 */
#include "client/cinemachine/RectRestraint.h"

#include "client/cinemachine/VirtualCamera.h"
#include "tests/client/cinemachine/CinemachineTestSupport.h"

namespace
{
using ZEPH::Vector3;
}

TEST(RectRestraint, ClampsXAndZInsideTheSetRangesWithTheLowerBoundWinningAnInvertedOne)
{
    struct Case
    {
        const char* table;
        Vector3 from, to;
    };
    // Only x and z are held, so y passes through. With the inverted {5, 1}, the inputs -3, 3 and 7
    // all end at 5.
    const Case cases[] = {
        {"{xRange = {-10, 10}}", {12, 3, 40}, {10, 3, 40}},
        {"{xRange = {-10, 10}}", {-11, -3, -40}, {-10, -3, -40}},
        {"{xRange = {-10, 10}}", {4, 3, 40}, {4, 3, 40}},
        {"{zRange = {0, 1}}", {12, 3, 40}, {12, 3, 1}},
        {"{xRange = {-10, 10}, zRange = {0, 1}}", {12, 3, -2}, {10, 3, 0}},
        {"{xRange = {5, 1}}", {-3, 0, 0}, {5, 0, 0}},
        {"{xRange = {5, 1}}", {3, 0, 0}, {5, 0, 0}},
        {"{xRange = {5, 1}}", {7, 0, 0}, {5, 0, 0}},
        {"{xRange = {-10, 3.4028235e38}}", {12, 0, 0}, {12, 0, 0}},  // half a marker: not set
    };
    CinemachineTest::ScriptTables scripts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.table << " at " << c.from.x << ", " << c.from.z);
        Cinemachine::VirtualCamera camera("main");
        // Adding 1 to the table text skips its opening brace, so the type entry can be joined on
        // in front.
        camera.setMutator(Cinemachine::Postprocessor,
                          Cinemachine::VirtualCamera::createMutator(
                              scripts.table(std::string("{type = 'RectRestraint', ") + (c.table + 1))));
        camera.m_state.rawPosition = c.from;
        // The correction takes no part in the clamp: a raw x of 4 stays 4, although 4 + 20 lies
        // outside the range.
        camera.m_state.positionCorrection = {20, 20, 20};
        camera.mutate(0.016f);
        EXPECT_EQ(camera.m_state.rawPosition, c.to);
        EXPECT_EQ(camera.m_state.positionCorrection, Vector3(20, 20, 20));
    }
}

TEST(RectRestraint, ActsOnlyWithARangeAndAnOwner)
{
    CinemachineTest::ScriptTables scripts;
    Cinemachine::VirtualCamera camera("main");
    auto restraint = Cinemachine::VirtualCamera::createMutator(scripts.table("{type = 'RectRestraint'}"));
    EXPECT_FALSE(restraint->canMutate());
    // An owner alone is not enough while neither range is set.
    camera.setMutator(Cinemachine::Body, restraint);
    EXPECT_FALSE(restraint->canMutate());
    // Setting z alone is enough; x keeps its default, which counts as not set.
    Cinemachine::RectRestraintParams params;
    params.zRange[0] = 0.0f;
    params.zRange[1] = 1.0f;
    restraint->setParams(&params);
    EXPECT_TRUE(restraint->canMutate());
    // Emptying the slot takes the owner away, while the test's own pointer keeps the mutator
    // alive.
    camera.setMutator(Cinemachine::Body, nullptr);
    EXPECT_FALSE(restraint->canMutate());
}
