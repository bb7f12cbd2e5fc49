/*
 * Tests how an Animation is parsed from a stream, how a time becomes a frame, how key frames are
 * edited and how an AnimState moves its clock. Most tests build bytes with the stream helpers, run
 * them through parsedAnimation and compare the frames with numbers worked out by hand. Log
 * messages are checked through LogCapture, which the fixture installs before each test. The last
 * test runs in a process of its own because it depends on state that lasts for the whole process.
 */
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/engine/system/LogCapture.h"

#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/debug/MemoryProfiler.h"
#include "engine/log/ErrorReport.h"
#include "engine/stream/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace ZEPH
{
namespace
{
using namespace AnimationStreamBytes;

// F frames of B bones; bone 0 of frame i sits at x = i, so the order of the list shows.
std::vector<FrameSpec> numberedFrames(std::uint32_t frames, std::uint32_t bones)
{
    // Besides the x of bone 0, the upper x of the box is i and the y scale of each bone is 2. The
    // scale reaches the stream only in version 2, so one frame list serves to test both versions.
    std::vector<FrameSpec> out(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        out[i].bones.resize(bones);
        // With no bones there is no entry 0 to write to.
        if (bones != 0)
            out[i].bones[0].position[0] = float(i);
        for (BoneKey& key : out[i].bones)
            key.scale[1] = 2.0f;
        out[i].boxMax[0] = float(i);
    }
    return out;
}

// Only prepares the animation and drops the result of the call, so that tests of bad streams can
// look at what is left behind.
std::unique_ptr<Animation> parsedAnimation(const std::vector<std::uint8_t>& bytes, const char* name = "test.anim")
{
    auto animation = std::make_unique<Animation>(name, Resource::Automatic);
    animation->prepareFromStream(memoryStream(bytes));
    return animation;
}

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }
};
}

TEST_F(AnimationTest, TheTwoFrameFixtureReadsEveryField)
{
    ASSERT_EQ(kTwoFrameAnimation.size(), 176u);
    // Created before the animation and destroyed after it, so the animation lives wholly within
    // the life of the profiler.
    MemoryProfiler::create();
    auto animation = parsedAnimation(kTwoFrameAnimation);
    ASSERT_EQ(animation->getState(), Resource::Prepared);
    EXPECT_FALSE(animation->isEmpty());
    EXPECT_EQ(animation->getFrameCount(), 2u);
    EXPECT_EQ(animation->getFps(), 30u);
    // 2 frames * 1000 / 30 fps is 66.67, cut to whole milliseconds.
    EXPECT_EQ(animation->getLength(), 66u);
    EXPECT_EQ(animation->getStatKind(), 7);
    // The object, the open stream and one quaternion and one vector per key frame.
    EXPECT_EQ(animation->getReportedSize(),
              sizeof(Animation) + 176 + 2 * (sizeof(AABBKeyFrame) + sizeof(Quaternion) + sizeof(Vector3)));
    ASSERT_EQ(animation->getKeyFrames().size(), 2u);
    const AABBKeyFrame* second = animation->getAnimKeyFrameByIdx(1);
    ASSERT_EQ(second->getBoneCount(), 2);
    EXPECT_EQ(second->getPositions()[1], Vector3(1, 1, 0));
    // A turn of 90 degrees about z has w = cos 45 and z = sin 45 degrees, both 0.7071068.
    EXPECT_FLOAT_EQ(second->getOrientations()[1].w, 0.7071068f);
    EXPECT_FLOAT_EQ(second->getOrientations()[1].z, 0.7071068f);
    EXPECT_EQ(second->getScales()[1], Vector3(1, 1, 1));
    EXPECT_TRUE(second->getBox().isValid);
    EXPECT_EQ(second->getBox().vMin, Vector3(-1, 0, -1));
    EXPECT_EQ(second->getBox().vMax, Vector3(1, 2, 1));
    // Reset by hand, as the local would otherwise be destroyed only after the profiler.
    animation.reset();
    MemoryProfiler::destroy();
}

TEST_F(AnimationTest, LengthWholeSecondTimesAndStreamOrder)
{
    const auto animation = parsedAnimation(animationBytes(1, 30, numberedFrames(60, 2), 2));
    EXPECT_EQ(animation->getLength(), 2000u);
    ASSERT_EQ(animation->getKeyFrames().size(), 60u);
    for (std::uint32_t i = 0; i < 60; ++i)
    {
        SCOPED_TRACE(i);
        const AABBKeyFrame* frame = animation->getKeyFrames()[i];
        // Key frame times are whole seconds, i / 30 rounded down: frame 29 is at 0 and frame 30 at
        // 1. Many frames share a time, so the x position is what proves their order.
        EXPECT_EQ(frame->getTime(), i < 30 ? 0 : 1);
        EXPECT_EQ(frame->getPositions()[0].x, float(i));
        // Version 1 carries no scales.
        EXPECT_EQ(frame->getScales()[1], Vector3(1, 1, 1));
    }

    const std::vector<std::uint8_t> version2 = animationBytes(2, 30, numberedFrames(3, 2), 2);
    // A 16-byte header, then per frame two bones and a 24-byte box. A bone has ten floats, 40
    // bytes, with a scale and seven, 28 bytes, without: 328 bytes here against 256 in version 1.
    EXPECT_EQ(version2.size(), 16u + 3 * (2 * 40 + 24));
    EXPECT_EQ(animationBytes(1, 30, numberedFrames(3, 2), 2).size(), 16u + 3 * (2 * 28 + 24));
    const auto scaled = parsedAnimation(version2);
    ASSERT_EQ(scaled->getFrameCount(), 3u);
    EXPECT_EQ(scaled->getKeyFrames()[2]->getScales()[0], Vector3(1, 2, 1));
    EXPECT_EQ(scaled->getKeyFrames()[2]->getPositions()[0].x, 2.0f);
}

TEST_F(AnimationTest, FrameIndexOfATime)
{
    const auto animation = parsedAnimation(animationBytes(1, 30, numberedFrames(60, 1), 1));
    struct Case
    {
        std::uint32_t ms;
        std::int32_t frame;
    };
    // The index is ms * 30 / 1000 rounded down and held at the last frame: 33 gives 0.99 and so 0,
    // 34 gives 1.02 and so 1, 1499 gives 44.97 and so 44, and 2000 gives 60, held at 59. The
    // product for the last case no longer fits in 32 bits.
    const Case cases[] = {{0, 0}, {33, 0}, {34, 1}, {1499, 44}, {1999, 59}, {2000, 59}, {100000, 59},
                          {4294967295u, 59}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(animation->getFrameIndex(c.ms), c.frame) << c.ms;
        EXPECT_EQ(animation->getKeyFrameAtTime(c.ms), animation->getKeyFrames()[std::size_t(c.frame)]) << c.ms;
    }
    Animation none("none.anim", Resource::Automatic);
    // Without frames the answer is still 0, so an index from here does not prove that a frame
    // exists.
    EXPECT_EQ(none.getFrameIndex(1499), 0);
}

TEST_F(AnimationTest, KeyFramesInsertByTimeAndRemove)
{
    Animation animation("edit.anim", Resource::Automatic);
    AABBKeyFrame* late = animation.addKeyFrame(5);
    AABBKeyFrame* early = animation.addKeyFrame(1);
    AABBKeyFrame* sameAsLate = animation.addKeyFrame(5);
    // A new frame goes behind those of the same time: the second one at 5 comes after the first,
    // while the one at 1 moves to the front.
    const Animation::KeyFrameList expected{early, late, sameAsLate};
    EXPECT_EQ(animation.getKeyFrames(), expected);
    late->setBox(Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    // The second call replaces the box rather than growing it, so a default box makes it invalid
    // again.
    late->setBox(Box());
    EXPECT_FALSE(late->getBox().isValid);
    // The argument is a place in the list, not a time: place 1 holds late, at time 5, while the
    // frame at time 1 stays.
    animation.removeKeyFrame(1);
    EXPECT_EQ(animation.getKeyFrames(), (Animation::KeyFrameList{early, sameAsLate}));
    // Place 7 is past the two frames left.
    animation.removeKeyFrame(7);
    animation.removeAllKeyFrames();
    EXPECT_TRUE(animation.getKeyFrames().empty());
}

TEST_F(AnimationTest, StatesLoopStopAndHoldTheLastFrame)
{
    const auto animation = parsedAnimation(animationBytes(1, 30, numberedFrames(60, 1), 1));
    AnimState looping(animation.get());
    EXPECT_EQ(looping.getLength(), 2000u);
    looping.frameMove(500);
    EXPECT_EQ(looping.getTimePosition(), 0u) << "a disabled state stays";
    looping.setEnable(true);
    looping.setLoop(true);
    looping.setTimePosition(1990);
    EXPECT_EQ(looping.getFrameIndex(), 59);
    // Close to the end the next frame is held at the last one, even in a loop; it does not wrap to
    // frame 0.
    EXPECT_EQ(looping.getNextFrameIndex(), 59);
    looping.frameMove(20);
    // 1990 + 20 is 2010, which comes back as 9 and not 10: the loop counts the times 0 to 2000
    // inclusive, 2001 in all, so the length itself is still a position.
    EXPECT_EQ(looping.getTimePosition(), 9u);
    EXPECT_EQ(looping.getFrameIndex(), 0);
    EXPECT_EQ(looping.getNextFrameIndex(), 1);
    EXPECT_TRUE(looping.getEnable());

    AnimState once(animation.get());
    once.setEnable(true);
    once.setTimeScale(2.0f);
    once.frameMove(750);
    // Time runs at twice the speed: 750 * 2 = 1500, and 1500 * 30 / 1000 is frame 45.
    EXPECT_EQ(once.getTimePosition(), 1500u);
    EXPECT_EQ(once.getCurrentKeyFrame(), animation->getKeyFrames()[45]);
    once.frameMove(300);
    // 1500 + 300 * 2 would be 2100. Without a loop the clock stops at the length, the state turns
    // itself off and the last frame stays current.
    EXPECT_EQ(once.getTimePosition(), 2000u);
    EXPECT_FALSE(once.getEnable());
    EXPECT_EQ(once.getFrameIndex(), 59);

    // Speeds that are no number or run off the clock hold it at its ends.
    AnimState odd(animation.get());
    odd.setEnable(true);
    odd.setLoop(true);
    odd.setTimePosition(100);
    odd.setTimeScale(std::numeric_limits<float>::quiet_NaN());
    odd.frameMove(16);
    // A NaN scale leaves the clock where it was.
    EXPECT_EQ(odd.getTimePosition(), 100u);
    odd.setTimeScale(-std::numeric_limits<float>::infinity());
    odd.frameMove(16);
    // Although the state loops, an endless step backwards ends at 0 and does not wrap.
    EXPECT_EQ(odd.getTimePosition(), 0u);
    odd.setTimeScale(-1.0f);
    odd.setTimePosition(500);
    odd.frameMove(200);
    // A negative scale plays backwards: 500 - 200 = 300.
    EXPECT_EQ(odd.getTimePosition(), 300u);
}

TEST_F(AnimationTest, BadStreamsAreLoggedAndLeaveNoFrames)
{
    struct Case
    {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<std::uint8_t> version3 = animationBytes(1, 30, numberedFrames(1, 1), 1);
    // Changes the low byte of the version and nothing else, so the version is the only reason to
    // refuse the stream.
    version3[0] = 3;
    Bytes huge;
    // Both counts are 2^30, picked apart by 32-bit arithmetic: 2^30 bones * 28 bytes and 2^30
    // frames * 24 bytes are multiples of 2^32 and wrap to 0. A size check done in 32 bits would
    // find the 16 bytes enough.
    huge.u32(1).u32(30).u32(0x40000000u).u32(0x40000000u);
    // The names in the messages carry the place of the case in this list, so moving a case means
    // renumbering its message. 15 bytes is one short of the header.
    const Case cases[] = {
        {"15 bytes", std::vector<std::uint8_t>(15, 0), "Error anim file: bad_0.anim, length: 15"},
        {"version 3", version3, "Error anim file: bad_1.anim, version: 3"},
        {"fps 0", animationBytes(1, 0, numberedFrames(2, 1), 1), "Animation::parseAnimStream() parse failed bad_2.anim"},
        {"F and B beyond the stream", huge.data(), "Animation::parseAnimStream() parse failed bad_3.anim"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string name = "bad_" + std::to_string(index++) + ".anim";
        const auto animation = parsedAnimation(c.bytes, name.c_str());
        EXPECT_NE(animation->getState(), Resource::Prepared);
        EXPECT_TRUE(animation->getKeyFrames().empty());
        // Each case has its own file name, so the count cannot include a message from another
        // case.
        EXPECT_EQ(LogCapture::countContaining(c.message), 1u);
    }

    const std::vector<std::uint8_t> streams[] = {kTwoFrameAnimation, animationBytes(2, 30, numberedFrames(2, 2), 2)};
    for (const auto& bytes : streams)
    {
        // Cuts the stream after every possible byte, inside the header, a bone or a box. The full
        // length is left out because it parses.
        for (std::size_t length = 0; length < bytes.size(); ++length)
        {
            SCOPED_TRACE(length);
            Animation animation("prefix.anim", Resource::Automatic);
            EXPECT_FALSE(animation.prepareFromStream(memoryStream(bytes, length)));
            // Frames read before the cut must not stay behind.
            EXPECT_TRUE(animation.getKeyFrames().empty());
        }
    }
}

// A downloaded stream of more than 4294967 frames at 1 fps lasts past the longest length in
// milliseconds: it is refused before a frame is read, so only its header is written here.
TEST_F(AnimationTest, AStreamLongerThanTheLongestLengthIsRefused)
{
    // The first count that fails at 1 fps: 4294968 * 1000 is above 4294967295, while 4294967 *
    // 1000 still fits.
    constexpr std::uint32_t Frames = 4294968;
    Bytes header;
    header.u32(1).u32(1).u32(Frames).u32(0);
    // With no bones a frame is just its 24-byte box. The buffer has the full size the header
    // promises, about 103 MB, so the refusal cannot come from a stream that is too short.
    const std::size_t size = header.data().size() + std::size_t(Frames) * 24;
    auto stream = std::make_unique<MemoryDataStream>(size, true);
    std::memcpy(stream->currentData(), header.data().data(), header.data().size());
    Animation animation("long.anim", Resource::Automatic);
    EXPECT_FALSE(animation.prepareFromStream(std::move(stream)));
    EXPECT_TRUE(animation.getKeyFrames().empty());
    EXPECT_EQ(LogCapture::countContaining("Error anim file: long.anim, 4294968 frames at 1 fps last longer than"), 1u);
}

namespace
{
// Global because the handler is a plain function with nowhere else to keep a count.
int g_reportsSeen = 0;
void countReport(const char*, const char*, std::int32_t, const char*) { ++g_reportsSeen; }
}

TEST_F(AnimationTest, AMissingFileIsReportedOncePerName)
{
    // The first report of a process is the only one the handler sees: a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The five reads below give one log line per animation name but a single call of the handler.
    // Failed expectations in the child process do not reach the parent by themselves, so the child
    // turns them into exit code 1, and the parent expects 0.
    EXPECT_EXIT(
        {
            LogCapture::install();
            setErrorReportHandler(&countReport);
            AnimManager manager;
            auto* animation = static_cast<Animation*>(manager.createOrRetrieve("missing.anim", Resource::Automatic));
            EXPECT_FALSE(animation->load());
            AnimState state(animation);
            for (int frame = 0; frame < 3; ++frame)
                EXPECT_EQ(state.getCurrentKeyFrame(), nullptr);
            Animation other("other.anim", Resource::Automatic);
            EXPECT_EQ(other.getAnimKeyFrameByIdx(0), nullptr);
            EXPECT_EQ(other.getAnimKeyFrameByIdx(0), nullptr);
            EXPECT_EQ(g_reportsSeen, 1);
            EXPECT_EQ(LogCapture::countContaining("find empty frames in framelist missing.anim"), 1u);
            EXPECT_EQ(LogCapture::countContaining("find empty frames in framelist other.anim"), 1u);
            manager.releaseResource(animation, false);
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
}
