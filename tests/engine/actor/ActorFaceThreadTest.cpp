// The face of an actor whose "merge_face" body part is a static mesh, its sub-parts loaded on a
// running stream thread over host textures; the engine clock is the test's.
#include "tests/engine/actor/ActorMergeBodyTestSupport.h"
#include "tests/engine/actor/FaceTestSupport.h"

#include "engine/actor/ActorFace.h"
#include "engine/actor/ActorFaceSubPart.h"
#include "engine/actor/UVAnimation.h"
#include "engine/debug/GameClock.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
namespace
{
// A tenth of a second a frame, so ten frames make exactly the 1,000 ms at which an unchanged face
// must not yet be composed again.
constexpr std::int64_t kFrameNs = 100'000'000;

// Fixture for faces with real loading: sub-parts are requested on the test's thread and loaded by
// the stream thread, and their answers arrive while respondUntil runs. The destructor body ends
// the actors while the stream thread, the world and the texture manager still exist, since members
// are destroyed only after it.
class ActorFaceThreads : public ::testing::Test
{
protected:
    ActorFaceThreads()
    {
        GameClock::setFixedStep(kFrameNs);
        world.write("face.actor", "<Actor Skeleton=\"chain.skel\"><BodyParts>"
                                  "<BodyPart MasterName=\"merge_face\" SlaveName=\"plain\" DefaultUse=\"true\">"
                                  "<StaticMesh><FileName value=\"hat.mesh\"/></StaticMesh></BodyPart>"
                                  "</BodyParts></Actor>");
        // The contents do not matter to the host textures, only that the files exist. "a.b" shows
        // that an extension other than png is taken as a texture too.
        for (const char* name : {"eye01.png", "a.b", "open.png", "shut.png"})
            world.write(name, "texture");
        // Two frames of 100 each, so an animated eye changes its texture soon enough for a test to
        // step through it.
        world.write("eye01.uva", R"({"interval_anim": 0, "frames": [{"texture": "open.png", "stayTime": 100},
                                     {"texture": "shut.png", "stayTime": 100}]})");
    }
    ~ActorFaceThreads() override
    {
        for (ActorObject* actor : actors)
            ActorWorld::destroyActor(actor, true);
        // The fixed step belongs to the clock and not to this fixture, so it is set back to 0 for
        // the tests that follow.
        GameClock::setFixedStep(0);
    }

    // The returned face lives inside the actor, which is kept in the list for the destructor to
    // end. The newest actor is therefore actors.back().
    ActorFace& faceOf(const char* file)
    {
        actors.push_back(world.dressed(file));
        return actors.back()->m_face;
    }
    // Set and answered on the stream thread.
    const SubPartInfo* loaded(ActorFace& face, const char* name, const char* description)
    {
        // Waits until the sub-part's load event is cleared, which marks the answer as given. A
        // sub-part that was not stored counts as finished at once and comes back as null. The
        // pointer holds only until the same name is set again or removed.
        face.SetSubPart(name, description);
        const SubPartInfo* subPart = face.getSubPart(name);
        EXPECT_TRUE(stream.respondUntil([&] { return subPart == nullptr || subPart->m_pLoadEvent == nullptr; }));
        return subPart;
    }
    // What the sub-part holds: "animation <file>", "texture <name>" or "empty".
    static std::string holding(const SubPartInfo& subPart)
    {
        // The animation is asked about first, so a sub-part that has one is reported by its file
        // even if it holds a texture as well.
        if (subPart.m_pUVAnim != nullptr)
            return std::string("animation ") + subPart.m_pUVAnim->getFileName().c_str();
        if (subPart.m_pTexture != nullptr)
            return std::string("texture ") + subPart.m_pTexture->getName().c_str();
        return "empty";
    }
    static void advance(int frames)
    {
        for (int i = 0; i < frames; ++i)
            GameClock::advanceFrame();
    }

    HostFaceTextureManager textures;
    MergeWorld world;
    RunningStreamThread stream;
    std::vector<ActorObject*> actors;
};

TEST_F(ActorFaceThreads, DescriptionsNameTheFileAndItsKind)
{
    ActorFace& face = faceOf("face.actor");
    struct Case
    {
        const char* description;
        const char* holds;
        bool formatError;
    };
    // The text before the first '#' and the piece after it make the file name, and a third piece
    // is ignored: "a#b#c" loads "a.b". A piece "uva" makes an animation; without any '#' the
    // sub-part is stored empty and the error is logged.
    const Case cases[] = {
        {"eye01#uva", "animation eye01.uva", false},
        {"eye01#png", "texture eye01.png", false},
        {"a#b#c", "texture a.b", false},
        {"eye01", "empty", true},
    };
    const char* const formatError = "ActorFace LoadSubPart eye01 error wrong format";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // Counted anew before each case, because the log keeps the lines of earlier ones. The
        // first three cases must add none and the last exactly one.
        const std::size_t errors = LogCapture::countContaining(formatError);
        const SubPartInfo* subPart = loaded(face, "eye", c.description);
        ASSERT_NE(subPart, nullptr) << "stored even when empty";
        EXPECT_EQ(holding(*subPart), c.holds);
        EXPECT_EQ(LogCapture::countContaining(formatError), errors + (c.formatError ? 1 : 0));
    }
    // The last case left the sub-part empty, so the animation is loaded again before its two frame
    // textures are counted.
    ASSERT_NE(loaded(face, "eye", "eye01#uva"), nullptr);
    EXPECT_EQ(face.getSubPart("eye")->m_pUVAnim->getTextures().size(), 2u);
}

TEST_F(ActorFaceThreads, ZeroRemovesASubPartAndOtherNamesDoNothing)
{
    ActorFace& face = faceOf("face.actor");
    loaded(face, "eye", "eye01#png");
    loaded(face, "mouse", "a#b");
    // The description "0" is a request to remove, not a file name. Two sub-parts were stored, so
    // one is left.
    face.SetSubPart("eye", "0");
    EXPECT_EQ(face.getSubPart("eye"), nullptr);
    EXPECT_EQ(face.getSubPartCount(), 1u);
    // A name the face has no place for is neither stored nor reported as an error here, and
    // removing it leaves the count at 1.
    face.SetSubPart("nose", "eye01#png");
    face.RemoveSubPart("nose");
    EXPECT_EQ(face.getSubPart("nose"), nullptr);
    EXPECT_EQ(face.getSubPartCount(), 1u);
    // The same removal through the actor: the text after the colon names the sub-part within the
    // "merge_face" body part, which itself is not unloaded by this.
    actors.back()->UnloadBodyPart("merge_face:mouse");
    EXPECT_EQ(face.getSubPartCount(), 0u);
    EXPECT_EQ(TextureManager::Instance()->getByName("eye01.png"), nullptr) << "its texture given back";
}

TEST_F(ActorFaceThreads, AnActorWithoutAFaceBodyPartComposesNothing)
{
    ActorFace& face = faceOf("one.actor");
    loaded(face, "eye", "eye01#png");
    // The loaded eye alone is not enough: with no entity to show the result on, the update neither
    // composes nor makes a target of its own.
    face.Update(16);
    EXPECT_EQ(face.getFaceEntity(), nullptr);
    EXPECT_EQ(face.getComposeCount(), 0u);
    EXPECT_EQ(face.getOwnTarget(), nullptr);
}

TEST_F(ActorFaceThreads, TheActorsFrameUpdatesItsFace)
{
    ActorFace& face = faceOf("face.actor");
    loaded(face, "eye", "eye01#png");
    ActorObject* actor = actors.back();
    actor->m_bForceAnimate = true;
    actor->BeginFrame();
    // The face is not updated directly here; the actor's own Update has to reach it, which the
    // compose count of 1 proves.
    actor->Update(16);
    EXPECT_EQ(face.getComposeCount(), 1u);
    EXPECT_NE(face.getFaceEntity(), nullptr);
}

TEST_F(ActorFaceThreads, AnUnchangedFaceIsComposedAgainOnlyAfterMoreThanASecond)
{
    ActorFace& face = faceOf("face.actor");
    loaded(face, "eye", "eye01#png");
    face.Update(16);
    ASSERT_NE(face.getFaceEntity(), nullptr);
    EXPECT_EQ(face.getComposeCount(), 1u);
    // The interval is measured on the engine clock, not by the 16 passed to Update. Ten frames
    // give 1,000 ms and no new composition, the eleventh gives 1,100 ms and one.
    advance(10);
    face.Update(16);
    EXPECT_EQ(face.getComposeCount(), 1u) << "1,000 ms is not more than a second";
    advance(1);
    face.Update(16);
    EXPECT_EQ(face.getComposeCount(), 2u);
    // The second composition started the interval afresh, so another update at the same clock time
    // does nothing.
    face.Update(16);
    EXPECT_EQ(face.getComposeCount(), 2u);
    // A new layer composes at once.
    loaded(face, "tattoo", "a#b");
    face.Update(16);
    EXPECT_EQ(face.getComposeCount(), 3u);
}

TEST_F(ActorFaceThreads, AnAnimationFrameChangeComposesInThatFrame)
{
    ActorFace& face = faceOf("face.actor");
    const SubPartInfo* eye = loaded(face, "eye", "eye01#uva");
    ASSERT_NE(eye->m_pUVAnim, nullptr);
    std::vector<std::uint32_t> counts;
    for (int i = 0; i < 3; ++i)
    {
        // The clock stands still in this loop, so the rule of one second cannot cause the second
        // composition; only the change of the animation's frame can. Had the first 60 counted in
        // full, the second update would already be at 120 and past the 100 of the open frame.
        face.Update(60);
        counts.push_back(face.getComposeCount());
    }
    // Open for two updates, shut at the third.
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 1, 2}));
    EXPECT_EQ(eye->getCurrentTexture()->getName(), "shut.png");
}

// The replaced sub-part's load waits on a file that never comes: it is aborted, deleted
// unanswered (the sanitizer build would see an answer reach the freed sub-part) and gives its
// texture back.
TEST_F(ActorFaceThreads, ASubPartReplacedWhileItsLoadWaitsIsNeverAnswered)
{
    ActorFace& face = faceOf("face.actor");
    // Once as a texture and once as an animation, since the two kinds of load wait on their
    // missing file separately.
    for (const char* description : {"never#png", "never#uva"})
    {
        SCOPED_TRACE(description);
        face.SetSubPart("eye", description);
        ASSERT_NE(face.getSubPart("eye")->m_pLoadEvent, nullptr);
        // Some tries of the worker and answers of the main thread.
        int answers = 0;
        // The condition is only a counter: it turns true at its 51st check, after which the load
        // must still be waiting rather than given up.
        stream.respondUntil([&] { return ++answers > 50; });
        ASSERT_NE(face.getSubPart("eye")->m_pLoadEvent, nullptr) << "still waiting";
        face.SetSubPart("eye", "eye01#png");
        // Two things end at their own pace and both are awaited: the new load's answer, and the
        // release of the old texture by the aborted load.
        EXPECT_TRUE(stream.respondUntil([&] {
            return face.getSubPart("eye")->m_pLoadEvent == nullptr && TextureManager::Instance()->getByName("never.png") == nullptr;
        }));
        EXPECT_EQ(holding(*face.getSubPart("eye")), "texture eye01.png");
        // Leaves the place empty, so the second pass starts as the first did.
        face.RemoveSubPart("eye");
    }
}

// Without a running stream thread the load runs at once, and a missing file is not retried.
TEST_F(ActorFaceThreads, WithoutAStreamThreadTheLoadRunsAtOnce)
{
    ActorFace& face = faceOf("face.actor");
    // With the thread stopped no one could answer an event, so SetSubPart must have finished the
    // load by the time it returns; nothing below waits.
    stream.thread().Shutdown();
    face.SetSubPart("eye", "eye01#uva");
    ASSERT_NE(face.getSubPart("eye"), nullptr);
    EXPECT_EQ(holding(*face.getSubPart("eye")), "animation eye01.uva");
    face.SetSubPart("mouse", "never#png");
    EXPECT_EQ(face.getSubPart("mouse")->m_pLoadEvent, nullptr);
    // The sub-part still holds a texture of the missing file's name. What matters is that no load
    // event is left waiting for the file.
    EXPECT_EQ(holding(*face.getSubPart("mouse")), "texture never.png");
}
}
}
