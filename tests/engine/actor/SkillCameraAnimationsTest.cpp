/*
 * Checks how a skill loads, queues, plays and frees its camera animations, and how a path point
 * can pause the skill's own time. The fixture builds the skills in memory and writes path files
 * through ActorWorld; PlaySkill or PlayUpperAnim then queues the animations, and Update makes the
 * next one current and flies the main camera. Progress of the skill is read from the attack
 * callbacks, because an attack fires only when enough unpaused time has gone by. The skill and the
 * upper body have separate queues but share one camera.
 */
#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/engine/cameraanim/CameraAnimBytes.h"

#include "engine/actor/SkillSystem.h"
#include "engine/cameraanim/CameraAnimation.h"
#include "engine/scene/CameraMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
using Records = ActorTemplateData;

// An actor that counts its attack callbacks: the timed element that shows the skill's progress.
class CameraSkillActor : public ActorObject
{
public:
    CameraSkillActor() : ActorObject(false, true, 0, false, false) {}

    std::int32_t attacks = 0;

    // The base class is not called, so no real attack starts and the count is the only effect.
    void FireAttackEvent(const Records::AttackEvent& /*event*/, const String& /*skillName*/, std::int32_t /*pass1*/,
                         std::int32_t /*pass2*/, std::int32_t /*total*/, std::int32_t /*index*/) override
    {
        ++attacks;
    }
};

// A two-point path of 1 s in the binary form; the first point pauses the skill when asked.
std::string binarySweep(bool pause)
{
    CameraAnimBytes bytes;
    bytes.u32(2).point({0, 0, -5}, 0.0f, 0.0f, pause).point({4, 0, -5}, 1.0f, 0.0f, false).settings(false);
    return bytes.str();
}

// The same path in the XML form.
std::string xmlSweep(bool pause)
{
    return std::string(R"(<points><p pos="0 0 -5" time="0" pause=")") + (pause ? "true" : "false") +
           R"("/><p pos="4 0 -5" time="1" pause="false"/></points><settings><focus v="false"/></settings>)";
}

// The main actor with its skill system and a main camera for the camera animations; the skill
// "s" and the upper-body skill "u" are filled by the tests.
struct CameraSkillFixture
{
    // The member order matters: data is built before the actor and outlives it, as the skill
    // system is given a pointer to it. The system member is only a reference into the actor, so it
    // has to come after it.
    ActorWorld world;
    CameraMain camera{Camera::Perspective, false};
    ActorTemplateData data;
    CameraSkillActor actor;
    SkillSystem& system = actor.GetSkillSystem();

    CameraSkillFixture()
    {
        camera.setActive();
        system.Init(&data, &actor);
        // The tests need this flag for the animations to fly the camera; OnlyTheMainActorPlaysThem
        // clears it again.
        system.SetMainActor(true);
    }

    // Creates the skill on first use and returns the same one later, so several add calls build up
    // a single skill.
    Records::Skill& skill(const char* name = "s")
    {
        auto& slot = data.Skills[name];
        if (!slot)
            slot = std::make_shared<Records::Skill>();
        return *slot;
    }

    void addCameraAnim(const char* fileName, float begin = 0.0f, bool loop = false, const char* skillName = "s")
    {
        Records::CameraAnim record;
        record.beginTime = begin;
        record.animName = fileName;
        record.isLoop = loop;
        skill(skillName).CameraAnims.push_back(record);
    }

    void addAttackAt(float begin)
    {
        Records::AttackEvent attack;
        attack.BeginTime = begin;
        attack.Times = 1;
        skill().AttackEvents.push_back(attack);
    }

    // Plays "s" and returns what PlaySkill reports, the length of the skill in milliseconds. The
    // camera object name set here turns up as the animation's ownerName.
    std::int32_t play(float speed = 1.0f)
    {
        SkillPlayInfo info;
        info.SkillName = "s";
        info.Speed = speed;
        info.CameraObjectName = "target";
        return system.PlaySkill(info);
    }

    void playUpper()
    {
        UpperAnimPlayInfo info;
        info.SkillName = "u";
        system.PlayUpperAnim(info);
    }

    // The text, spelling included, must match the engine's message exactly. One box is required,
    // so a file reported twice fails as well.
    bool boxShown(const std::string& fileName) const
    {
        const std::string expected = "Error: Actor: cameraAnimtion file isn't exits: " + fileName;
        return std::count(world.messageBoxes.begin(), world.messageBoxes.end(), expected) == 1;
    }
};

TEST(SkillCameraAnimations, BinaryAndXmlFilesBindPlayAndPauseTheSkillUntilTheyEnd)
{
    struct Case
    {
        const char* fileName;
        std::string content;
        const char* name;
    } cases[] = {
        {"sweep.camAnim", binarySweep(true), "sweep"},
        {"sweep.xml", "\xEF\xBB\xBF" + xmlSweep(true), "sweep"},
        // No extension: read as XML.
        {"plainsweep", xmlSweep(true), "plainsweep"},
    };
    // The three files hold the same path, so one set of checks fits them all. The .xml one starts
    // with a UTF-8 byte order mark, which the loader has to accept.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        CameraSkillFixture f;
        f.world.write(c.fileName, c.content);
        f.addCameraAnim(c.fileName);
        f.addAttackAt(0.3f);
        // An attack at 0.3 s alone gives a length of 0, as the test of missing files shows, so the
        // 1000 comes from the path.
        EXPECT_EQ(f.play(), 1000) << "the 1 s path lengthens the skill";
        ASSERT_EQ(f.system.GetCameraAnimCount(), 1u);
        const CameraAnimation* queued = f.system.GetNextCameraAnim();
        ASSERT_NE(queued, nullptr) << "fired at begin 0 in the play";
        EXPECT_EQ(queued->getName(), c.name);
        EXPECT_EQ(queued->ownerName, "target");
        EXPECT_EQ(queued->getPoints().size(), 2u);

        f.system.Update(100);
        // The first update turns the queued animation into the current one. It is the same object,
        // so the pointer taken above stays usable.
        ASSERT_EQ(f.system.GetCameraAnim(), queued);
        EXPECT_FALSE(queued->isStopped());
        EXPECT_EQ(f.camera.getShakeState(), CameraMain::AnimationLocked);
        EXPECT_TRUE(f.system.IsCameraPaused()) << "the first point pauses the skill";

        // The attack is due after 300 ms of the skill's own time, which stands still meanwhile.
        std::int32_t unpaused = 0;
        std::int32_t updates = 1;
        // The limit of 100 ends the loop if the attack never fires. An update counts as unpaused
        // when the pause is off after it, including the one that finishes the path. Three of those
        // make up the 300 ms before the attack.
        while (f.actor.attacks == 0 && updates < 100)
        {
            f.system.Update(100);
            ++updates;
            if (!f.system.IsCameraPaused())
                unpaused += 100;
        }
        EXPECT_EQ(f.actor.attacks, 1);
        EXPECT_EQ(unpaused, 300);
        EXPECT_TRUE(queued->isStopped());
        EXPECT_GE(updates, 13) << "1 s of path, then 300 ms";
        EXPECT_EQ(f.system.GetElapsed(), updates * 100) << "elapsed counts the paused time too";
        EXPECT_EQ(f.camera.getShakeState(), CameraMain::ShakeIdle);
    }
}

TEST(SkillCameraAnimations, ACameraAnimationLengthensTheSkillFromItsBegin)
{
    struct Case
    {
        float begin, speed, userDefineTime;
        std::int32_t expected;
    } cases[] = {
        {0.5f, 1.0f, -2.0f, 1500},
        {0.5f, 2.0f, -2.0f, 1250},  // the begin scales with the speed, the path does not
        {0.0f, 1.0f, 0.0f, 1000},   // a user time of 0 is still lengthened
        {0.0f, 1.0f, 0.2f, 1000},
        {0.0f, 1.0f, 3.0f, 3000},   // a longer user time stays
    };
    // The length is the larger of the user time and the begin divided by speed plus the path. With
    // a begin of 0.5 s and speed 2 that is 250 + 1000 = 1250 ms, and a user time of 0.2 s gives
    // way to the 1000 ms path.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        CameraSkillFixture f;
        f.world.write("long.camAnim", binarySweep(false));
        f.addCameraAnim("long.camAnim", c.begin);
        f.skill().UserDefineTime = c.userDefineTime;
        EXPECT_EQ(f.play(c.speed), c.expected);
    }
}

TEST(SkillCameraAnimations, AMissingOrMalformedFileIsReportedAndTheSkillGoesOn)
{
    struct Case
    {
        const char* fileName;
        const char* content;  // null: no file
    } cases[] = {
        {"gone.camAnim", nullptr},
        {"gone.xml", nullptr},
        {"broken.xml", R"(<points><p pos="0 0 -5" time="0"></points>)"},
        {"bom-broken", "\xEF\xBB\xBF<points"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        CameraSkillFixture f;
        // Null leaves the file unwritten, so missing and malformed files go through the same
        // checks below.
        if (c.content != nullptr)
            f.world.write(c.fileName, c.content);
        f.addCameraAnim(c.fileName);
        f.addAttackAt(0.3f);
        EXPECT_EQ(f.play(), 0) << "nothing lengthens the skill";
        EXPECT_EQ(LogCapture::countContaining(std::string("Actor: cameraAnimtion file isn't exits: ") + c.fileName),
                  1u);
        EXPECT_TRUE(f.boxShown(c.fileName));
        EXPECT_EQ(f.system.GetCameraAnimCount(), 0u);
        EXPECT_EQ(f.system.GetPendingCount(), 1u) << "only the attack is queued";
        // Three updates of 100 ms reach the attack at 0.3 s, which shows that the failed load does
        // not hold the skill up.
        for (int i = 0; i < 3; ++i)
            f.system.Update(100);
        EXPECT_EQ(f.actor.attacks, 1);
        EXPECT_EQ(f.system.GetCameraAnim(), nullptr);
    }

    // An upper-body play stores nothing either.
    CameraSkillFixture f;
    f.addCameraAnim("upper-gone.camAnim", 0.0f, false, "u");
    f.playUpper();
    EXPECT_TRUE(f.boxShown("upper-gone.camAnim"));
    EXPECT_EQ(f.system.GetNextUpperCameraAnim(), nullptr);
}

TEST(SkillCameraAnimations, OnlyTheMainActorPlaysThem)
{
    CameraSkillFixture f;
    f.system.SetMainActor(false);
    f.world.write("side.camAnim", binarySweep(true));
    f.addCameraAnim("side.camAnim");
    f.addAttackAt(0.3f);
    EXPECT_EQ(f.play(), 1000) << "loaded and counted all the same";
    EXPECT_EQ(f.system.GetCameraAnimCount(), 1u);
    // The path's first point asks for a pause, yet the attack still fires after 300 ms. An
    // animation that is never made current cannot stop the skill's time.
    for (int i = 0; i < 3; ++i)
        f.system.Update(100);
    EXPECT_EQ(f.system.GetCameraAnim(), nullptr);
    EXPECT_EQ(f.actor.attacks, 1);

    f.addCameraAnim("side.camAnim", 0.0f, false, "u");
    f.playUpper();
    EXPECT_EQ(f.system.GetNextUpperCameraAnim(), nullptr);
}

TEST(SkillCameraAnimations, ALoopingOneRestartsAndStoppingTheSkillFreesItAndThePause)
{
    CameraSkillFixture f;
    f.world.write("loop.camAnim", binarySweep(true));
    f.addCameraAnim("loop.camAnim", 0.0f, true);
    f.play();
    const CameraAnimation* loop = f.system.GetNextCameraAnim();
    ASSERT_NE(loop, nullptr);
    // The 2.5 s of updates run past the end of the 1 s path more than once. The animation is
    // restarted in place, so the pointer stays the same, and its first point pauses the skill
    // again each time.
    for (int i = 0; i < 25; ++i)
    {
        f.system.Update(100);
        EXPECT_EQ(f.system.GetCameraAnim(), loop);
        EXPECT_FALSE(loop->isStopped()) << "restarted in the update it ended in, at " << i;
    }
    EXPECT_TRUE(f.system.IsCameraPaused());

    // This frees the animation, so the loop pointer must not be used from here on.
    f.system.StopSkill(false);
    EXPECT_EQ(f.system.GetCameraAnim(), nullptr);
    EXPECT_EQ(f.system.GetCameraAnimCount(), 0u);
    EXPECT_FALSE(f.system.IsCameraPaused()) << "the freed animation let go of the skill";
    EXPECT_EQ(f.camera.getShakeState(), CameraMain::ShakeIdle);
}

TEST(SkillCameraAnimations, APlayThatKeepsThePreviousEventsLetsTheFlyingOneFinish)
{
    CameraSkillFixture f;
    f.world.write("sweep.camAnim", binarySweep(true));
    f.world.write("second.camAnim", binarySweep(false));
    f.addCameraAnim("sweep.camAnim");
    f.addCameraAnim("second.camAnim", 0.0f, false, "next");
    f.play();
    f.system.Update(100);
    const CameraAnimation* flying = f.system.GetCameraAnim();
    ASSERT_NE(flying, nullptr);
    ASSERT_TRUE(f.system.IsCameraPaused());

    // The info is built by hand because play always names "s" and does not ask to keep the
    // previous events.
    SkillPlayInfo info;
    info.SkillName = "next";
    info.KeepPreviousEvents = true;
    f.system.PlaySkill(info);
    EXPECT_EQ(f.system.GetCameraAnim(), flying) << "still flying, so still held";
    ASSERT_NE(f.system.GetNextCameraAnim(), nullptr);
    EXPECT_EQ(f.system.GetNextCameraAnim()->getName(), "second");
    // Up to 4 s of updates leave ample room for two paths of 1 s each. The camera is idle only
    // once the second path has also ended, since that one follows from the queue.
    for (int i = 0; i < 40 && f.camera.getShakeState() != CameraMain::ShakeIdle; ++i)
        f.system.Update(100);
    EXPECT_EQ(f.camera.getShakeState(), CameraMain::ShakeIdle) << "both flew and let go of the camera";
    EXPECT_FALSE(f.system.IsCameraPaused());
}

TEST(SkillCameraAnimations, AnUpperBodyOneWaitsForTheSkillsOwnAndStopUpperAnimFreesIt)
{
    CameraSkillFixture f;
    f.world.write("skill.camAnim", binarySweep(false));
    f.world.write("upper.xml", xmlSweep(true));
    f.addCameraAnim("skill.camAnim");
    f.addCameraAnim("upper.xml", 0.0f, false, "u");
    f.play();
    f.system.Update(100);
    ASSERT_NE(f.system.GetCameraAnim(), nullptr);
    ASSERT_FALSE(f.system.GetCameraAnim()->isStopped());

    f.playUpper();
    const CameraAnimation* upper = f.system.GetNextUpperCameraAnim();
    ASSERT_NE(upper, nullptr);
    // The upper-body play info is given no camera object name, so the owner stays empty.
    EXPECT_EQ(upper->ownerName, "");
    f.system.Update(100);
    EXPECT_EQ(f.system.GetUpperCameraAnim(), nullptr) << "the skill's animation still flies the camera";
    // The skill's path is 1 s long and has already begun, so 20 updates are enough for the
    // upper-body one to take over.
    for (int i = 0; i < 20 && f.system.GetUpperCameraAnim() == nullptr; ++i)
        f.system.Update(100);
    EXPECT_TRUE(f.system.GetCameraAnim()->isStopped());
    ASSERT_EQ(f.system.GetUpperCameraAnim(), upper);
    EXPECT_EQ(f.system.GetNextUpperCameraAnim(), nullptr);
    EXPECT_FALSE(upper->isStopped());
    // The skill's own path was written without a pause, so this one comes from the upper-body
    // animation. Stopping that animation must therefore lift it.
    EXPECT_TRUE(f.system.IsCameraPaused());

    f.system.StopUpperAnim();
    EXPECT_EQ(f.system.GetUpperCameraAnim(), nullptr);
    EXPECT_FALSE(f.system.IsCameraPaused());
    EXPECT_NE(f.system.GetCameraAnim(), nullptr) << "the skill's own stays until the skill clears";
}
}
}
