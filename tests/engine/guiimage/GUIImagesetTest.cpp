/*
 * Takes imagesets through parsing, loading, lookup and release on host textures, without a
 * graphics device. Preparing a set reads its JSON and defines the images; loading then gets the
 * texture it names, at once because no stream thread runs. The tests cover both steps, including
 * files that are missing or malformed, and then sets filled by hand, as a glyph page or from an
 * outside texture. Sets made through the manager belong to it, while those on the stack end with
 * their scope, which the reference count checks rely on.
 */
#include "engine/config/GlobalProperty.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "tests/engine/guiimage/GUIImagesetFixture.h"

#include <vector>

namespace ZEPH
{
TEST(GUIImagesetManager, ParseImageStringSplitsTheSetAndTheImage)
{
    // A name part holds at most 127 characters. This one has 130, so the set name is cut there and
    // the image name comes out empty.
    const std::string longSet(130, 's');
    struct Case
    {
        std::string text;
        std::string set;
        std::string image;
    } cases[] = {
        {"set:ui_main image:btn_ok", "ui_main", "btn_ok"},
        {"  set:ui_main image:btn_ok", "ui_main", "btn_ok"},
        {"ui_main btn_ok", "", ""},
        {"set:" + longSet + " image:btn_ok", longSet.substr(0, 127), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Old values show that text without the prefixes clears both names instead of leaving them
        // alone.
        GUIString set("old");
        GUIString image("old");
        GUIImagesetManager::ParseImageString(c.text.c_str(), set, image);
        EXPECT_STREQ(set.c_str(), c.set.c_str());
        EXPECT_STREQ(image.c_str(), c.image.c_str());
    }
    // Empty input is the exception: it returns before either name is touched.
    GUIString set("kept");
    GUIString image("kept");
    GUIImagesetManager::ParseImageString(GUIString(), set, image);
    EXPECT_STREQ(set.c_str(), "kept");
    EXPECT_STREQ(image.c_str(), "kept");
}

using GUIImagesetFile = GUIImagesetFixture;

// "FullImage" always covers the texture; frames keep the file's numbers as floats, only the
// vertical offset, and zeros for what is missing; the map lists shorter names first.
TEST_F(GUIImagesetFile, DefinesTheWholeTextureThenEveryFrame)
{
    // The cases are a frame that takes the reserved name, fractions, an x of 2 to the 32nd that no
    // 32-bit integer holds, an exponent, a frame with x alone and an entry that is not an object.
    writeSet("ui_main.json", setFile(R"("FullImage":{"frame":{"x":1,"y":1,"w":2,"h":2}},)"
                                     R"("btn":{"frame":{"x":5,"y":3.5,"w":10,"h":20},"offset":{"x":5,"y":3}},)"
                                     R"("wide":{"frame":{"x":4294967296,"y":0,"w":1e3,"h":2.5}},)"
                                     R"("bare":{"frame":{"x":8}}, "none":7)"));
    // The message is counted before the read, so the check does not depend on what the log already
    // holds.
    const std::size_t duplicates = LogCapture::countContaining(
        "GUIImageset::DefineImage - An image with the name 'FullImage' already exists in GUIImageset 'ui_main.json'.");
    GUIImageset* set = m_pManager->createImageset("ui_main.json", false);
    ASSERT_TRUE(set->prepare());
    EXPECT_STREQ(set->GetTextureName().c_str(), "ui.png");
    EXPECT_STREQ(set->GetName().c_str(), "ui_main.json");
    EXPECT_EQ(LogCapture::countContaining("GUIImageset::DefineImage - An image with the name 'FullImage' already "
                                          "exists in GUIImageset 'ui_main.json'."),
              duplicates + 1);

    std::vector<std::string> order;
    for (const auto& [name, image] : set->GetImages())
        order.emplace_back(name.c_str());
    // Names of equal length are in alphabetical order: the file has wide, bare, none, and the map
    // gives bare, none, wide.
    EXPECT_EQ(order, (std::vector<std::string>{"btn", "bare", "none", "wide", "FullImage"}));

    const GUIImage* full = set->GetImage("FullImage");
    // The whole-texture image is defined first, so the frame of that name in the file is refused
    // and its 1, 1, 2, 2 never shows.
    expectRect(full->GetArea(), Rect(0, 0, 256, 128));
    expectRect(full->GetUV(), Rect(0, 0, 1, 1));
    const GUIImage* button = set->GetImage("btn");
    // An area holds edges, not a size: 5 + 10 = 15 and 3.5 + 20 = 23.5. The uv is each edge
    // divided by the texture's 256 or 128.
    expectRect(button->GetArea(), Rect(5, 3.5f, 15, 23.5f));
    expectRect(button->GetUV(), Rect(5 / 256.0f, 3.5f / 128, 15 / 256.0f, 23.5f / 128));
    EXPECT_EQ(button->GetOffset(), Vector2(0, 3));
    EXPECT_EQ(button->GetImageset(), set);
    // Floats near 2 to the 32nd are 512 apart, so adding 1000 lands on 1024. The expected edge is
    // summed in floats too and rounds the same way.
    expectRect(set->GetImage("wide")->GetArea(), Rect(4294967296.0f, 0, 4294967296.0f + 1000, 2.5f));
    expectRect(set->GetImage("bare")->GetArea(), Rect(8, 0, 8, 0));
    EXPECT_EQ(set->GetImage("bare")->GetOffset(), Vector2(0, 0));
    expectRect(set->GetImage("none")->GetArea(), Rect(0, 0, 0, 0));
    EXPECT_EQ(set->GetImage("absent"), nullptr);
}

// Loaded again after an unload, a set reads its file again: the images keep their objects
// (renderers point at them), take the file's new rectangles and report no duplicate.
TEST_F(GUIImagesetFile, ReadingAgainAfterAnUnloadKeepsTheImagesWithoutDuplicates)
{
    writeSet("again.json", setFile(R"("a":{"frame":{"w":1,"h":1}},"b":{"frame":{"w":2,"h":2}})"));
    GUIImageset* set = m_pManager->CreateFromFile("again.json");
    ASSERT_TRUE(set->isLoaded());
    const GUIImage* a = set->GetImage("a");
    set->unload();
    writeSet("again.json", setFile(R"("a":{"frame":{"w":4,"h":4}})"));
    ASSERT_TRUE(set->load());
    EXPECT_EQ(LogCapture::countContaining("already exists in GUIImageset 'again.json'"), 0u);
    EXPECT_EQ(set->GetImage("a"), a);
    expectRect(a->GetArea(), Rect(0, 0, 4, 4));
    // An image that is gone from the new file stays defined, since a renderer may still point at
    // it. The three are the whole texture, a and b.
    EXPECT_NE(set->GetImage("b"), nullptr);
    EXPECT_EQ(set->GetImages().size(), 3u);
}

TEST_F(GUIImagesetFile, AMissingFileFailsAfterTheDatCopyWasTried)
{
    // Only the .dat copy exists, so finding the image proves the fallback. Its first three bytes
    // are a UTF-8 byte order mark, which has to be skipped before the JSON is parsed.
    tree.write("game/copy.json.dat", "\xEF\xBB\xBF" + setFile(R"("a":{"frame":{"w":1,"h":1}})"));
    GUIImageset* copy = m_pManager->createImageset("copy.json", false);
    ASSERT_TRUE(copy->prepare());
    EXPECT_TRUE(copy->IsImageDefined("a"));

    GUIImageset* missing = m_pManager->createImageset("nowhere.json", false);
    // A missing file makes prepare fail and leaves the set unloaded, unlike unusable content, for
    // which prepare still succeeds.
    EXPECT_FALSE(missing->prepare());
    EXPECT_EQ(LogCapture::countContaining("GUIImageset::prepareImpl:nowhere.json not exist"), 1u);
    EXPECT_TRUE(missing->GetImages().empty());
    EXPECT_EQ(missing->getState(), Resource::Unloaded);
}

// Text that is not an imageset is logged and read as a set without images or texture name.
TEST_F(GUIImagesetFile, ContentThatIsNoImagesetDefinesNothing)
{
    // Each text breaks one requirement: valid JSON, an object at the root, a texture name that is
    // a string, a width and height above zero, and frames that are an object. A zero size could
    // not serve as the divisor of the uv.
    const char* const contents[] = {
        "not json",
        R"({"meta":{"size":{"w":4,"h":4}},"frames":{"a":{}}})",
        R"({"meta":{"image":3,"size":{"w":4,"h":4}},"frames":{"a":{}}})",
        R"({"meta":{"image":"t.png","size":{"w":0,"h":4}},"frames":{"a":{}}})",
        R"({"meta":{"image":"t.png","size":{"w":4,"h":-1}},"frames":{"a":{}}})",
        R"({"meta":{"image":"t.png","size":{"w":4}},"frames":{"a":{}}})",
        R"({"meta":{"image":"t.png","size":{"w":4,"h":4}},"frames":[]})",
        R"({"meta":{"image":"t.png","size":{"w":4,"h":4}}})",
        "[1]",
    };
    int index = 0;
    for (const char* content : contents)
    {
        SCOPED_TRACE(content);
        // A name of its own for each text gives a fresh set and lets its one log line be counted
        // apart from the others.
        const std::string name = "bad" + std::to_string(index++) + ".json";
        writeSet(name, content);
        GUIImageset* set = m_pManager->createImageset(name.c_str(), false);
        EXPECT_TRUE(set->prepare());
        // Not even the whole-texture image is defined, so the content is checked before anything
        // is added.
        EXPECT_TRUE(set->GetImages().empty());
        EXPECT_TRUE(set->GetTextureName().empty());
        EXPECT_EQ(LogCapture::countContaining(name + " parse error"), 1u);
    }
}

TEST_F(GUIImagesetFile, ChinaVariantsArePreferredOnlyWhileIsChinaIsSet)
{
    // The lookup reads its switch from this singleton, so it has to exist before the first
    // GetImage.
    Singleton<GlobalProperty>::create();
    GUIImageset set("regions", false);
    // The suffix goes before the extension, or at the end of a name without one. The last name has
    // no variant and must be found as it is.
    for (const char* name : {"icon.png", "icon_china.png", "icon", "icon_china", "plain.png"})
        set.DefineImage(name, Rect(0, 0, 1, 1), Vector2());
    struct Case
    {
        bool china;
        const char* asked;
        const char* found;
    } cases[] = {
        {true, "icon.png", "icon_china.png"}, {true, "icon", "icon_china"},  {true, "plain.png", "plain.png"},
        {false, "icon.png", "icon.png"},      {false, "icon", "icon"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.asked) + (c.china ? " china" : ""));
        // The same set answers both ways, so the property is read at each lookup and not when
        // images are defined.
        GlobalProperty::Instance()->setBoolProperty("IsChina", c.china);
        const GUIImage* image = set.GetImage(c.asked);
        ASSERT_NE(image, nullptr);
        EXPECT_STREQ(image->GetName().c_str(), c.found);
    }
    Singleton<GlobalProperty>::destroy();
}

TEST_F(GUIImagesetFile, ASecondDefinitionOfANameKeepsTheFirst)
{
    GUIImageset set("twice", false);
    GUIImage* first = set.DefineImage("a", Rect(1, 2, 3, 4), Vector2(5, 6));
    // The second call returns the existing image and drops the new rectangle and offset, so
    // pointers handed out earlier stay valid.
    EXPECT_EQ(set.DefineImage("a", Rect(0, 0, 9, 9), Vector2()), first);
    expectRect(first->GetArea(), Rect(1, 2, 3, 4));
    EXPECT_EQ(first->GetOffset(), Vector2(5, 6));
}

// The glyph atlas's set: a blank one-byte-a-pixel square whose images take uv from its side.
TEST_F(GUIImagesetFile, AManualSetIsABlankA8SquareTexture)
{
    GUIImageset* set = m_pManager->CreateManual("glyphs", 256);
    ASSERT_NE(set, nullptr);
    auto* texture = static_cast<HostImageTexture*>(set->GetTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getFormat(), PF_A8_UNORM);
    EXPECT_EQ(texture->getUsage(), 4u);
    EXPECT_EQ(texture->getWidth(), 256u);
    EXPECT_EQ(texture->getHeight(), 256u);
    EXPECT_EQ(texture->getMipmaps(), 1u);
    // One byte for each pixel: 256 * 256 = 65536, given at creation and all zero.
    EXPECT_EQ(texture->m_nInitialBytes, 256u * 256u);
    EXPECT_TRUE(texture->m_bInitialZero);
    EXPECT_TRUE(set->IsFreeTypeFontBuffer());
    EXPECT_TRUE(set->GetImages().empty());
    // The uv divides by the side of the square: 128 / 256 = 0.5 and 192 / 256 = 0.75.
    expectRect(set->DefineImage("g", Rect(128, 128, 192, 192), Vector2())->GetUV(), Rect(0.5f, 0.5f, 0.75f, 0.75f));
    // Taken back, the set keeps its texture.
    EXPECT_EQ(m_pManager->CreateManual("glyphs", 256), set);
    EXPECT_EQ(set->GetTexture(), texture);
    // Asking again neither makes a second texture nor adds a reference to the first.
    EXPECT_EQ(texture->getRefCount(), 1);

    // Both ends of the size range are tried just outside it, and a refused size gives null instead
    // of a set.
    for (std::uint32_t size : {0u, GUIImagesetManager::MaxManualSize + 1})
        EXPECT_EQ(m_pManager->CreateManual("bad", size), nullptr);
}

namespace
{
// A sampler that does nothing when applied: the test only compares which object the texture holds.
class HostImageSampler : public SamplerState
{
public:
    HostImageSampler() : SamplerState(SamplerDesc{}) {}
    void applyToTexture(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override {}
    void setDesc(const SamplerDesc&) override {}
};
}

// The loaded texture is registered for its set and gets the sampler of the render manager's
// image material.
TEST_F(GUIImagesetFile, WithoutAStreamThreadLoadingGetsTheTextureAtOnce)
{
    writeSet("ui_main.json", setFile(R"("a":{"frame":{"w":1,"h":1}})"));
    const auto sampler = std::make_shared<HostImageSampler>();
    GUIRenderManager* renderManager = Singleton<GUIRenderManager>::create(64, 64);
    // The sampler must be on the material before the set loads, because loading is when the
    // texture takes it over.
    renderManager->GetMaterial(GUIMaterial_CullBack)->setSamplerStateObject(0, sampler);
    GUIImageset* set = m_pManager->CreateFromFile("ui_main.json");
    ASSERT_TRUE(set->isLoaded());
    Texture* texture = set->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->getName().c_str(), "ui.png");
    EXPECT_TRUE(texture->isLoaded());
    EXPECT_EQ(texture->getUsage(), 4u);
    EXPECT_EQ(texture->getSamplerState(), sampler);
    EXPECT_EQ(m_pManager->findImageSet(texture), set);
    EXPECT_EQ(m_pManager->findImageSetByName("ui_main.json"), set);

    // Released for good, the set gives its texture back at once.
    EXPECT_TRUE(m_pManager->releaseResource(set, false));
    EXPECT_EQ(textures.counts.destroyed, 1);
    // The texture is gone by now, so the pointer serves only as a key to look up and must not be
    // dereferenced.
    EXPECT_EQ(m_pManager->findImageSet(texture), nullptr);
    Singleton<GUIRenderManager>::destroy();
}

// A set whose file named no texture, or whose texture cannot be read, is loaded without one.
TEST_F(GUIImagesetFile, ASetWithoutAReadableTextureLoadsWithoutOne)
{
    // The first file is valid and names a picture that does not exist; the second gives no texture
    // name at all.
    writeSet("unreadable.json", R"({"meta":{"image":"missing.png","size":{"w":4,"h":4}},"frames":{}})");
    writeSet("garbage.json", "not json");
    for (const char* name : {"unreadable.json", "garbage.json"})
    {
        SCOPED_TRACE(name);
        GUIImageset* set = m_pManager->CreateFromFile(name);
        EXPECT_TRUE(set->isLoaded());
        EXPECT_EQ(set->GetTexture(), nullptr);
    }
    // Only the named picture is tried, and its failed texture is given back. The set without a
    // name asks for nothing, so no texture is registered under an empty name.
    EXPECT_EQ(textures.counts.prepares, 1);
    EXPECT_EQ(textures.counts.destroyed, 1);
    EXPECT_EQ(textures.getByName(""), nullptr);
}

// An outside texture is referenced while the set holds it; a replaced one is only borrowed.
TEST_F(GUIImagesetFile, AnOutsideTextureIsHeldAndAReplacedOneBorrowed)
{
    auto* outside = textures.createTexture("outside.png", 4, Texture::LT_RESOURCE, false, false);
    ASSERT_TRUE(outside->load());
    {
        GUIImageset set("atlas", false);
        // Each entry is a name, x, y, width and height, so the first reaches 16 + 64 = 80 and 32 +
        // 32 = 64. No file gives a size here, so the uv comes from the texture's own 256 by 128.
        EXPECT_TRUE(set.loadOutSide(outside, {{"a", 16, 32, 64, 32}, {"b", 0, 0, 1, 1}}));
        EXPECT_EQ(outside->getRefCount(), 2);
        EXPECT_STREQ(set.GetTextureName().c_str(), "outside.png");
        expectRect(set.GetImage("a")->GetArea(), Rect(16, 32, 80, 64));
        expectRect(set.GetImage("a")->GetUV(), Rect(16 / 256.0f, 32 / 128.0f, 80 / 256.0f, 64 / 128.0f));
    }
    // The end of the scope destroys the set, which gives back the one reference it took.
    EXPECT_EQ(outside->getRefCount(), 1);
    {
        GUIImageset set("borrower", false);
        // No reference is taken or given back here, so the caller has to keep the texture alive
        // for as long as the set uses it.
        set.ReplaceTexture(outside);
        EXPECT_EQ(set.GetTexture(), outside);
    }
    EXPECT_EQ(outside->getRefCount(), 1);
    EXPECT_EQ(textures.counts.destroyed, 0);
}
}
