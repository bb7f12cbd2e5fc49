/*
 * Writes small JSON animations into a game folder, loads them and moves them on with update in
 * milliseconds, looking at which texture shows. A load that returns false is to be called again,
 * as when the file or a frame's texture is not there yet; true means that loading has ended, which
 * includes a broken file that leaves no frames. The textures are made by loadTextures, after load.
 * The last test fetches the file from a local server through the download manager.
 */
#include "tests/engine/actor/FaceTestSupport.h"
#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/engine/download/LocalStoreServer.h"
#include "tests/engine/download/TickDownloads.h"
#include "tests/engine/system/LogCapture.h"

#include "engine/actor/UVAnimation.h"
#include "engine/checksum/MD5.h"
#include "engine/resource/ResourceDownloadManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// The interval is added to the time of frame zero: a.png shows for 500 + 100 = 600 ms, b.png for
// 200 ms.
constexpr const char* kTwoFrames =
    R"({"interval_anim": 500, "frames": [{"texture": "a.png", "stayTime": 100}, {"texture": "b.png", "stayTime": 200}]})";

// A game folder holding the frame textures a.png and b.png, and a texture manager of host textures.
class UVAnimationTest : public ::testing::Test
{
protected:
    UVAnimationTest()
    {
        world.write("a.png", "a");
        world.write("b.png", "b");
    }
    // Written, loaded on this thread and its textures made.
    std::unique_ptr<UVAnimation> loaded(const std::string& name, const std::string& text)
    {
        world.write(name, text);
        auto animation = std::make_unique<UVAnimation>(name.c_str());
        // A failed load is reported with EXPECT, because ASSERT needs a function returning void;
        // the caller still gets an animation.
        EXPECT_TRUE(animation->load());
        animation->loadTextures();
        return animation;
    }
    std::string shown(const UVAnimation& animation) const
    {
        const Texture* texture = animation.getCurrentTexture();
        return texture != nullptr ? texture->getName().c_str() : "none";
    }

    ActorWorld world;
    HostFaceTextureManager textures;
};

TEST_F(UVAnimationTest, TheIntervalLengthensFrameZeroOnEveryRound)
{
    std::unique_ptr<UVAnimation> animation = loaded("two.uva", kTwoFrames);
    ASSERT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getInterval(), 500);
    // 10 ms steps: a step that ends a frame counts no time of its own.
    std::vector<std::string> seen;
    // The picture is noted before the update, so seen[i] is what shows after i updates. After 60
    // updates a.png has had its 600 ms, and the 61st ends it without adding time, which makes 61
    // entries. In the same way b.png takes 20 + 1 = 21, and the second a.png fills 82 to 142.
    for (int step = 0; step < 160; ++step)
    {
        seen.push_back(shown(*animation));
        animation->update(10);
    }
    auto run = [&](std::size_t from, std::size_t count, const std::string& name) {
        for (std::size_t i = from; i < from + count; ++i)
            if (seen[i] != name)
                return false;
        return true;
    };
    // A for 600 ms and the step that ends it, B for 200 ms and its end step, A again for 600.
    EXPECT_TRUE(run(0, 61, "a.png"));
    EXPECT_TRUE(run(61, 21, "b.png"));
    EXPECT_TRUE(run(82, 61, "a.png"));
    EXPECT_EQ(seen[143], "b.png");
}

TEST_F(UVAnimationTest, TheUpdateThatEndsAFrameDiscardsItsTime)
{
    std::unique_ptr<UVAnimation> animation = loaded(
        "quick.uva", R"({"interval_anim": 0, "frames": [{"texture": "a.png", "stayTime": 100}, {"texture": "b.png", "stayTime": 100}]})");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i)
    {
        // The update checks the time gathered so far before adding its own: after two calls it is
        // 120, past 100, but a.png still shows. The third call sees the 120, moves on to b.png and
        // drops its own 60 ms, so the elapsed time is 0.
        animation->update(60);
        seen.push_back(shown(*animation));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a.png", "a.png", "b.png"}));
    EXPECT_EQ(animation->getElapsed(), 0u);
}

TEST_F(UVAnimationTest, FramesNamingOneTextureShareItsEntry)
{
    std::unique_ptr<UVAnimation> animation = loaded(
        "same.uva", R"({"interval_anim": 0, "frames": [{"texture": "a.png", "stayTime": 10}, {"texture": "a.png"}, {"texture": "b.png"}]})");
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_EQ(animation->getFrames()[1].stayTime, 0) << "a missing stayTime is 0";
    EXPECT_EQ(animation->getTextures().size(), 2u);
    // Two frames use a.png, yet the animation holds one reference, so giving it back once frees
    // the texture.
    EXPECT_EQ(TextureManager::Instance()->getByName("a.png")->getRefCount(), 1);
    animation.reset();
    EXPECT_EQ(TextureManager::Instance()->getByName("a.png"), nullptr) << "the animation gives its textures back";
}

TEST_F(UVAnimationTest, MissingKeysAreLoggedAndTheAnimationLoadsAnyway)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* logged;
        std::size_t frames;
        std::int32_t interval;
    };
    // A frames value that is an object counts as no frames, and an absent interval reads as 0. In
    // the last row the entries without a texture string are dropped: a texture of 3, no texture
    // key, and a bare 7. That leaves b.png.
    const Case cases[] = {
        {"noframes.uva", R"({"interval_anim": 40})", "noframes.uva parse uvanim error can't find textures !", 0, 40},
        {"notarray.uva", R"({"interval_anim": 40, "frames": {"texture": "a.png"}})",
         "notarray.uva parse uvanim error can't find textures !", 0, 40},
        {"nointerval.uva", R"({"frames": [{"texture": "a.png", "stayTime": 5}]})",
         "nointerval.uva parse uvanim error can't find interval_anim !", 1, 0},
        {"badframe.uva", R"({"interval_anim": 1, "frames": [{"texture": 3}, {"stayTime": 4}, 7, {"texture": "b.png"}]})",
         nullptr, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log may hold the same line already, so the count after the load is compared with
        // this one.
        const std::size_t before = c.logged != nullptr ? LogCapture::countContaining(c.logged) : 0;
        std::unique_ptr<UVAnimation> animation = loaded(c.name, c.text);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(LogCapture::countContaining(c.logged), before + 1);
        }
        EXPECT_EQ(animation->getFrames().size(), c.frames);
        EXPECT_EQ(animation->getInterval(), c.interval);
        EXPECT_TRUE(animation->isImported());
    }
    // Without frames the animation shows nothing and its update does nothing.
    std::unique_ptr<UVAnimation> empty = loaded("empty.uva", R"({"interval_anim": 0, "frames": []})");
    empty->update(1000);
    EXPECT_EQ(empty->getCurrentTexture(), nullptr);
    EXPECT_EQ(empty->getCurrentFrame(), 0);
}

TEST_F(UVAnimationTest, AByteOrderMarkIsSkipped)
{
    std::unique_ptr<UVAnimation> plain = loaded("plain.uva", kTwoFrames);
    // The mark is the three bytes EF BB BF ahead of the opening brace.
    std::unique_ptr<UVAnimation> marked = loaded("marked.uva", std::string("\xEF\xBB\xBF") + kTwoFrames);
    EXPECT_EQ(marked->getInterval(), plain->getInterval());
    ASSERT_EQ(marked->getFrames().size(), plain->getFrames().size());
    for (std::size_t i = 0; i < plain->getFrames().size(); ++i)
    {
        EXPECT_EQ(marked->getFrames()[i].texture, plain->getFrames()[i].texture);
        EXPECT_EQ(marked->getFrames()[i].stayTime, plain->getFrames()[i].stayTime);
    }
}

// A file that is there but broken would never load: the load ends after its one message, with
// nothing to show, instead of having the stream thread read it again for ever.
TEST_F(UVAnimationTest, AFileThatIsNotJsonIsLoggedOnceAndNotRetried)
{
    for (const char* text : {"{\"frames\": [", "[1, 2]", "not json"})
    {
        SCOPED_TRACE(text);
        world.write("broken.uva", text);
        // The texts share one file name and so one message, which is why the count is taken anew
        // for each. The two loads below may add one message between them, and the check comes
        // before the direct import, whose logging is not counted.
        const std::size_t before = LogCapture::countContaining("broken.uva parse error!");
        UVAnimation animation("broken.uva");
        EXPECT_TRUE(animation.load()) << "the load ends";
        EXPECT_TRUE(animation.load());
        EXPECT_EQ(LogCapture::countContaining("broken.uva parse error!"), before + 1);
        EXPECT_FALSE(UVAnimation("broken.uva").importFromJson("broken.uva"));
        EXPECT_TRUE(animation.getFrames().empty());
        EXPECT_EQ(animation.getCurrentTexture(), nullptr);
    }
}

TEST_F(UVAnimationTest, ADeeplyNestedFileIsRefusedWithoutExhaustingTheStack)
{
    // A parser that calls itself for each open bracket would need 200000 nested calls here; the
    // import has to give up at a smaller depth.
    world.write("nested.uva", "{\"frames\": " + std::string(200000, '['));
    EXPECT_FALSE(UVAnimation("nested.uva").importFromJson("nested.uva"));
}

TEST_F(UVAnimationTest, AMissingFrameTextureFailsTheLoadUntilItArrives)
{
    world.write("late.uva", R"({"interval_anim": 0, "frames": [{"texture": "a.png"}, {"texture": "late.png"}]})");
    UVAnimation animation("late.uva");
    // The load fails for want of late.png, but both textures are already entered. The second load
    // completes them without adding entries, so the size stays 2.
    EXPECT_FALSE(animation.load());
    EXPECT_EQ(animation.getTextures().size(), 2u) << "every frame is visited";
    world.write("late.png", "late");
    EXPECT_TRUE(animation.load());
    EXPECT_EQ(animation.getTextures().size(), 2u);
}

// The real download manager against a store on 127.0.0.1 holding the animation under its digest.
TEST_F(UVAnimationTest, AMissingFileIsDownloadedAndThenLoaded)
{
    DownloadTest::LocalStoreServer server;
    const std::string body = kTwoFrames;
    // The remote name is the digest of the content followed by the file name, and the list line
    // below maps far.uva to it.
    const std::string remote = std::string(MD5(body.data(), body.size()).hexdigest().c_str()) + "far.uva";
    server.serve(remote, body);
    FileResourceManager::Instance()->loadResourcesMD5(String(("far.uva=" + remote + "\r\n").c_str()), true);
    ResourceDownloadManager downloads(String(server.url("/").c_str()));

    UVAnimation animation("far.uva");
    EXPECT_FALSE(animation.load()) << "missing: retried";
    EXPECT_FALSE(animation.isImported());
    // A loading count of 0 alone would also fit a download that has not begun, so the server must
    // have seen the request too.
    ASSERT_TRUE(DownloadTest::tickUntil(downloads, [&] { return downloads.getLoadingCount() == 0 && server.count(remote) == 1; }));
    ASSERT_TRUE(DownloadTest::tickUntil(downloads, [&] { return animation.load(); }));
    EXPECT_EQ(animation.getFrames().size(), 2u);
    // The repeated loads above use the fetched file: there is still one request.
    EXPECT_EQ(server.count(remote), 1);
}
}
}
