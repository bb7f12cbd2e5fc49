/*
 * Poses small skeletons with hand-made animations and compares the bones with turns worked out by
 * glm. A state is set first; then either frameMove computes the pose at once, or frameMoveAsync
 * prepares it and a BlenderEvent computes it, which runAsyncPass does on the test's own thread.
 * Several tests run both paths. The results differ for bone rotation overrides and for bones that
 * the target of a fade does not cover, and the tests there expect a separate result for each path.
 */
#include "tests/engine/animation/BlenderFixtures.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/BlenderEvent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZEPH
{
namespace
{
using namespace BlenderFixtures;

const glm::vec3 kZ(0, 0, 1);
const glm::vec3 kSpinePivot(0, 1, 0);
const glm::vec3 kArmPivot(0, 1.5f, 0);

// Takes the 16 numbers in the order of the array m, with the translation in elements 12 to 14.
void expectMatrix(const Matrix4& actual, const float (&rows)[16])
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], rows[i], 1e-5f) << "element " << i;
}

void expectMatrix(const Matrix4& actual, const glm::mat4& expected)
{
    // glm stores a matrix column by column, which puts its translation at 12 to 14 as well, so the
    // two arrays can be compared index by index.
    const float* e = glm::value_ptr(expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], e[i], 1e-5f) << "element " << i;
}

void expectVector(const Vector3& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
}

// The same rotation, whichever sign the quaternion has.
void expectRotation(const Quaternion& actual, float w, float x, float y, float z)
{
    EXPECT_NEAR(std::fabs(actual.dot(Quaternion(w, x, y, z))), 1.0f, 1e-5f)
        << actual.w << " " << actual.x << " " << actual.y << " " << actual.z;
}

// The calc thread's pass, run here.
void runAsyncPass(AnimBlender& blender)
{
    // Has to follow frameMoveAsync, which prepares what the pass uses. The event is detached
    // before it goes out of scope, because the blender lives on.
    BlenderEvent event(&blender);
    EXPECT_TRUE(event.ProcessEvent());
    event.detach();
}

// Two frames at 2 fps: 1000 ms, a frame each 500 ms.
std::unique_ptr<Animation> spineTurn(float from, float to, std::uint32_t bones = 2, const char* name = "turn.anim")
{
    // Bone 1 alone is turned. Equal angles for both keys give a pose that does not depend on the
    // time, which the fade tests rely on.
    return makeAnimation(2, {frameWith(bones, 1, turnKey(from, kZ, kSpinePivot)),
                             frameWith(bones, 1, turnKey(to, kZ, kSpinePivot))},
                         bones, name);
}
}

TEST(AnimBlender, AKeyTurnedAboutItsPivotGivesItsMatrixAndHalfwayHalfTheTurn)
{
    const auto skeleton = twoBoneSkeleton();
    const auto animation = spineTurn(0, 90);
    AnimBlender blender(skeleton.get());
    ASSERT_EQ(blender.getPoseSize(), 2);
    AnimState state = playing(animation.get());
    ASSERT_TRUE(blender.setAnimState(&state, 0));

    // 250 ms is halfway between the keys at 0 and 500 ms, so the turn is 45 degrees, and the
    // quaternion holds half of it, 0.3926991 rad. The position is the pivot minus the turned
    // pivot: (0, 1, 0) - (-0.7071, 0.7071, 0) = (0.7071, 0.2929, 0). A straight line between the
    // end positions (0, 0, 0) and (1, 1, 0) would give (0.5, 0.5, 0), so it is the turn about the
    // pivot that is blended.
    blender.frameMove(250);
    expectRotation(*blender.getBoneOrientation(1), std::cos(0.3926991f), 0, 0, std::sin(0.3926991f));
    expectVector(*blender.getBonePosition(1), 0.7071068f, 0.2928932f, 0);
    expectMatrix(*blender.getBoneMatrix(1), turnMatrix(45, kZ, kSpinePivot));

    blender.frameMove(250);
    expectMatrix(*blender.getBoneMatrix(1), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1});
    expectMatrix(*blender.getBoneMatrix(1), turnMatrix(90, kZ, kSpinePivot));
    expectMatrix(*blender.getBoneMatrix(0), glm::mat4(1.0f));
    for (std::int32_t bone = 0; bone < 2; ++bone)
        EXPECT_EQ(*blender.getBoneScale(bone), Vector3(1, 1, 1));
    EXPECT_EQ(blender.getBoneMatrix(2), nullptr);
}

TEST(AnimBlender, TheFirstStateShowsAtOnceAndModeZeroReplaces)
{
    const auto skeleton = twoBoneSkeleton();
    const auto turned = spineTurn(90, 90);
    const auto rest = spineTurn(0, 0, 2, "rest.anim");
    AnimBlender blender(skeleton.get());
    AnimState turning = playing(turned.get());
    AnimState resting = playing(rest.get());
    EXPECT_FALSE(blender.setAnimState(nullptr, 0));
    ASSERT_TRUE(blender.setAnimState(&turning, 200));
    // Only the matrices are set, from the current key frame, with no fade from the bind pose.
    expectMatrix(*blender.getBoneMatrix(1), turnMatrix(90, kZ, kSpinePivot));
    // The orientation is still identity although the matrix shows 90 degrees: it is not filled in
    // by setting the first state.
    EXPECT_EQ(*blender.getBoneOrientation(1), Quaternion::IDENTITY);
    EXPECT_EQ(blender.getMainState(), &turning);

    // Mode 0 swaps the main state at once and ignores the 200 ms.
    blender.setBlendMode(0);
    ASSERT_TRUE(blender.setAnimState(&resting, 200));
    EXPECT_EQ(blender.getMainState(), &resting);
    EXPECT_FALSE(blender.isBlending());
    blender.frameMove(10);
    expectMatrix(*blender.getBoneMatrix(1), glm::mat4(1.0f));

    // With mode 7 the call still returns true but changes neither state, so the result does not
    // tell whether the new state plays.
    blender.setBlendMode(7);
    EXPECT_TRUE(blender.setAnimState(&turning, 200));
    EXPECT_EQ(blender.getMainState(), &resting);
    EXPECT_EQ(blender.getTargetState(), &resting);
}

TEST(AnimBlender, ACrossFadeWeighsByTheTimeLeftAndEndsUnderOneMillisecond)
{
    const auto skeleton = twoBoneSkeleton();
    const auto rest = spineTurn(0, 0, 2, "rest.anim");
    const auto turned = spineTurn(90, 90);
    // Both states serve the two runs of the loop and are not rewound in between. That does not
    // matter, as their animations hold one turn throughout.
    AnimState resting = playing(rest.get(), true);
    AnimState turning = playing(turned.get(), true);

    for (const bool async : {false, true})
    {
        SCOPED_TRACE(async ? "calc thread" : "main thread");
        AnimBlender blender(skeleton.get());
        blender.setAnimState(&resting, 0);
        blender.frameMove(0);
        ASSERT_TRUE(blender.setAnimState(&turning, 200));
        EXPECT_TRUE(blender.isBlending());
        const auto step = [&](std::int32_t elapsed) {
            if (!async)
                return blender.frameMove(elapsed);
            blender.frameMoveAsync(elapsed);
            runAsyncPass(blender);
        };
        // 50 of 200 ms have passed, so the target weighs 1 - 150 / 200 = 0.25 and the turn is 22.5
        // degrees, half of which is 0.1963495 rad. The position is (sin 22.5, 1 - cos 22.5, 0) =
        // (0.3827, 0.0761, 0).
        step(50);
        EXPECT_EQ(blender.getBlendLeft(), 150);
        expectRotation(*blender.getBoneOrientation(1), std::cos(0.1963495f), 0, 0, std::sin(0.1963495f));
        expectVector(*blender.getBonePosition(1), 0.3826834f, 0.0761205f, 0);
        expectMatrix(*blender.getBoneMatrix(1), turnMatrix(22.5f, kZ, kSpinePivot));
        // One millisecond left is still a fade with the old state as the main one; at 0 the target
        // takes its place.
        step(149);
        EXPECT_EQ(blender.getBlendLeft(), 1);
        EXPECT_EQ(blender.getMainState(), &resting);
        step(1);
        EXPECT_EQ(blender.getMainState(), &turning);
        EXPECT_FALSE(blender.isBlending());
        expectMatrix(*blender.getBoneMatrix(1), turnMatrix(90, kZ, kSpinePivot));
    }
}

TEST(AnimBlender, AFadeOfNoTimeEndsOnTheCalcPath)
{
    const auto skeleton = twoBoneSkeleton();
    const auto rest = spineTurn(0, 0, 2, "rest.anim");
    const auto turned = spineTurn(90, 90);
    AnimState resting = playing(rest.get());
    AnimState turning = playing(turned.get());
    AnimBlender blender(skeleton.get());
    blender.setAnimState(&resting, 0);
    blender.setAnimState(&turning, 0);
    // With a fade of 0 ms the target becomes the main state in this call, before the pass has run.
    // A weight divided by the fade time would have no value here.
    blender.frameMoveAsync(16);
    EXPECT_EQ(blender.getMainState(), &turning);
    EXPECT_FALSE(blender.isCrossFading());
    runAsyncPass(blender);
    expectMatrix(*blender.getBoneMatrix(1), turnMatrix(90, kZ, kSpinePivot));
}

TEST(AnimBlender, WrapToFirstBlendsTheLastKeyIntoKeyZero)
{
    const auto skeleton = twoBoneSkeleton();
    const auto animation = spineTurn(0, 90);
    for (const bool wrap : {true, false})
    {
        SCOPED_TRACE(wrap);
        AnimBlender blender(skeleton.get());
        AnimState state = playing(animation.get(), true);
        blender.setAnimState(&state, 0);
        blender.setWrapToFirst(wrap);
        // The last key is at 500 ms and the animation ends at 1000, so 750 is halfway between
        // them. Wrapped, the 90 degrees go back towards key zero's 0 and give 45; otherwise the
        // last key holds at 90.
        blender.frameMove(750);
        expectMatrix(*blender.getBoneMatrix(1), turnMatrix(wrap ? 45.0f : 90.0f, kZ, kSpinePivot));
        // A step of 0 keeps the time at 750, so the calc path computes the same moment.
        blender.frameMoveAsync(0);
        runAsyncPass(blender);
        expectMatrix(*blender.getBoneMatrix(1), turnMatrix(wrap ? 45.0f : 90.0f, kZ, kSpinePivot));
    }
}

TEST(AnimBlender, AnUpperOverlayRebasesItsBonesOnTheMainPoseOfItsRoot)
{
    const auto skeleton = threeBoneSkeleton();
    // Main: the spine turned 90 degrees. Upper: the spine at rest, the arm turned 90 degrees.
    const auto main = makeAnimation(2, {frameWith(3, 1, turnKey(90, kZ, kSpinePivot))}, 3, "main.anim");
    const auto upper = makeAnimation(2, {frameWith(3, 2, turnKey(90, kZ, kArmPivot))}, 3, "upper.anim");
    // The spine's turn carries the arm's: 180 degrees, the pivot at (-1.5, 1.5, 0) + (1, 1, 0).
    const glm::mat4 expectedArm = glm::translate(glm::mat4(1.0f), glm::vec3(1, 1, 0)) * turnMatrix(90, kZ, glm::vec3(0)) *
                                  turnMatrix(90, kZ, kArmPivot);
    struct Case
    {
        const char* label;
        std::vector<std::int32_t> bones;
    };
    const Case cases[] = {{"the list [1, 2]", {1, 2}}, {"the skeleton's marks", {}}};
    // These marks serve the case with the empty list; the other passes its own bones, and both
    // have to give the same pose.
    skeleton->setUpperRootBone("b_arm");
    skeleton->setUpperRootParentBone("b_spine");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AnimBlender blender(skeleton.get());
        AnimState mainState = playing(main.get(), true);
        AnimState upperState(upper.get());
        blender.setAnimState(&mainState, 0);
        // setUpperAnimState leaves the list it is given empty, so a case hands over a copy. It
        // also enables the upper state, which is made here without the playing helper.
        AnimBlender::BoneIndexList bones(c.bones.begin(), c.bones.end());
        ASSERT_TRUE(blender.setUpperAnimState(&upperState, true, 1.0f, bones));
        EXPECT_TRUE(bones.empty());
        EXPECT_TRUE(upperState.getEnable());
        blender.frameMove(100);
        // Twice 90 degrees about z is a half turn, (0, 0, 0, 1). The arm's own turn has the
        // translation (1.5, 1.5, 0); the spine turns that to (-1.5, 1.5, 0) and adds (1, 1, 0),
        // giving (-0.5, 2.5, 0).
        expectRotation(*blender.getBoneOrientation(2), 0, 0, 0, 1);
        expectVector(*blender.getBonePosition(2), -0.5f, 2.5f, 0);
        expectMatrix(*blender.getBoneMatrix(2), expectedArm);
        // The root itself is not overlaid.
        expectMatrix(*blender.getBoneMatrix(1), turnMatrix(90, kZ, kSpinePivot));
    }
}

TEST(AnimBlender, TheOverrideReplacesOnTheMainPathAndMultipliesOnTheCalcPath)
{
    const auto skeleton = twoBoneSkeleton();
    const auto animation = spineTurn(90, 90);
    const Quaternion quarter(0.7071068f, 0, 0, 0.7071068f);
    AnimBlender blender(skeleton.get());
    AnimState state = playing(animation.get(), true);
    blender.setAnimState(&state, 0);
    blender.SetBoneRotationOverride(1, quarter);

    // The override's 90 degrees take the place of the key's 90, so the result is 90. The calc path
    // below multiplies the two to 180, and the position becomes (0, 1, 0) - (0, -1, 0) = (0, 2,
    // 0).
    blender.frameMove(100);
    expectMatrix(*blender.getBoneMatrix(1), turnMatrix(90, kZ, kSpinePivot));

    blender.frameMoveAsync(0);
    runAsyncPass(blender);
    expectRotation(*blender.getBoneOrientation(1), 0, 0, 0, 1);
    expectVector(*blender.getBonePosition(1), 0, 2, 0);
    expectMatrix(*blender.getBoneMatrix(1), turnMatrix(180, kZ, kSpinePivot));
    // Held on the last key frame too.
    blender.frameMoveAsync(800);
    runAsyncPass(blender);
    expectMatrix(*blender.getBoneMatrix(1), turnMatrix(180, kZ, kSpinePivot));

    // With -1 as the bone the extra turn is gone and the key's 90 degrees show again, whatever
    // quaternion is passed along.
    blender.SetBoneRotationOverride(-1, quarter);
    blender.frameMoveAsync(0);
    runAsyncPass(blender);
    expectMatrix(*blender.getBoneMatrix(1), turnMatrix(90, kZ, kSpinePivot));
    EXPECT_EQ(*blender.getBoneScale(1), Vector3(1, 1, 1));
}

TEST(AnimBlender, UncoveredBonesCopyTheirParentOrKeepTheirPose)
{
    // First section: pelvis, spine, one dummy; second: a cape whose parent (4) lies outside the
    // pose of 4 bones, and a tail following the spine.
    const auto skeleton =
        makeSkeleton(skeletonBytes(2, {pivotBone("b_pelvis", -1, 0, 0, 0), pivotBone("b_spine", 0, 0, 1, 0),
                                       pivotBone("dummy", 1, 0, 2, 0)},
                                   1, {pivotBone("cape", 4, 0, 1, 0), pivotBone("tail", 1, 0, 1, 0)}));
    // Five bone records give a pose of four, indices 0 to 3, so the cape's parent 4 points past
    // its end and must not be read.
    ASSERT_EQ(skeleton->getBoneCount(), 4);
    const auto twoBones = spineTurn(90, 90, 2, "two.anim");
    const auto sixBones = spineTurn(90, 90, 6, "six.anim");
    const auto oneBone = spineTurn(0, 0, 1, "one.anim");
    for (Animation* animation : {twoBones.get(), sixBones.get()})
    {
        SCOPED_TRACE(animation->getName().c_str());
        for (const bool async : {false, true})
        {
            AnimBlender blender(skeleton.get());
            AnimState state = playing(animation);
            blender.setAnimState(&state, 0);
            if (async)
            {
                blender.frameMoveAsync(100);
                runAsyncPass(blender);
            }
            else
                blender.frameMove(100);
            ASSERT_EQ(blender.getPoseSize(), 4);
            expectMatrix(*blender.getBoneMatrix(1), turnMatrix(90, kZ, kSpinePivot));
            // The six-bone animation has keys for bones 2 and 3, so the fallback concerns the
            // two-bone one alone. Its keys beyond the pose do not enlarge it: the size stays 4.
            if (animation == twoBones.get())
            {
                // The dummy (2) has no parent to copy; the cape's parent is outside the pose.
                expectMatrix(*blender.getBoneMatrix(2), glm::mat4(1.0f));
                expectMatrix(*blender.getBoneMatrix(3), glm::mat4(1.0f));
            }
        }
    }

    // A target key frame shorter than the main one, halfway through the fade. The main path
    // blends the tail's turn with the rest transform; the calc path copies the pelvis.
    const auto tailed = makeSkeleton(
        skeletonBytes(1, {pivotBone("b_pelvis", -1, 0, 0, 0)}, 0, {pivotBone("tail", 0, 0, 1, 0)}));
    for (const bool async : {false, true})
    {
        SCOPED_TRACE(async);
        AnimBlender blender(tailed.get());
        AnimState from = playing(twoBones.get());
        AnimState to = playing(oneBone.get());
        blender.setAnimState(&from, 0);
        blender.frameMove(0);
        // After 100 of the 200 ms the main path is halfway from 90 degrees to rest, at 45. On the
        // calc path the tail takes the pelvis's transform because the target has no key for it,
        // and the pelvis is not turned, hence identity.
        blender.setAnimState(&to, 200);
        if (async)
        {
            blender.frameMoveAsync(100);
            runAsyncPass(blender);
            expectMatrix(*blender.getBoneMatrix(1), glm::mat4(1.0f));
        }
        else
        {
            blender.frameMove(100);
            expectMatrix(*blender.getBoneMatrix(1), turnMatrix(45, kZ, kSpinePivot));
        }
    }
}

TEST(AnimBlender, ACopyParentBoneFollowsItsParentExactly)
{
    const auto skeleton = makeSkeleton(
        skeletonBytes(1, {pivotBone("b_pelvis", -1, 0, 0, 0), pivotBone("b_spine", 0, 0, 1, 0)}, 0,
                      {pivotBone("cape", 1, 0, 3, 0)}));
    const auto animation = spineTurn(0, 90);
    for (const bool async : {false, true})
    {
        SCOPED_TRACE(async);
        AnimBlender blender(skeleton.get());
        AnimState state = playing(animation.get());
        blender.setAnimState(&state, 0);
        if (async)
        {
            blender.frameMoveAsync(250);
            runAsyncPass(blender);
        }
        else
            blender.frameMove(250);
        // Compared without a tolerance, since the cape takes over its parent's values; its own
        // pivot at height 3 has no part in them.
        EXPECT_EQ(*blender.getBoneOrientation(2), *blender.getBoneOrientation(1));
        EXPECT_EQ(*blender.getBonePosition(2), *blender.getBonePosition(1));
        EXPECT_EQ(*blender.getBoneMatrix(2), *blender.getBoneMatrix(1));
        expectMatrix(*blender.getBoneMatrix(2), turnMatrix(45, kZ, kSpinePivot));
    }
}
}
