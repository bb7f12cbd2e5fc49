/*
 * Checks which sounds a skill play hands to the sound engine, using an engine that records them
 * instead of playing. SetUp() writes the sound files and their table, loads the setting and then
 * creates the SoundSystem that gets the engine. Tests add records to the shared skill "s", play it
 * and read engine->effects. The skill system runs without an actor here.
 */
#include "engine/actor/SkillSystem.h"
#include "engine/math/Math.h"
#include "engine/sound/SoundSystem.h"
#include "tests/engine/sound/SoundTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

namespace ZEPH
{
namespace
{
using Records = ActorTemplateData;

// Sound types 1 and 2 play "one.mp3" and "two.mp3"; a skill "s" holds the test's sound records.
class SkillSounds : public SoundFolders
{
protected:
    void SetUp() override
    {
        SoundFolders::SetUp();
        tree.write("root/one.mp3", "1");
        tree.write("root/two.mp3", "2");
        tree.write("root/config/sound.csv", table({"1\t0\t0\t0\tone", "2\t0\t0\t0\ttwo"}));
        // Has to come after the table is written, because it is read here.
        ASSERT_TRUE(SoundSetting::loadSetting());
        Singleton<SoundSystem>::create();
        engine = new RecordingSoundEngine(calls);
        SoundSystem::Instance()->setSoundEngine(engine);
        data.Skills["s"] = skill;
        data.Skills["other"] = std::make_shared<Records::Skill>();
        system.Init(&data, nullptr);
        // A plain sound record plays for the main actor alone, so without this most tests would
        // hear nothing.
        system.SetMainActor(true);
    }
    void TearDown() override
    {
        // Undone in reverse: the SoundSystem goes before the folders of the base class. The engine
        // pointer is not used after this.
        Singleton<SoundSystem>::destroy();
        SoundFolders::TearDown();
    }

    // Use the returned reference before the next call, since growing the list may move the
    // records.
    Records::Sound& sound(float begin)
    {
        skill->Sounds.emplace_back();
        Records::Sound& record = skill->Sounds.back();
        record.BeginTime = begin;
        record.Name = 1;
        record.Name2 = 2;
        return record;
    }

    void play(const char* name, bool playSound = true)
    {
        SkillPlayInfo info;
        info.SkillName = name;
        info.PlaySound = playSound;
        system.PlaySkill(info);
    }

    std::vector<std::string> paths() const
    {
        std::vector<std::string> played;
        for (const auto& effect : engine->effects)
            played.push_back(effect.path);
        return played;
    }

    std::vector<std::string> calls;
    RecordingSoundEngine* engine = nullptr;
    ActorTemplateData data;
    std::shared_ptr<Records::Skill> skill = std::make_shared<Records::Skill>();
    SkillSystem system;
};

TEST_F(SkillSounds, TheFirstTypePlaysUnlessTheDrawIsExactlyTwo)
{
    sound(0.0f).SoundFileNum = 2;
    // A fixed seed repeats the same draws in each run, so the counts below don't vary.
    Math::UnitRandom(1234);
    for (int i = 0; i < 20; ++i)
        play("s");
    EXPECT_EQ(paths(), std::vector<std::string>(20, "one.mp3"));

    engine->effects.clear();
    skill->Sounds[0].SoundFileNum = 4;  // draws of 1, 2 and 3: the third has no type
    for (int i = 0; i < 200; ++i)
        play("s");
    const auto played = paths();
    EXPECT_GT(std::count(played.begin(), played.end(), "two.mp3"), 0);
    EXPECT_GT(std::count(played.begin(), played.end(), "one.mp3"), 0);
    // Two of three draws play something, about 133 of 200, which leaves room below 150.
    EXPECT_LT(played.size(), 150u) << "about a third of the draws play nothing";
}

// The largest count is 2^31 as a float, and the top draw of the generator (1 in 32768) lands on
// it exactly: past the int range, which converting leaves undefined.
TEST_F(SkillSounds, TheTopDrawOfTheLargestFileCountPlaysNothing)
{
    sound(0.0f).SoundFileNum = std::numeric_limits<std::int32_t>::max();
    // A seed whose second draw after its own is the top one: the first goes to the show rate.
    int seed = 1;
    for (;; ++seed)
    {
        // Seeds and draws once, the next call stands for the show rate, and the third is the draw
        // that picks the file.
        Math::UnitRandom(seed);
        Math::UnitRandom();
        if (Math::UnitRandom() == 1.0f)
            break;
    }
    // Seeding again replays the sequence just found, so the play meets the top draw at the right
    // place.
    Math::UnitRandom(seed);
    play("s");
    EXPECT_TRUE(engine->effects.empty());
}

TEST_F(SkillSounds, ShowRateMainActorAndThePlayRequestGateSounds)
{
    Records::Sound& record = sound(0.0f);
    record.ShowRate = -1.0f;
    play("s");
    EXPECT_TRUE(engine->effects.empty());
    record.ShowRate = 1.0f;
    // Each gate is closed alone, with the one before it opened again. Nothing is recorded until
    // the last play, so the list needs no clearing.
    play("s", false);
    EXPECT_TRUE(engine->effects.empty());
    system.SetMainActor(false);
    play("s");
    EXPECT_TRUE(engine->effects.empty());
    // Lets the sound through although this is no longer the main actor.
    record.isAddToAllActors = true;
    play("s");
    EXPECT_EQ(engine->effects.size(), 1u);
}

TEST_F(SkillSounds, LoopingSoundsStopAtTheClearAndPendingSoundsFireThen)
{
    sound(0.0f).loop = true;
    sound(5.0f);
    play("s");
    EXPECT_EQ(system.GetLoopingSoundCount(), 1u);
    EXPECT_EQ(paths(), std::vector<std::string>{"one.mp3"});
    // No update has run, so the sound due at 5 s is still waiting. The clear stops the looping one
    // and fires the waiting one instead of dropping it.
    play("other");
    EXPECT_EQ(engine->stopped, std::vector<std::uint32_t>{77});
    EXPECT_EQ(system.GetLoopingSoundCount(), 0u);
    EXPECT_EQ(paths(), (std::vector<std::string>{"one.mp3", "one.mp3"})) << "the pending sound fired at the clear";
}
}
}
