/*
 * Feeds XML text and files to FirstPRVAnimation and checks the keyframes, durations and samples
 * that come back. Most tests go through parse(), which hands a string straight to fromText and so
 * needs no file on disk. Only the test of missing and broken files sets up a folder, root paths
 * and a file manager before it uses the constructor that takes a file name. Parsing sorts,
 * defaults and repeats the keyframes, and sample() then interpolates over that finished list. Log
 * lines are counted through a recorder that has to exist before the animation is made.
 */
#include "client/objectrender/FirstPRVAnimation.h"
#include "tests/client/objectrender/LoggedLines.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/resource/FileResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using QUADRON::FirstPRVAnimation;

FirstPRVAnimation parse(const std::string& text, const char* name = "Throw")
{
    return FirstPRVAnimation::fromText(text, name, "FirstFPVAnimation.xml");
}

// Comparing these floats exactly works because the times in the tests are binary fractions such as
// 0.5 and 2.5.
std::vector<float> timesOf(const FirstPRVAnimation& animation)
{
    std::vector<float> times;
    for (const auto& keyframe : animation.getKeyframes())
        times.push_back(keyframe.time);
    return times;
}

TEST(FirstPRVAnimation, KeyframesAreSortedRepeatedAndDefaultedAsTheFileSays)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::vector<float> times;
        float duration;
    };
    // Repeating squeezes n passes into the old duration: a keyframe at t in pass i lands at t / n
    // + i * duration / n. Keyframes 1 and 3 with n = 2 have the duration 3 - 1 = 2, so they give
    // 0.5 and 1.5, then 1.5 and 2.5. A count that is absent, 0 or negative leaves a single pass.
    const Case cases[] = {
        {"sorted, equal times keep file order", R"(<Keyframe time="1"/><Keyframe time="0"/><Keyframe time="0.5"/>)",
         {0.0f, 0.5f, 1.0f}, 1.0f},
        {"repeated twice in the same duration",
         R"(<RepeatTimes times="2"/><Keyframe time="0"/><Keyframe time="1"/>)", {0.0f, 0.5f, 0.5f, 1.0f}, 1.0f},
        {"repeat from a later start", R"(<RepeatTimes times="2"/><Keyframe time="1"/><Keyframe time="3"/>)",
         {0.5f, 1.5f, 1.5f, 2.5f}, 2.0f},
        {"repeat without times", R"(<RepeatTimes/><Keyframe time="0"/><Keyframe time="1"/>)", {0.0f, 1.0f}, 1.0f},
        {"repeat 0", R"(<RepeatTimes times="0"/><Keyframe time="0"/><Keyframe time="1"/>)", {0.0f, 1.0f}, 1.0f},
        {"repeat negative", R"(<RepeatTimes times="-3"/><Keyframe time="0"/><Keyframe time="1"/>)", {0.0f, 1.0f},
         1.0f},
        {"missing times follow the previous", R"(<Keyframe/><Keyframe time="2"/><Keyframe/>)", {0.0f, 2.0f, 2.0f},
         2.0f},
        {"no keyframes", R"(<RepeatTimes times="3"/>)", {}, 0.0f},
        {"every sibling after the first keyframe is one",
         R"(<Keyframe time="0"/><Other time="2"/>)", {0.0f, 2.0f}, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The empty Walk in front shows that the element is found by its name, not by coming
        // first.
        const FirstPRVAnimation animation = parse("<Walk/><Throw>" + c.body + "</Throw>");
        EXPECT_EQ(timesOf(animation), c.times);
        EXPECT_FLOAT_EQ(animation.getDuration(), c.duration);
    }
}

TEST(FirstPRVAnimation, ReadsRotationsTranslationsAndTheRotationStyle)
{
    // The text starts with a UTF-8 byte order mark, which must not stop the parser. Numbers may be
    // split by commas, spaces or both, and the unknown attribute is passed over.
    const FirstPRVAnimation animation =
        parse("\xEF\xBB\xBF<Throw><NewRotate/><Keyframe time=\"1\" rotate=\"10, 20 30\" translate=\"0.5,1\"/>"
              "<Keyframe time=\"0\" rotate=\"1,2,3\" translate=\"-1 -2 -3\" extra=\"9\"/></Throw>");
    EXPECT_TRUE(animation.isNewRotate());
    ASSERT_EQ(animation.getKeyframes().size(), 2u);
    // Index 0 is the keyframe written second, because the list is sorted by time.
    const auto& first = animation.getKeyframes()[0];
    const auto& second = animation.getKeyframes()[1];
    EXPECT_EQ(first.rotate, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(first.translate, ZEPH::Vector3(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(second.rotate, ZEPH::Vector3(10.0f, 20.0f, 30.0f));
    // Two numbers are not a translation.
    EXPECT_EQ(second.translate, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(parse("<Throw><Keyframe/></Throw>").isNewRotate());
}

TEST(FirstPRVAnimation, SamplesBetweenAndBeyondItsKeyframes)
{
    const FirstPRVAnimation animation =
        parse(R"(<Throw><Keyframe time="0" rotate="0,0,0" translate="0,0,0"/>)"
              R"(<Keyframe time="1" rotate="10,0,0" translate="0,2,0"/>)"
              R"(<Keyframe time="3" rotate="30,0,0" translate="0,2,4"/></Throw>)");
    struct Case
    {
        float t;
        float rotateX;
        ZEPH::Vector3 translate;
    };
    // Linear between neighbours: 2 lies halfway between the keyframes at 1 and 3, so rotate x is
    // 10 + 0.5 * 20 = 20 and translate z is 2. Outside the range the nearest end holds: 9 gives 30
    // and -1 gives 0.
    const Case cases[] = {
        {0.5f, 5.0f, {0.0f, 1.0f, 0.0f}},  {1.0f, 10.0f, {0.0f, 2.0f, 0.0f}}, {2.0f, 20.0f, {0.0f, 2.0f, 2.0f}},
        {3.0f, 30.0f, {0.0f, 2.0f, 4.0f}}, {9.0f, 30.0f, {0.0f, 2.0f, 4.0f}}, {-1.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        const FirstPRVAnimation::Keyframe sampled = animation.sample(c.t);
        EXPECT_FLOAT_EQ(sampled.rotate.x, c.rotateX);
        EXPECT_FLOAT_EQ(sampled.translate.y, c.translate.y);
        EXPECT_FLOAT_EQ(sampled.translate.z, c.translate.z);
        // The sample carries the time asked for, even where 9 or -1 was held at an end keyframe.
        EXPECT_FLOAT_EQ(sampled.time, c.t);
    }
    // Two keyframes at one time: the later one, never a division by nothing.
    const FirstPRVAnimation step =
        parse(R"(<Throw><Keyframe time="1" rotate="1,1,1"/><Keyframe time="1" rotate="2,2,2"/></Throw>)");
    EXPECT_EQ(step.sample(1.0f).rotate, ZEPH::Vector3(2.0f, 2.0f, 2.0f));
    const FirstPRVAnimation one = parse(R"(<Throw><Keyframe time="4" rotate="7,8,9"/></Throw>)");
    EXPECT_EQ(one.sample(0.0f).rotate, ZEPH::Vector3(7.0f, 8.0f, 9.0f));
    // A lone keyframe comes back as it is, with its own time 4 and not the 0 asked for.
    EXPECT_FLOAT_EQ(one.sample(0.0f).time, 4.0f);
}

TEST(FirstPRVAnimation, AMissingFileElementOrBrokenXmlIsLoggedAndGivesTheEmptyAnimation)
{
    ZEPH::MessageRecorder recorder;
    // Destruction runs backwards, so the file manager goes before the root paths and the folder it
    // was created over.
    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    ZEPH::FileResourceManager files{"animgame"};
    tree.write("game/FirstFPVAnimation.xml", R"(<Walk><Keyframe time="0"/><Keyframe time="2"/></Walk>)");
    // The Keyframe is still open when Walk closes, so the tags do not match.
    tree.write("game/Broken.xml", R"(<Walk><Keyframe time="0"></Walk>)");

    EXPECT_FLOAT_EQ(FirstPRVAnimation("FirstFPVAnimation.xml", "Walk").getDuration(), 2.0f);
    const FirstPRVAnimation missingFile("Nowhere.xml", "Walk");
    const FirstPRVAnimation missingElement("FirstFPVAnimation.xml", "PullBow");
    const FirstPRVAnimation broken("Broken.xml", "Walk");
    // Three different failures end in the same state: no keyframes, duration 0 and a zero rotation
    // from sample(), so a caller needs no special case.
    for (const FirstPRVAnimation* empty : {&missingFile, &missingElement, &broken})
    {
        EXPECT_TRUE(empty->getKeyframes().empty());
        EXPECT_FLOAT_EQ(empty->getDuration(), 0.0f);
        EXPECT_EQ(empty->sample(0.5f).rotate, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(countLogged(recorder, "FirstPRVAnimation file not found [Nowhere.xml]."), 1);
    EXPECT_EQ(countLogged(recorder, "The FirstPRVAnimation content is invalid, can not find [PullBow]."), 1);
    EXPECT_EQ(countLogged(recorder, "FirstPRVAnimation file [Broken.xml] is not valid XML"), 1);
}

TEST(FirstPRVAnimation, AHugeRepetitionIsCutDownWithALogLine)
{
    ZEPH::MessageRecorder recorder;
    const FirstPRVAnimation animation =
        parse(R"(<Throw><RepeatTimes times="2000000000"/><Keyframe time="0"/><Keyframe time="1"/></Throw>)");
    // Two keyframes repeated in full would make four billion entries. The upper bound caps the
    // list, more than 2 shows that it still repeats, and the last time of 1 shows that the reduced
    // passes still fill the whole duration.
    EXPECT_LE(animation.getKeyframes().size(), 65536u);
    EXPECT_GT(animation.getKeyframes().size(), 2u);
    EXPECT_FLOAT_EQ(animation.getKeyframes().back().time, 1.0f);
    EXPECT_EQ(countLogged(recorder, "repeats 2000000000 times"), 1);
}
}
