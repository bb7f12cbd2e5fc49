/*
 * Exercises the light bake manager from record keys to files, images and lights. Records are
 * registered or read from JSON under asset/bake, looked up by a 64-bit key, given bounds and
 * results, and written back. The shared fixture supplies a temporary game folder, a scene manager
 * that names level.json as the bake file, and a fresh manager for every test. Settings on the
 * scene manager switch light maps, bake lights and baking itself. Two tests run outside programs,
 * python3 and identify, and compare what they print.
 */
#include "client/scene/BakeFile.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "tests/client/scene/LightBakeTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <limits>

namespace QUADRON
{
namespace
{
using LightBakeTest::Fixture;

class LightBakeManagerClientTest : public Fixture
{
};

// What a command prints on its standard output.
std::string outputOf(const std::string& command)
{
    // Stays empty when the command cannot be started, so callers must not take an empty result for
    // a match.
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        // Longer lines arrive in pieces of at most 511 characters, and appending joins them again.
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

// FNV-1a: the byte is mixed in before the multiplication, and the unsigned product wraps at 64
// bits. Swapping the two steps would give other keys.
std::uint64_t fnv64(const std::vector<unsigned char>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

std::string recordText(const char* id, const char* extra)
{
    // The id goes in unquoted, so the file holds it as a JSON number. The extra text lands after
    // the last member and must be empty or begin with a comma.
    return std::string(R"({"bake":[{"id":)") + id + R"(,"templateId":4,"meshId":9,"imageName":"asset/bake/p_0.png")" +
           extra + "}]}";
}
}

TEST_F(LightBakeManagerClientTest, KeysAreTheFnvHashesOfTheirBytes)
{
    // Sixteen zero bytes: templateId 0, meshId 0 and the four-byte pad.
    const std::uint64_t zeros = fnv64(std::vector<unsigned char>(16, 0));
    EXPECT_EQ(zeros, 0x88201fb960ff6465ull);
    EXPECT_EQ(bake->makeKey(0, 0), zeros);

    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : std::string("part0tex.png"))
        hash = (hash ^ byte) * 16777619u;
    EXPECT_EQ(hash, 0x3a98a418u);
    // The mesh id is the 32-bit hash of both names joined without a separator, part0 and tex.png
    // giving part0tex.png.
    EXPECT_EQ(bakeMeshId("part0", "tex.png"), hash);
    // Comparing addresses shows that an unknown record is answered with the shared default, not
    // with a new entry.
    EXPECT_EQ(&bake->getRecordByNames(5, "part0", "tex.png"), &LightBakeManagerClient::defaultRecord());
    const std::uint64_t key = bake->registerRecord(5, hash);
    EXPECT_EQ(bake->getRecordByNames(5, "part0", "tex.png").id, key);
}

TEST_F(LightBakeManagerClientTest, TheFileTextIsPythonsCompactJson)
{
    BakeRecord record;
    record.id = 18446744073709551614ull;
    record.templateId = -7;
    record.meshId = 3;
    record.imageName = "asset/bake/a_0.png";
    record.offset = ZEPH::Vector2(0.25f, 0.5f);
    record.scale = ZEPH::Vector2(0.000012f, 1.0f);
    // Python's %g writes 0.000012 as 1.2e-05 and 1 as a bare 1, and the separators remove the
    // spaces json.dumps would add. The id is 2^64 - 2, beyond the signed range. end='' keeps a
    // newline out of the comparison.
    const std::string expected = outputOf(
        "/usr/bin/python3 -c \"import json; print(json.dumps({'bake': [{'id': 18446744073709551614, "
        "'templateId': -7, 'meshId': 3, 'imageName': 'asset/bake/a_0.png', 'offset': '%g %g' % (0.25, 0.5), "
        "'scale': '%g %g' % (0.000012, 1)}]}, separators=(',', ':')), end='')\"");
    // Without python3 the command prints nothing, and the test stops here instead of comparing
    // with an empty text.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::string(writeBakeFileText({&record}).c_str()), expected);
}

TEST_F(LightBakeManagerClientTest, ReadsOffsetsAndScalesAsTheFileGivesThem)
{
    struct Case
    {
        const char* members;
        ZEPH::Vector2 offset;
    };
    // A member that is absent reads as the largest float, whereas one that is present but does not
    // hold exactly two numbers reads as zero.
    const float none = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"", {none, none}},
        {R"(,"offset":"0.5")", {0.0f, 0.0f}},
        {R"(,"offset":"0.25, 0.5")", {0.25f, 0.5f}},
        {R"(,"offset":"0.25 0.5")", {0.25f, 0.5f}},
        {R"(,"offset":"1 2 3")", {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.members);
        writeBakeFile("level.json", recordText("12", c.members));
        // An empty name stands for the scene's own bake file, level.json in this fixture. The
        // false asks for a fresh table, not an append.
        bake->loadBakeFile("", false);
        const BakeRecord& record = bake->getRecord(12);
        ASSERT_TRUE(record.valid);
        EXPECT_EQ(record.templateId, 4);
        EXPECT_EQ(record.meshId, 9u);
        EXPECT_FLOAT_EQ(record.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(record.offset.y, c.offset.y);
        EXPECT_FALSE(record.bounds.isValid);
    }
}

TEST_F(LightBakeManagerClientTest, RefusedFilesLogTheirPathAndLoadNothing)
{
    writeBakeFile("level.json", recordText("1", ""));
    // A complete object followed by stray text: the whole file is refused, including the record
    // that could have been read.
    writeBakeFile("broken.json", R"({"bake":[{"id":1}]} x)");
    writeBakeFile("list.json", R"({"bake":[7,"x",{"id":3}]})");
    struct Case
    {
        const char* name;
        const char* logged;
        // A missing or broken file leaves the table empty. A name that leads out of the bake
        // folder is refused before the table is touched, so the earlier record survives. For
        // list.json the 1 is the new record 3.
        std::size_t records;
    };
    const Case cases[] = {
        {"missing.json", "Invalid bake config file: asset/bake/missing.json.", 0},
        {"broken.json", "Invalid bake config file: asset/bake/broken.json.", 0},
        {"../level.json", "Invalid bake config file: asset/bake/../level.json.", 1},
        {"/etc/passwd", "Invalid bake config file: asset/bake//etc/passwd.", 1},
        // Elements that are not objects are passed over.
        {"list.json", nullptr, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bake->loadBakeFile("level.json", false);
        ASSERT_EQ(bake->recordCount(), 1u);
        // The captured log goes on growing from case to case, so the check is on the increase and
        // not on the total.
        const std::size_t before = c.logged != nullptr ? LogCapture::countContaining(c.logged) : 0;
        bake->loadBakeFile(c.name, false);
        EXPECT_EQ(bake->recordCount(), c.records);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(LogCapture::countContaining(c.logged), before + 1);
        }
    }
}

TEST_F(LightBakeManagerClientTest, AppendingReplacesSameIdsAndKeepsEveryImageName)
{
    writeBakeFile("first.json", R"({"bake":[{"id":1,"imageName":"asset/bake/a_0.png"},)"
                                R"({"id":2,"imageName":"asset/bake/b_0.png"}]})");
    writeBakeFile("second.json", R"({"bake":[{"id":2,"meshId":5,"imageName":"asset/bake/c_0.png"}]})");
    bake->loadBakeFile("first.json", false);
    bake->loadBakeFile("second.json", true);
    EXPECT_EQ(bake->recordCount(), 2u);
    EXPECT_EQ(bake->getRecord(2).meshId, 5u);
    EXPECT_EQ(bake->getRecord(2).imageName, "asset/bake/c_0.png");
    // No record names b_0.png after the second file, yet it keeps index 1. Indices handed out
    // before an append therefore stay good.
    EXPECT_EQ(bake->getImageIndex("asset/bake/a_0.png"), 0u);
    EXPECT_EQ(bake->getImageIndex("asset/bake/b_0.png"), 1u);
    EXPECT_EQ(bake->getImageIndex("asset/bake/c_0.png"), 2u);
}

// A record read again under an id the table holds, from the same file or an appended one, is
// the file's alone: members it lacks read as missing and its bounds are empty.
TEST_F(LightBakeManagerClientTest, ALaterRecordOfAnIdReplacesTheWholeRecord)
{
    const std::uint64_t key = bake->registerRecord(3, 1);
    // Gives the old record valid bounds first, so that the check at the end can tell a replaced
    // record from a merged one.
    bake->updateBounds(3, ZEPH::Box({0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 6.0f}));
    ASSERT_TRUE(bake->getRecord(key).bounds.isValid);
    const std::string id = std::to_string(key);
    writeBakeFile("level.json", R"({"bake":[{"id":)" + id +
                                    R"(,"templateId":3,"meshId":5,"imageName":"asset/bake/a_0.png","offset":"1 2"},)"
                                    R"({"id":)" + id + R"(,"imageName":"asset/bake/b_0.png"}]})");
    bake->loadBakeFile("level.json", true);
    EXPECT_EQ(bake->recordCount(), 1u);
    const BakeRecord& record = bake->getRecord(key);
    EXPECT_TRUE(record.valid);
    // The second entry has neither templateId nor meshId. Had the entries been merged, these would
    // read 3 and 5 from the first one.
    EXPECT_EQ(record.templateId, -1);
    EXPECT_EQ(record.meshId, 0u);
    EXPECT_EQ(record.offset.x, BakeRecord::NoValue);
    EXPECT_EQ(record.imageName, "asset/bake/b_0.png");
    EXPECT_FALSE(record.bounds.isValid);
    // Only the names the table's records hold are ranked.
    EXPECT_EQ(bake->getImageIndex("asset/bake/b_0.png"), 0u);
    // An image without a rank gets the number of ranked images, here 1, which is one past the last
    // valid index.
    EXPECT_EQ(bake->getImageIndex("asset/bake/a_0.png"), 1u);
}

TEST_F(LightBakeManagerClientTest, AKeyAboveTheSignedRangeSurvivesSaveAndLoad)
{
    const std::uint64_t key = bake->registerRecord(1, 77);
    // The top bit is set, so a reader that went through a signed 64-bit number could not hold this
    // key.
    ASSERT_EQ(key, 0x92b9af6140694709ull);
    bake->registerRecord(1, 1);
    bake->setBakeResult(key, {0.25f, 0.5f}, {0.125f, 0.125f}, "asset/bake/level_0.png");
    bake->saveBakeFile();
    // Twice: the second save replaces the first.
    bake->saveBakeFile();
    bake->loadBakeFile("", false);
    // The record that never got a result was not written.
    EXPECT_EQ(bake->recordCount(), 1u);
    const BakeRecord& record = bake->getRecord(key);
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(record.id, key);
    EXPECT_EQ(record.templateId, 1);
    EXPECT_FLOAT_EQ(record.scale.x, 0.125f);
}

TEST_F(LightBakeManagerClientTest, ANegativeIdReadsAsTheSameBits)
{
    writeBakeFile("level.json", recordText("-2", ""));
    bake->loadBakeFile("", false);
    // All ones minus one is the two's complement pattern of -2, which is the unsigned key
    // 18446744073709551614.
    EXPECT_TRUE(bake->getRecord(~std::uint64_t(0) - 1).valid);
}

TEST_F(LightBakeManagerClientTest, BoundsFollowThePartsAndAnEmptyBoxLeavesTheBakeBounds)
{
    const std::uint64_t key = bake->registerRecord(3, 1);
    // Bounds are set by template id, not by key, and reach the record registered for template 3.
    bake->updateBounds(3, ZEPH::Box({0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 6.0f}));
    EXPECT_TRUE(bake->getRecord(key).bounds.isValid);
    EXPECT_TRUE(bake->getBakeBounds().isValid);
    // The box spans 0 to 6 in z and the bake bounds end at 3, its middle. They take in the centre
    // of a part's box and not its full extent, so one part gives bounds without depth, as the last
    // two checks show.
    EXPECT_FLOAT_EQ(bake->getBakeBounds().vMax.z, 3.0f);
    bake->updateBounds(3, ZEPH::Box());
    EXPECT_FALSE(bake->getRecord(key).bounds.isValid);
    EXPECT_FLOAT_EQ(bake->getBakeBounds().vMax.z, 3.0f);
    EXPECT_FLOAT_EQ(bake->getBakeBounds().vMin.z, 3.0f);
}

TEST_F(LightBakeManagerClientTest, WithoutABakeQueueNothingIsQueued)
{
    const std::uint64_t key = bake->registerRecord(3, 1);
    // Refused for a known key as well as for the unknown one after it, and with a null renderable.
    EXPECT_FALSE(bake->addBakeRenderable(key, nullptr));
    EXPECT_FALSE(bake->addBakeRenderable(key + 1, nullptr));
}

TEST_F(LightBakeManagerClientTest, LightMapsLoadOnceAndOnlyWhileSwitchedOn)
{
    writeBakeFile("level.json", R"({"bake":[{"id":1,"imageName":"asset/bake/level_0.png"}]})");
    bake->loadBakeFile("", false);
    ZEPH::Texture* black = ZEPH::TextureManager::defaultBlackTexture();
    ASSERT_NE(black, nullptr);
    // One image is ranked, so an unknown name answers 1, and asking for its light map falls back
    // to black.
    EXPECT_EQ(bake->getImageIndex("asset/bake/none.png"), 1u);
    EXPECT_EQ(bake->getLightMapByName("asset/bake/none.png"), black);

    // Switched off: black even once it is cached.
    EXPECT_EQ(bake->getLightMap(0), black);
    scene->sceneSettings().enableLightMap = true;
    // The page is not there yet: not cached, so the next request tries again.
    EXPECT_EQ(bake->getLightMap(0), black);
    // The test texture loads as soon as its file exists, whatever it contains, so a plain word
    // will do for the page.
    tree.write("game/asset/bake/level_0.png", "page");
    ZEPH::Texture* page = bake->getLightMap(0);
    ASSERT_NE(page, black);
    EXPECT_EQ(page->getName(), "asset/bake/level_0.png");
    EXPECT_TRUE(page->isKeepOriginalSize());
    EXPECT_EQ(bake->getLightMapByName("asset/bake/level_0.png"), page);
    scene->sceneSettings().enableLightMap = false;
    EXPECT_EQ(bake->getLightMap(0), black);
}

TEST_F(LightBakeManagerClientTest, ASavedPageIsAPng)
{
    ZEPH::ImageCodec::registerCodecs();
    // Four RGBA pixels of four bytes each, for an image of 2 by 2.
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    bake->saveImage(new ZEPH::Image(pixels, 2, 2, 1, ZEPH::PF_RGBA8_UNORM), "level_0.png");
    const std::string path = gameFile("asset/bake/level_0.png");
    // Asks an outside program what the file holds, so that the writer is not checked by its own
    // reader.
    EXPECT_EQ(outputOf("identify -format %m " + path), "PNG");
    // A name that climbs out writes nothing.
    bake->saveImage(new ZEPH::Image(pixels, 2, 2, 1, ZEPH::PF_RGBA8_UNORM), "../escaped.png");
    EXPECT_FALSE(std::filesystem::exists(gameFile("asset/escaped.png")));
    ZEPH::ImageCodec::unregisterCodecs();
}

TEST_F(LightBakeManagerClientTest, BakeLightsAreTheNearestPlacedOnes)
{
    scene->sceneSettings().enableBakeLight = true;
    const std::uint64_t key = bake->registerRecord(3, 1);
    bake->updateBounds(3, ZEPH::Box({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}));
    const auto place = [&](std::int32_t id, float x) {
        ZEPH::SceneState::PointLight light;
        light.color[3] = 1.0f;
        light.position[0] = x;
        scene->setVirtualPointLightInfo(id, light);
    };
    // Lights 0 to 3 stand at x = 10 to 13, while the part's box is centred on the origin.
    for (std::int32_t id = 0; id < 4; ++id)
        place(id, static_cast<float>(10 + id));
    const std::int32_t before[4] = {5, 6, 7, 8};
    std::copy(before, before + 4, scene->lights().openPointLightIds);
    bake->selectBakeLights(key);
    // Four lights: the open ones stay.
    EXPECT_TRUE(std::equal(before, before + 4, scene->lights().openPointLightIds));

    place(4, 1.0f);
    bake->selectBakeLights(key);
    // Light 4 at distance 1 joins, so the four nearest are 4, 0, 1 and 2, at 1, 10, 11 and 12.
    // Light 3 at 13 drops out, and the rest are listed from far to near.
    const std::int32_t farthestFirst[4] = {2, 1, 0, 4};
    EXPECT_TRUE(std::equal(farthestFirst, farthestFirst + 4, scene->lights().openPointLightIds));
}
}

namespace QUADRON
{
TEST_F(LightBakeManagerClientTest, WhileBakingEachFrameStartsAFreshTableAndWalksTheScenes)
{
    int walks = 0;
    // The source counts its calls and returns no scenes, so nothing can fill the table again after
    // it is cleared.
    bake->bakeDelegate().setSceneSource([&walks] {
        ++walks;
        return std::vector<Scene*>();
    });
    bake->registerRecord(7, 1);
    bake->update();
    EXPECT_EQ(bake->recordCount(), 1u);
    EXPECT_EQ(walks, 0);

    // Before this switch update leaves the table alone. With it the record registered above is
    // gone after one frame, so keys and record references must not be kept across frames while
    // baking.
    scene->sceneSettings().enableLightBake = true;
    bake->update();
    EXPECT_EQ(bake->recordCount(), 0u);
    EXPECT_EQ(walks, 1);
}
}

namespace QUADRON
{
TEST_F(LightBakeManagerClientTest, AReplacementStaysTheEnginesManagerAndScriptsLoadThroughIt)
{
    LightBakeManagerClient* replacement = ZEPH::Singleton<LightBakeManagerClient>::replace();
    EXPECT_EQ(ZEPH::LightBakeManager::Instance(), replacement);
    // The fixture's pointer must follow the replacement, since writing and reading below go
    // through the current manager.
    bake = replacement;
    writeBakeFile("level.json", recordText("12", ""));
    scene->loadBakeFile("level.json", false);
    EXPECT_TRUE(bake->getRecord(12).valid);
    ZEPH::Singleton<LightBakeManagerClient>::destroy();
    EXPECT_EQ(ZEPH::LightBakeManager::Instance(), nullptr);
    // Without a manager the script call does nothing.
    scene->loadBakeFile("level.json", false);
}
}
