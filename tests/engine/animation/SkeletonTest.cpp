/*
 * Tests how a Skeleton is parsed into a tree of bones, how its upper body is marked and how a
 * SkeletonManager hands skeletons out. Most tests describe bones with boneAt, turn them into bytes
 * with skeletonBytes and prepare a skeleton through parsedSkeleton; the last one goes through a
 * real file instead. Bone ids follow the order of the stream, the first section and then the
 * second, and the expected values rest on that numbering. Refused streams are checked by their log
 * message as well as by the empty skeleton they leave.
 */
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/exception/Exception.h"
#include "engine/resource/FileResourceManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace ZEPH
{
namespace
{
using namespace AnimationStreamBytes;

// Sets only the height; x, z, rotation and scale keep the rest values of BoneSpec.
BoneSpec boneAt(const std::string& name, std::int32_t parent, float y = 0.0f)
{
    BoneSpec bone;
    bone.name = name;
    bone.parent = parent;
    bone.position[1] = y;
    return bone;
}

// Prepares without loading and drops the result, so callers check the state or the bones
// themselves.
std::unique_ptr<Skeleton> parsedSkeleton(const std::vector<std::uint8_t>& bytes, const char* name = "test.skel")
{
    auto skeleton = std::make_unique<Skeleton>(name, Resource::Automatic);
    skeleton->prepareFromStream(memoryStream(bytes));
    return skeleton;
}

class SkeletonTest : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }
};
}

TEST_F(SkeletonTest, TheThreeBoneFixtureReadsIntoATreeAtRest)
{
    // 8 bytes of header, records of 42, 41 and 42 bytes, and 4 for the empty second section.
    ASSERT_EQ(kThreeBoneSkeleton.size(), 137u);
    const auto skeleton = parsedSkeleton(kThreeBoneSkeleton);
    ASSERT_EQ(skeleton->getState(), Resource::Prepared);
    ASSERT_EQ(skeleton->getNumBones(), 3);
    EXPECT_EQ(skeleton->getBoneCount(), 3);
    EXPECT_EQ(skeleton->getDummyCount(), 0);
    EXPECT_EQ(skeleton->getRootBone(), skeleton->getBoneById(0));
    const char* names[] = {"pelvis", "spine", "b_head"};
    for (std::int32_t id = 0; id < 3; ++id)
    {
        SCOPED_TRACE(id);
        const Bone* bone = skeleton->getBoneById(id);
        EXPECT_EQ(bone->getName(), names[id]);
        EXPECT_EQ(skeleton->getBone(names[id]), bone);
        EXPECT_EQ(bone->getScale(), Vector3(1, 1, 1));
        EXPECT_FALSE(bone->isDummy());
        EXPECT_FALSE(bone->isCopyParent());
        // The bones form a chain, so the parent of each is the id before it. For the root this
        // asks for id -1, which must give the same pointer as its missing parent.
        EXPECT_EQ(bone->getParent(), skeleton->getBoneById(id - 1));
        // Stream positions are not relative to the parent: the spine rests at 1.5, not at 1 + 1.5
        // on top of the pelvis.
        EXPECT_EQ(bone->getRestMatrix().getTranslation(), bone->getPosition());
    }
    EXPECT_EQ(skeleton->getBoneById(1)->getPosition(), Vector3(0, 1.5f, 0));
    ASSERT_EQ(skeleton->getBoneById(0)->getChildren().size(), 1u);
    EXPECT_EQ(skeleton->getBoneById(0)->getChildren()[0], skeleton->getBoneById(1));
}

TEST_F(SkeletonTest, SectionsDummiesNamesAndScales)
{
    // Longer than the 259 characters a bone keeps, to test the cut.
    BoneSpec longName = boneAt(std::string(300, 'n'), -1);
    BoneSpec scaled = boneAt("scaled", -1, 2.0f);
    scaled.orientation[0] = 0.7071068f; // 90 degrees about z
    scaled.orientation[3] = 0.7071068f;
    scaled.scale[0] = 2.0f;
    scaled.scale[1] = 3.0f;
    scaled.scale[2] = 4.0f;

    {
        SCOPED_TRACE("version 2, N1 = 5 with E = 2 and one second-section bone");
        const auto skeleton = parsedSkeleton(skeletonBytes(2, {boneAt("a", -1), boneAt("b", 0), boneAt("c", 1),
                                                       boneAt("d0", 2), boneAt("d1", 2)},
                                                   2, {boneAt("s", 2)}));
        // Five bones of the first section take ids 0 to 4 and the one of the second takes 5. The
        // tail of 2 makes dummies of the last two of the first section, 5 - 2 = 3 onwards, and
        // getBoneCount leaves them out: 6 - 2 = 4.
        ASSERT_EQ(skeleton->getNumBones(), 6);
        EXPECT_EQ(skeleton->getDummyTail(), 2);
        EXPECT_EQ(skeleton->getDummyCount(), 2);
        EXPECT_EQ(skeleton->getBoneCount(), 4);
        for (std::int32_t id = 0; id < 6; ++id)
        {
            EXPECT_EQ(skeleton->getBoneById(id)->isDummy(), id == 3 || id == 4) << id;
            // Bones of the second section are the ones that copy their parent.
            EXPECT_EQ(skeleton->getBoneById(id)->isCopyParent(), id == 5) << id;
        }
        // A parent id in the second section counts over both sections, so 2 is bone "c".
        EXPECT_EQ(skeleton->getBoneById(5)->getParent(), skeleton->getBoneById(2));
    }
    {
        SCOPED_TRACE("a 300-byte name keeps 259 characters and the next field is read in place");
        const auto skeleton = parsedSkeleton(skeletonBytes(1, {longName, boneAt("next", 0)}, 0));
        ASSERT_EQ(skeleton->getNumBones(), 2);
        EXPECT_EQ(skeleton->getBoneById(0)->getName(), String(259, 'n'));
        // Holds only if all 300 bytes of the long name are consumed; stopping after 259 would read
        // the parent from the middle of the name.
        EXPECT_EQ(skeleton->getBoneById(1)->getName(), "next");
        EXPECT_EQ(skeleton->getBoneById(1)->getParentId(), 0);
    }
    {
        SCOPED_TRACE("a name ends at a zero byte");
        // The explicit length 5 keeps the zero byte and what follows it in the string, so the
        // stream really says 5 bytes and the parser has to do the cutting.
        const auto skeleton = parsedSkeleton(skeletonBytes(1, {boneAt(std::string("ab\0cd", 5), -1)}, 0));
        EXPECT_EQ(skeleton->getBoneById(0)->getName(), "ab");
    }
    {
        SCOPED_TRACE("two bones of one name: both are bones, the name finds the first");
        const auto skeleton = parsedSkeleton(skeletonBytes(1, {boneAt("twin", -1), boneAt("twin", 0)}, 0));
        ASSERT_EQ(skeleton->getNumBones(), 2);
        EXPECT_EQ(skeleton->getBone("twin"), skeleton->getBoneById(0));
    }
    {
        SCOPED_TRACE("version 3 reads scales: the rest matrix is scale, rotation, translation");
        const auto skeleton = parsedSkeleton(skeletonBytes(3, {scaled}, 0));
        ASSERT_EQ(skeleton->getNumBones(), 1);
        const Matrix4& rest = skeleton->getBoneById(0)->getRestMatrix();
        // x scaled by 2 then turned onto y; y scaled by 3 then onto -x.
        const Matrix4 expected{0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 0, 2, 0, 1};
        EXPECT_TRUE(rest.equals(expected));
    }
    {
        SCOPED_TRACE("a parent at or beyond the bones, and a bone naming itself, stay roots");
        // There are two bones, so parent 5 does not exist, and "b" has id 1 and names 1.
        const auto skeleton = parsedSkeleton(skeletonBytes(1, {boneAt("a", 5), boneAt("b", 1)}, 0));
        EXPECT_EQ(skeleton->getBoneById(0)->getParent(), nullptr);
        EXPECT_EQ(skeleton->getBoneById(1)->getParent(), nullptr);
        // A bone that names itself must not become its own child either, or a walk down the tree
        // would come back to it.
        EXPECT_TRUE(skeleton->getBoneById(1)->getChildren().empty());
    }
}

TEST_F(SkeletonTest, UpperBodyMarksFollowTheTreeOnce)
{
    // pelvis - spine - (head, arm - hand), pelvis - leg
    auto skeleton = parsedSkeleton(skeletonBytes(1, {boneAt("b_pelvis", -1), boneAt("b_spine", 0), boneAt("b_head", 1),
                                             boneAt("b_arm", 1), boneAt("b_hand", 3), boneAt("b_leg", 0)},
                                         0));
    skeleton->setUpperRootBone("b_spine");
    skeleton->setUpperRootParentBone("b_pelvis");
    EXPECT_EQ(skeleton->getUpperRootBone(), 1);
    EXPECT_EQ(skeleton->getUpperRootParentBone(), 0);
    // Compares the marks of all six bones, in id order, with the given list; the unmarked ones
    // matter as much as the marked ones.
    const auto expectMarks = [&skeleton](std::array<bool, 6> upper) {
        for (std::int32_t id = 0; id < 6; ++id)
            EXPECT_EQ(skeleton->getBoneById(id)->isUpperBody(), upper[std::size_t(id)]) << id;
    };
    // The chosen bone and everything below it are marked: spine, head, arm and hand, but neither
    // the pelvis above nor the leg beside it.
    expectMarks({false, true, true, true, true, false});

    // Each actor of the skeleton gives a bone again: the same, another, then the first again.
    skeleton->setUpperRootBone("b_spine");
    expectMarks({false, true, true, true, true, false});
    skeleton->setUpperRootBone("b_arm");
    EXPECT_EQ(skeleton->getUpperRootBone(), 3);
    // Moving the root down to the arm has to clear the spine and the head, which the earlier call
    // had marked.
    expectMarks({false, false, false, true, true, false});
    skeleton->setUpperRootBone("b_spine");
    expectMarks({false, true, true, true, true, false});

    skeleton->setUpperRootBone("no such bone");
    // An unknown name clears the marks but leaves the stored id at 1, so here id and marks
    // disagree.
    EXPECT_EQ(skeleton->getUpperRootBone(), 1);
    expectMarks({});
    // The id is already 1, yet the marks must come back. A setter that returned early on an
    // unchanged id would fail here.
    skeleton->setUpperRootBone("b_spine");
    expectMarks({false, true, true, true, true, false});

    // A cycle of parents: each names the other; the walk ends and marks both.
    auto cycle = parsedSkeleton(skeletonBytes(1, {boneAt("a", 1), boneAt("b", 0)}, 0));
    // Each bone is the child of the other, so a walk down the children that did not stop at a bone
    // already visited would go on for ever.
    cycle->setUpperRootBone("a");
    EXPECT_TRUE(cycle->getBoneById(0)->isUpperBody());
    EXPECT_TRUE(cycle->getBoneById(1)->isUpperBody());

    // Another skeleton's bone, at an id this one has too, changes nothing.
    skeleton->setUpperRootBone(*cycle->getBoneById(0));
    skeleton->setUpperRootParentBone(*cycle->getBoneById(1));
    EXPECT_EQ(skeleton->getUpperRootBone(), 1);
    EXPECT_EQ(skeleton->getUpperRootParentBone(), 0);
    expectMarks({false, true, true, true, true, false});
}

TEST_F(SkeletonTest, BadStreamsAreLoggedAndLeaveNoBones)
{
    struct Case
    {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    Bytes version0;
    // Twelve bytes, enough for a version-1 stream without bones, so the version is what gets it
    // refused.
    version0.u32(0).u32(0).u32(0);
    Bytes version4;
    version4.u32(4).u32(0).u32(0);
    Bytes huge;
    // The largest count there is; read as a signed number it would be -1 and slip under an upper
    // limit.
    huge.u32(1).u32(0xFFFFFFFFu);
    Bytes hugeSecond;
    // The smallest version-3 record is 48 bytes, and 0x10000000 * 48 is exactly 3 * 2^32. In 32
    // bits that is 0, so a size check has to be done in a wider type.
    hugeSecond.u32(3).u32(0).u32(0).u32(0x10000000u);
    // A complete stream whose only fault is that it claims two dummies among one bone; taking the
    // tail from the count would give -1.
    std::vector<std::uint8_t> moreDummies = skeletonBytes(2, {boneAt("a", -1)}, 2);
    // As each message holds the place of its case in this list, cases cannot be reordered without
    // changing the messages.
    const Case cases[] = {
        {"version 0", version0.data(), "Error skel file: bad_0.skel, version: 0"},
        {"version 4", version4.data(), "Error skel file: bad_1.skel, version: 4"},
        {"3 bytes", {1, 0, 0}, "Error skel file: bad_2.skel, length: 3"},
        {"N1 beyond the stream", huge.data(), "Skeleton::parseSkeletonStream() parse failed bad_3.skel"},
        {"N2 beyond the stream", hugeSecond.data(), "Skeleton::parseSkeletonStream() parse failed bad_4.skel"},
        {"E above N1", moreDummies, "Skeleton::parseSkeletonStream() parse failed bad_5.skel"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string name = "bad_" + std::to_string(index++) + ".skel";
        const auto skeleton = parsedSkeleton(c.bytes, name.c_str());
        EXPECT_NE(skeleton->getState(), Resource::Prepared);
        // A refused stream must leave neither bones nor a root pointer behind, whichever field it
        // failed on.
        EXPECT_EQ(skeleton->getNumBones(), 0);
        EXPECT_EQ(skeleton->getBoneCount(), 0);
        EXPECT_EQ(skeleton->getRootBone(), nullptr);
        EXPECT_EQ(LogCapture::countContaining(c.message), 1u);
    }
}

TEST_F(SkeletonTest, EveryPrefixOfAStreamIsRefusedCleanly)
{
    BoneSpec scaled = boneAt("scaled", 0, 1.0f);
    // One stream for each version, so that the cuts also fall inside the dummy tail, the scales
    // and the records of a second section.
    const std::vector<std::uint8_t> streams[] = {
        kThreeBoneSkeleton,
        skeletonBytes(2, {boneAt("a", -1), boneAt("d", 0)}, 1, {boneAt("s", 0)}),
        skeletonBytes(3, {boneAt("a", -1), scaled}, 0, {scaled}),
    };
    for (const auto& bytes : streams)
    {
        // Stops one byte short of the whole stream, whose last field would then be incomplete.
        for (std::size_t length = 0; length < bytes.size(); ++length)
        {
            SCOPED_TRACE(length);
            Skeleton skeleton("prefix.skel", Resource::Automatic);
            EXPECT_FALSE(skeleton.prepareFromStream(memoryStream(bytes, length)));
            EXPECT_EQ(skeleton.getNumBones(), 0);
        }
        // The same bytes uncut are accepted, which shows that the refusals above came from the cut
        // alone.
        Skeleton whole("whole.skel", Resource::Automatic);
        EXPECT_TRUE(whole.prepareFromStream(memoryStream(bytes)));
    }
}

TEST_F(SkeletonTest, ABoneNeedsASkeletonAndAFreeId)
{
    const auto skeleton = parsedSkeleton(kThreeBoneSkeleton);
    // Builds a bone directly, without a stream, and returns either the text of the exception or
    // "made", so each outcome can be compared in one line.
    const auto make = [](Skeleton* owner, std::int32_t id) {
        try
        {
            Bone bone(owner, id, -1, "x", Quaternion::IDENTITY, Vector3(), Vector3(1, 1, 1), false, false);
            return String("made");
        }
        catch (const Exception& error)
        {
            return error.getMessage();
        }
    };
    EXPECT_EQ(make(nullptr, 0), "Skeleton is NULL.");
    // The fixture already holds ids 0 to 2, so 2 is taken and 3 is the first free one.
    EXPECT_EQ(make(skeleton.get(), 2), "The Bone [2] is already exist.");
    EXPECT_EQ(make(skeleton.get(), 3), "made");
}

TEST_F(SkeletonTest, TheManagerMakesSkeletonsByName)
{
    SkeletonManager manager;
    Resource* first = manager.createOrRetrieve("figure.skel", Resource::Automatic);
    ASSERT_NE(dynamic_cast<Skeleton*>(first), nullptr);
    // The second request gives the same object, not a second skeleton of that name.
    EXPECT_EQ(manager.createOrRetrieve("figure.skel", Resource::Automatic), first);
    // Asking the manager for a skeleton does not read it; that waits for load().
    EXPECT_EQ(first->getState(), Resource::Unloaded);
    // One release for each of the two createOrRetrieve calls above.
    manager.releaseResource(first, false);
    manager.releaseResource(first, false);
}

TEST_F(SkeletonTest, TheManagersSkeletonLoadsFromItsFileAndAMissingOneStaysUnloaded)
{
    TempFolder tree;
    // The bytes are written as a string built from iterators, so the zero bytes among them are
    // kept.
    tree.write("game/actor/figure.skel", std::string(kThreeBoneSkeleton.begin(), kThreeBoneSkeleton.end()));
    // The roots and the file manager are not named again, but they have to exist while load()
    // looks for the file. Declared before the skeleton manager, they are also destroyed after it.
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"skeletongame"};
    SkeletonManager manager;
    // The name is relative to the game folder: the file was written as game/actor/figure.skel.
    auto* figure = static_cast<Skeleton*>(manager.createOrRetrieve("actor/figure.skel", Resource::Automatic));
    ASSERT_TRUE(figure->load());
    EXPECT_EQ(figure->getNumBones(), 3);
    EXPECT_EQ(figure->getBone("b_head")->getParent()->getName(), "spine");
    auto* missing = static_cast<Skeleton*>(manager.createOrRetrieve("actor/missing.skel", Resource::Automatic));
    // A missing file shows up as a false result, not as an exception, and the skeleton stays
    // usable as an empty one.
    EXPECT_FALSE(missing->load());
    EXPECT_NE(missing->getState(), Resource::Loaded);
    EXPECT_EQ(missing->getNumBones(), 0);
    // The failed skeleton is released just like the loaded one, as the manager handed out both.
    manager.releaseResource(figure, false);
    manager.releaseResource(missing, false);
}
}
