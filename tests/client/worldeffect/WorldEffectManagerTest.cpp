/*
 * Checks the life of world-effect records, from creation under a key through per-frame updates to
 * removal. The add calls make a record with a scene node and, when its file can be loaded, an
 * effect system; otherwise the record waits under its file name. Setters change the record, and
 * renderWorldEffects then moves nodes, steps layers and counts durations down. Deleting a single
 * record only marks it, so the tests run a frame before they look for its absence, and a record
 * pointer must not be followed after that frame.
 */
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/scene/SceneNode.h"
#include "tests/client/worldeffect/WorldEffectTestSupport.h"
#include "tests/engine/effect/EffectSystemTestKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace WorldEffectManagerTest
{
namespace
{
using QUADRON::SimpleEffect;
using QUADRON::WorldEffectManager;
using ZEPH::Quaternion;
using ZEPH::Vector3;

const Vector3 Origin{0.0f, 0.0f, 0.0f};
const Vector3 Unit{1.0f, 1.0f, 1.0f};

// Writes fire.effect, a file without layers, so records made by add get their effect system at
// once; tests that need layers add their own.
class WorldEffects : public WorldEffectFixture
{
protected:
    void SetUp() override
    {
        WorldEffectFixture::SetUp();
        writeEffect("fire.effect");
    }
    SimpleEffect* add(const Vector3& position, std::int32_t duration, const char* suffix = "a")
    {
        return effects->addSimpleEffect("fire.effect", position, 0.0f, 0.0f, 0.0f, duration, Unit, suffix, false);
    }
    // The viewer stands at the origin, so a record's distance is the length of its position. With
    // t at 1 a node goes all the way to its target in one frame.
    void frame(std::uint32_t ms, float t = 1.0f) { effects->renderWorldEffects(t, ms, Origin); }
};

void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(WorldEffects, TheKeyIsFilePositionInTenthsAndSuffix)
{
    EXPECT_EQ(WorldEffectManager::makeKey("fire.effect", Vector3(1, 2, 3), "a"), "fire.effect1.0, 2.0, 3.0a");
    // 1.02 is written as 1.0 in the key. Below, 0.98 and 2.04 round to 1.0 and 2.0, so the second
    // add meets the same key and returns null, while another suffix at the same place makes a new
    // record.
    SimpleEffect* first = add(Vector3(1.02f, 2.0f, 3.0f), -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mEffectName, "fire.effect1.0, 2.0, 3.0a");
    ASSERT_NE(first->mEffect, nullptr);
    EXPECT_EQ(first->mEffect->getName(), first->mEffectName);
    EXPECT_EQ(first->mEffect->getState(), ZEPH::EffectSystem::ES_PLAYING);

    const std::size_t logged = LogCapture::texts().size();
    EXPECT_EQ(add(Vector3(0.98f, 2.04f, 3.0f), -1), nullptr);
    EXPECT_EQ(LogCapture::texts().size(), logged) << "a taken key is no error";
    EXPECT_EQ(effects->getSimpleEffect("fire.effect", Vector3(1, 2, 3), "a"), first);
    EXPECT_NE(add(Vector3(1, 2, 3), -1, "b"), nullptr);
}

TEST_F(WorldEffects, AnglesTurnAboutYThenXThenZ)
{
    // The angles are degrees: a about x, b about y, c about z. A quarter turn about y takes +x to
    // -z, one about x takes +y to +z, and one about z takes +x to +y.
    struct Case
    {
        float a, b, c;
        Vector3 from, to;
    };
    const Case cases[] = {
        {0, 90, 0, Vector3(1, 0, 0), Vector3(0, 0, -1)},
        {90, 0, 0, Vector3(0, 1, 0), Vector3(0, 0, 1)},
        {0, 0, 90, Vector3(1, 0, 0), Vector3(0, 1, 0)},
    };
    SimpleEffect* effect = add(Origin, -1);
    ASSERT_NE(effect, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
        effect->rotate(c.a, c.b, c.c);
        frame(0);
        expectNear(effect->mSceneNode->getWorldOrientation() * c.from, c.to);
    }
    // The closed form equals the product of the three turns.
    const float half = 0.01745329f * 0.5f;
    // Builds a turn about a single axis, 0 for x to 2 for z: w is the cosine of half the angle and
    // the axis component its sine. The factor half turns degrees into radians and halves them in
    // one step.
    const auto turn = [half](float angle, int axis) {
        float v[3] = {0, 0, 0};
        v[axis] = std::sin(angle * half);
        return Quaternion(std::cos(angle * half), v[0], v[1], v[2]);
    };
    // Turns about one axis can't show the order, so three different angles are used. The product
    // is written y, x, z, while orientationFromAngles takes its arguments as x, y, z.
    const Quaternion product = turn(50, 1) * turn(30, 0) * turn(70, 2);
    const Quaternion q = SimpleEffect::orientationFromAngles(30, 50, 70);
    EXPECT_NEAR(q.w, product.w, 1e-6f);
    EXPECT_NEAR(q.x, product.x, 1e-6f);
    EXPECT_NEAR(q.y, product.y, 1e-6f);
    EXPECT_NEAR(q.z, product.z, 1e-6f);
}

TEST_F(WorldEffects, RecordsLiveTheirDurationAndGoTheFrameAfter)
{
    SimpleEffect* forever = add(Vector3(1, 0, 0), -1, "forever");
    SimpleEffect* timed = add(Vector3(2, 0, 0), 3000, "timed");
    SimpleEffect* deleted = add(Vector3(3, 0, 0), 3000, "deleted");
    ASSERT_TRUE(forever && timed && deleted);
    effects->delSimpleEffect("fire.effect", Vector3(3, 0, 0), "deleted");
    // Deletion sets the duration to 0 and leaves the record in place; the next frame takes it out
    // together with its effect system.
    EXPECT_EQ(deleted->mDuration, 0);
    frame(1000);
    EXPECT_EQ(effects->getSimpleEffect("fire.effect", Vector3(3, 0, 0), "deleted"), nullptr);
    EXPECT_EQ(manager->getEffectSystem(WorldEffectManager::makeKey("fire.effect", Vector3(3, 0, 0), "deleted")),
              nullptr);
    // The timed record goes from 3000 to 2000, 1000 and 0 over three frames. A frame removes what
    // was already at 0 when it began, so the record is still found here and goes in the fourth.
    frame(1000);
    frame(1000);
    ASSERT_EQ(effects->getSimpleEffect("fire.effect", Vector3(2, 0, 0), "timed"), timed);
    EXPECT_EQ(timed->mDuration, 0);
    frame(1000);
    EXPECT_EQ(effects->getSimpleEffect("fire.effect", Vector3(2, 0, 0), "timed"), nullptr);
    // A duration of -1 means endless and is never counted down, even over a hundred seconds of
    // frames.
    for (int i = 0; i < 100; ++i)
        frame(1000);
    EXPECT_EQ(effects->getSimpleEffect("fire.effect", Vector3(1, 0, 0), "forever"), forever);
    EXPECT_EQ(forever->mDuration, -1);
}

TEST_F(WorldEffects, TheTimeScaleCountsDownTruncated)
{
    SimpleEffect* effect = add(Origin, 100);
    effect->mTimeScale = 0.55f;
    // 15 ms * 0.55 = 8.25, cut to 8, leaves 92. At scale 10, 9 ms takes 90 and leaves 2; the last
    // millisecond takes 10 and stops at 0, because a negative duration such as -1 would mean
    // endless.
    frame(15);
    EXPECT_EQ(effect->mDuration, 92);
    effect->mTimeScale = 10.0f;
    frame(9);
    EXPECT_EQ(effect->mDuration, 2);
    frame(1);
    EXPECT_EQ(effect->mDuration, 0) << "below 1 is 0";
}

TEST_F(WorldEffects, BeyondTheVisualDistanceTheEffectFreezesWhileItsTimeRunsOut)
{
    root->getRenderSettings().switches().worldEffectVisualDistance = 20.0f;
    SimpleEffect* far = add(Vector3(30, 0, 0), 500, "far");
    SimpleEffect* near = add(Vector3(10, 0, 0), 500, "near");
    auto* farLayer = new TimedLayer(-1);
    auto* nearLayer = new TimedLayer(-1);
    far->mEffect->addLayer(farLayer);
    near->mEffect->addLayer(nearLayer);
    // Both the old place at 30 and the new one at 25 lie beyond 20, so the move is kept in the
    // record but reaches neither the node nor mLastPosition. The layers get no time either, yet
    // the duration still drops by 100.
    far->setPosition(Vector3(25, 0, 0));
    frame(100);
    EXPECT_EQ(far->mSceneNode->getWorldPosition(), Vector3(30, 0, 0));
    EXPECT_EQ(far->mLastPosition, Vector3(30, 0, 0));
    EXPECT_TRUE(farLayer->deltas.empty());
    EXPECT_EQ(far->mDuration, 400);
    EXPECT_EQ(nearLayer->deltas, std::vector<std::int32_t>{100});
    EXPECT_EQ(near->mDuration, 400);

    root->getRenderSettings().switches().worldEffectVisualDistance = 25.0f;
    // The node still stands at 30, outside the limit of 25; the record counts as near because the
    // distance is taken from the position that was set, not from the node.
    frame(100);
    EXPECT_EQ(far->mSceneNode->getWorldPosition(), Vector3(25, 0, 0)) << "exactly at the distance is near";
    EXPECT_EQ(farLayer->deltas, std::vector<std::int32_t>{100});

    // Near is in range, but without self-update its layer gets no step. Its duration keeps falling
    // all the same: 500 less three frames of 100 is 200.
    near->mSelfUpdate = false;
    const std::size_t steps = nearLayer->deltas.size();
    frame(100);
    EXPECT_EQ(nearLayer->deltas.size(), steps) << "not self-updating: the owner places it";
    EXPECT_EQ(near->mDuration, 200);
}

TEST_F(WorldEffects, TheNodeMovesByTheInterpolationFactor)
{
    SimpleEffect* effect = add(Vector3(0, 0, 0), -1);
    effect->setPosition(Vector3(8, 4, 0));
    // A quarter of the way from (0, 0, 0) to (8, 4, 0) is (2, 1, 0). The frame then stores the
    // target as the last position, so the next one interpolates between two equal points and
    // arrives whatever t is.
    frame(16, 0.25f);
    EXPECT_EQ(effect->mSceneNode->getWorldPosition(), Vector3(2, 1, 0));
    EXPECT_EQ(effect->mLastPosition, Vector3(8, 4, 0));
    frame(16, 0.25f);
    EXPECT_EQ(effect->mSceneNode->getWorldPosition(), Vector3(8, 4, 0));
}

TEST_F(WorldEffects, TheNodeReachesItsWorldPositionWhereverTheRootWasMoved)
{
    SimpleEffect* effect = add(Vector3(3, 0, 0), -1);
    ZEPH::SceneNode* rootNode = effects->getRootNode();
    const Quaternion quarterTurn = SimpleEffect::orientationFromAngles(0, 90, 0);
    const Vector3 target(6, 2, -1);
    struct RootMove
    {
        const char* name;
        Vector3 position;
        Quaternion orientation;
        Vector3 scale;
    };
    // The position set on a record is a world position, so the node's local one must undo the
    // root's transform: with the root at x = 10 the target needs local (-4, 2, -1), with the root
    // scaled by 2 it needs (3, 1, -0.5).
    for (const RootMove& move : {RootMove{"moved", Vector3(10, 0, 0), Quaternion::IDENTITY, Unit},
                                 RootMove{"turned", Origin, quarterTurn, Unit},
                                 RootMove{"scaled", Origin, Quaternion::IDENTITY, Vector3(2, 2, 2)},
                                 RootMove{"back at the origin", Origin, Quaternion::IDENTITY, Unit}})
    {
        SCOPED_TRACE(move.name);
        // Not updated here: the frame finds the root out of date.
        rootNode->setLocalPosition(move.position);
        rootNode->setLocalOrientation(move.orientation);
        rootNode->setLocalScaling(move.scale);
        effect->setPosition(target);
        frame(16);
        expectNear(effect->mSceneNode->getWorldPosition(), target);
        // Going back to the start makes the next case move the node again, so it can't pass on a
        // position left over from this one.
        effect->setPosition(Vector3(3, 0, 0));
        frame(16);
    }
}

TEST_F(WorldEffects, TheLargestFloatAndNaNMeanNoValue)
{
    const float big = 3.4028235e38f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SimpleEffect* effect = add(Vector3(1, 1, 1), -1);
    effect->setScale(Vector3(2, 2, 2));
    // One bad component rejects the whole vector: the zeros and ones beside it must not be stored
    // either. The largest float and NaN are each tried on their own.
    for (const Vector3& bad : {Vector3(big, 0, 0), Vector3(0, big, 0), Vector3(0, 0, nan), Vector3(nan, 1, 1)})
    {
        SCOPED_TRACE(testing::Message() << bad.x << ", " << bad.y << ", " << bad.z);
        effect->setPosition(bad);
        effect->setScale(bad);
        EXPECT_EQ(effect->mPosition, Vector3(1, 1, 1));
        EXPECT_EQ(effect->mSceneNode->getLocalScaling(), Vector3(2, 2, 2));
    }
    // A bad scale given at creation leaves the node at scale 1, and the valid 3s are not taken.
    SimpleEffect* unscaled =
        effects->addSimpleEffect("fire.effect", Origin, 0, 0, 0, -1, Vector3(nan, 3, 3), "unscaled", false);
    EXPECT_EQ(unscaled->mSceneNode->getLocalScaling(), Unit);
}

TEST_F(WorldEffects, OnlyAChangedLoopValueReachesTheLayersAndRestarts)
{
    SimpleEffect* effect = add(Origin, -1);
    auto* first = new TimedLayer(100);
    auto* second = new TimedLayer(100);
    effect->mEffect->addLayer(first);
    effect->mEffect->addLayer(second);
    effect->mEffect->start();
    // Gives the effect 50 ms of elapsed time, as a restart shows itself by setting this back to 0.
    frame(50);
    ASSERT_EQ(effect->mEffect->getElapsed(), 50);

    // These are the values a new record already holds, so each setter finds no change and must not
    // restart the effect.
    effect->setRepeatCount(1);
    effect->setWaitTime(0);
    effect->setRestate(false);
    EXPECT_EQ(effect->mEffect->getElapsed(), 50) << "the stored values change nothing";

    // A new value is stored, handed to both layers and followed by a restart, which leaves the
    // effect playing from 0.
    effect->setRepeatCount(4);
    EXPECT_EQ(effect->mRepeatCount, 4);
    EXPECT_EQ(effect->mEffect->getElapsed(), 0);
    EXPECT_EQ(effect->mEffect->getState(), ZEPH::EffectSystem::ES_PLAYING);
    for (const TimedLayer* layer : {first, second})
        EXPECT_EQ(layer->getRepeatsLeft(), 4);

    frame(50);
    effect->setRestate(true);
    EXPECT_EQ(effect->mEffect->getElapsed(), 0);
    ZEPH::String restate;
    ASSERT_TRUE(second->getPropertyValue("layer_restate", restate));
    EXPECT_EQ(restate, "true");

    frame(50);
    effect->setLayersVisible(false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(effect->mEffect->getElapsed(), 50) << "visibility does not restart";
}

TEST_F(WorldEffects, RecordsWithoutAnEffectOnlyStoreTheirValues)
{
    SimpleEffect* effect =
        effects->addSimpleEffect("missing.effect", Origin, 0, 0, 0, -1, Unit, "m", false);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->mEffect, nullptr);
    effect->setRepeatCount(3);
    effect->setLayersVisible(false);
    EXPECT_EQ(effect->mRepeatCount, 3);
    EXPECT_FALSE(effect->mLayersVisible);
    // Without an effect system the box is the empty one, whose minimum is EMPTY_MIN, so callers
    // must not take it for a real extent.
    EXPECT_EQ(effect->getBox().vMin.x, ZEPH::Box::EMPTY_MIN);
    EXPECT_EQ(effects->getWaitingEffects().at("missing.effect").count(effect), 1u);
}

TEST_F(WorldEffects, RemovalLeavesNoNodeUnderTheRoot)
{
    ZEPH::SceneNode holder;
    // Four records cover the cases: with and without an effect system, each both standing free and
    // following a node. Each one has its own node under the root, hence the four children.
    add(Vector3(1, 0, 0), 100, "plain");
    SimpleEffect* waiting = effects->addSimpleEffect("missing.effect", Origin, 0, 0, 0, 100, Unit, "w", false);
    SimpleEffect* followed = add(Vector3(2, 0, 0), 100, "followed");
    SimpleEffect* waitingFollowed =
        effects->addSimpleEffect("missing.effect", Vector3(5, 0, 0), 0, 0, 0, 100, Unit, "wf", false);
    followed->setParentNode(&holder);
    waitingFollowed->setParentNode(&holder);
    // The effects' own nodes stay under the root; the node they follow holds an anchor of each.
    EXPECT_EQ(followed->mEffect->getParentSceneNode(), followed->getOwnNode());
    EXPECT_EQ(waitingFollowed->mSceneNode, waitingFollowed->getOwnNode());
    EXPECT_EQ(holder.getChildren().size(), 2u);
    ASSERT_EQ(effects->getRootNode()->getChildren().size(), 4u);

    effects->delSimpleEffect("missing.effect", Origin, "w");
    effects->delSimpleEffect("fire.effect", Vector3(2, 0, 0), "followed");
    frame(16);
    // The two deleted records are gone; plain, with 84 ms left, and the second waiting record
    // remain. That one keeps the missing.effect entry in the map, which the lookup by at needs.
    EXPECT_EQ(effects->getRootNode()->getChildren().size(), 2u);
    EXPECT_EQ(effects->getWaitingEffects().at("missing.effect").count(waiting), 0u);
    effects->delSimpleEffect("missing.effect", Vector3(5, 0, 0), "wf");
    // This frame removes the record just deleted and brings plain from 84 down to 0; the next
    // removes plain. With the last waiting record its map entry goes too, and the anchors leave
    // the holder.
    frame(200);
    frame(16);
    EXPECT_TRUE(effects->getSimpleEffects().empty());
    EXPECT_TRUE(effects->getRootNode()->getChildren().empty());
    EXPECT_TRUE(effects->getWaitingEffects().empty());
    EXPECT_TRUE(holder.getChildren().empty());
}

// A script parents an effect to a node another owner deletes (an actor's socket node when the
// actor changes): the effect follows the node while it lives, then plays on at its own place.
TEST_F(WorldEffects, AnEffectOutlivesTheNodeItFollows)
{
    auto holder = std::make_unique<ZEPH::SceneNode>();
    holder->setLocalPosition(Vector3(3, 0, 0));
    // The effect starts one unit to the left of the holder, and parenting keeps that offset: when
    // the holder moves from 3 to 5, the effect moves from 2 to 4.
    SimpleEffect* followed = add(Vector3(2, 0, 0), -1, "followed");
    followed->setParentNode(holder.get());
    followed->setParentNode(holder.get());
    EXPECT_EQ(holder->getChildren().size(), 1u) << "parenting again replaces the anchor";
    holder->setLocalPosition(Vector3(5, 0, 0));
    frame(16);
    EXPECT_EQ(followed->mSceneNode->getWorldPosition(), Vector3(4, 0, 0));
    // Just the anchor hangs under the holder, so the holder's end doesn't take the effect's own
    // node along. The effect then returns to the record's position, (2, 0, 0).
    holder.reset();
    EXPECT_EQ(followed->mEffect->getParentSceneNode(), followed->getOwnNode()) << "none of its nodes went";
    frame(16);
    frame(16);
    EXPECT_EQ(followed->mSceneNode->getWorldPosition(), Vector3(2, 0, 0));
    effects->delSimpleEffect("fire.effect", Vector3(2, 0, 0), "followed");
    frame(16);
    EXPECT_TRUE(effects->getSimpleEffects().empty());
}

TEST_F(WorldEffects, AfterDestroyingAllAKeyUsedBeforeIsCreatedAgain)
{
    SimpleEffect* first = add(Vector3(1, 2, 3), -1);
    effects->addSimpleEffect("missing.effect", Origin, 0, 0, 0, -1, Unit, "w", false);
    ASSERT_NE(first, nullptr);
    // Unlike delSimpleEffect this takes effect at once, with no frame in between, and covers
    // waiting records too. The effect systems must go as well, or their names would still be taken
    // when the key is used again.
    effects->destoryAllSimpleEffect();
    EXPECT_TRUE(effects->getSimpleEffects().empty());
    EXPECT_TRUE(effects->getWaitingEffects().empty());
    EXPECT_TRUE(effects->getRootNode()->getChildren().empty());
    EXPECT_EQ(manager->getEffectSystem("fire.effect1.0, 2.0, 3.0a"), nullptr);
    SimpleEffect* again = add(Vector3(1, 2, 3), -1);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->mEffect, nullptr);
    EXPECT_EQ(again->mEffect->getState(), ZEPH::EffectSystem::ES_PLAYING);
}

TEST_F(WorldEffects, AtTheOriginTheOwnerChoosesWhetherItIsPlaced)
{
    SimpleEffect* effect = effects->addSimpleEffectAtOrigin("fire.effect", -1, "part", true, false);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->mEffectName, "fire.effect0.0, 0.0, 0.0part");
    EXPECT_FALSE(effect->mSelfUpdate);
    EXPECT_TRUE(effect->mEffect->isSpecial());
    // The last argument chooses self-update. The key is taken, so the call returns null, and its
    // true must not reach the existing record.
    EXPECT_EQ(effects->addSimpleEffectAtOrigin("fire.effect", -1, "part", true, true), nullptr);
    EXPECT_FALSE(effect->mSelfUpdate);
}

// A script may rewrite the file name a record shows; the record still stops waiting for its own.
TEST_F(WorldEffects, ARemovedRecordStopsWaitingWhateverItsTemplateNameSays)
{
    SimpleEffect* gone = effects->addSimpleEffect("missing.effect", Origin, 0, 0, 0, -1, Unit, "gone", false);
    ASSERT_NE(gone, nullptr);
    gone->mTemplateName = "fire.effect";
    effects->delSimpleEffect("missing.effect", Origin, "gone");
    // The record has to be withdrawn under missing.effect, the name it was made with; a search by
    // the rewritten name would leave it in the waiting map.
    frame(16);
    EXPECT_TRUE(effects->getWaitingEffects().empty());
}

TEST(SimpleEffect, ScalingARecordWithoutANodeChangesNothing)
{
    // Built by hand, without the manager, so it has no scene node; setScale has to test for that
    // before using it.
    SimpleEffect effect("k", "fire.effect", Origin, Quaternion::IDENTITY, -1, nullptr, nullptr, false);
    effect.setScale(Vector3(2, 2, 2));
    EXPECT_EQ(effect.mSceneNode, nullptr);
}
}
}
