/*
 * Checks how the scene manager keeps its gizmo references: the ordered list of light gizmos, the
 * current gizmo and the align gizmo. The recording gizmos log their drawing to the test's CallLog
 * and count the touches they are asked about, so a test can compare list contents, touch counts
 * and draw calls. The second group calls destroy() on referenced gizmos and then reads the
 * references back, twice drawing a frame as well.
 */
#include "tests/client/scene/SceneManagerClientTestSupport.h"

#include "tests/engine/system/LogCapture.h"

namespace SceneManagerClientTest
{
namespace
{
using LightGizmoTest = ManagerFixture;

TEST_F(LightGizmoTest, ASecondAddLogsOnceAndKeepsOneEntry)
{
    CallLog calls;
    RecordingLightGizmo gizmo("gizmo", &calls);
    // Compared as a difference, so the same message logged before this point does not matter.
    const std::size_t before = LogCapture::countContaining("the light gizmo is existed");
    manager->addLightGizmo(&gizmo);
    EXPECT_EQ(LogCapture::countContaining("the light gizmo is existed"), before);
    manager->addLightGizmo(&gizmo);
    EXPECT_EQ(LogCapture::countContaining("the light gizmo is existed"), before + 1);
    EXPECT_EQ(manager->getLightGizmos().size(), 1u);
}

TEST_F(LightGizmoTest, RemovingKeepsTheOrderOfTheOthersAndAStrangerChangesNothing)
{
    CallLog calls;
    RecordingLightGizmo a("a", &calls);
    RecordingLightGizmo b("b", &calls);
    RecordingLightGizmo c("c", &calls);
    RecordingLightGizmo stranger("stranger", &calls);
    for (ZEPH::GizmoLight* gizmo : {&a, &b, &c})
        manager->addLightGizmo(gizmo);
    manager->removeLightGizmo(&stranger);
    EXPECT_EQ(manager->getLightGizmos(), (std::vector<ZEPH::GizmoLight*>{&a, &b, &c}));
    manager->removeLightGizmo(&b);
    EXPECT_EQ(manager->getLightGizmos(), (std::vector<ZEPH::GizmoLight*>{&a, &c}));
}

TEST_F(LightGizmoTest, AnEmptyListAnswersMinusOneAndAsksNoGizmo)
{
    CallLog calls;
    // It would take the touch and answer 5, but it is never added, so -1 shows that only listed
    // gizmos are asked.
    RecordingLightGizmo unlisted("unlisted", &calls, true, 5);
    EXPECT_EQ(manager->getTouchLightGizmo(ZEPH::Vector2(10, 10)), -1);
    EXPECT_EQ(unlisted.touches, 0);
}

TEST_F(LightGizmoTest, TheTouchGoesInOrderToTheFirstGizmoThatTakesIt)
{
    CallLog calls;
    RecordingLightGizmo first("first", &calls, false, 1);
    RecordingLightGizmo second("second", &calls, false, 2);
    RecordingLightGizmo taker("taker", &calls, true, 42);
    RecordingLightGizmo after("after", &calls, true, 7);
    for (ZEPH::GizmoLight* gizmo : {&first, &second, &taker, &after})
        manager->addLightGizmo(gizmo);
    // The refusing gizmos carry answers 1 and 2, which must not leak out. The search stops at the
    // taker with 42, so the 7 behind it is never reached.
    EXPECT_EQ(manager->getTouchLightGizmo(ZEPH::Vector2(10, 10)), 42);
    EXPECT_EQ(first.touches, 1);
    EXPECT_EQ(second.touches, 1);
    EXPECT_EQ(taker.touches, 1);
    EXPECT_EQ(after.touches, 0);

    manager->removeLightGizmo(&taker);
    manager->removeLightGizmo(&after);
    EXPECT_EQ(manager->getTouchLightGizmo(ZEPH::Vector2(10, 10)), -1) << "nobody takes it";
    EXPECT_EQ(first.touches, 2);
}

using GizmoReferencesTest = ManagerFixture;

TEST_F(GizmoReferencesTest, ADestroyedGizmoLeavesEveryReferenceBeforeTheNextFrame)
{
    CallLog calls;
    // Made with new and not deleted here, because destroy() ends the life of a current gizmo.
    // Afterwards only the pointer's value is used, as a key for isLive.
    auto* both = new RecordingGizmo("both", ZEPH::GizmoTransformBase::KindMove, &calls);
    manager->setGizmo(both);
    manager->setAlignGizmo(both);
    both->destroy();
    EXPECT_FALSE(ZEPH::GizmoTransformBase::isLive(both));
    EXPECT_EQ(manager->getGizmo(), nullptr);
    EXPECT_EQ(manager->getAlignGizmo(), nullptr);
    manager->renderScenes(0.016f, 0.5f);
    EXPECT_TRUE(calls.empty());

    // A light gizmo held as the current one too.
    auto* light = new RecordingLightGizmo("light", &calls);
    RecordingLightGizmo other("other", &calls);
    manager->addLightGizmo(&other);
    manager->addLightGizmo(light);
    manager->setGizmo(light);
    light->destroy();
    EXPECT_EQ(manager->getGizmo(), nullptr);
    EXPECT_EQ(manager->getLightGizmos(), (std::vector<ZEPH::GizmoLight*>{&other}));
    manager->renderScenes(0.016f, 0.5f);
    EXPECT_EQ(calls, (CallLog{"other"}));
}

TEST_F(GizmoReferencesTest, DestroyLeavesAGizmoThatIsNotCurrent)
{
    CallLog calls;
    // It can live on the stack because destroy() does not end a gizmo that is only the align
    // gizmo.
    RecordingGizmo align("align", ZEPH::GizmoTransformBase::KindBase, &calls);
    manager->setAlignGizmo(&align);
    align.destroy();
    EXPECT_TRUE(ZEPH::GizmoTransformBase::isLive(&align));
    EXPECT_EQ(manager->getAlignGizmo(), &align);
}
}
}
