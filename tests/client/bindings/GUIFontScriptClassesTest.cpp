#include "GUIScriptFixture.h"
#include "GlobalProxyObject.h"

#include "BindingNames.h"

#include "client/bindings/GUIFontScriptClasses.h"
#include "client/bindings/GUIImageScriptClass.h"
#include "client/bindings/GUIWindowFactoryScriptClass.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guifont/GUIPixmapFont.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiwidget/GUIInputBox.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/script/ValProxy.h"
#include "engine/texture/bindings/TextureManagerScriptClass.h"
#include "tests/engine/guifont/HostPageTexture.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A line of script and the answer, or a part of the error, it must give.
struct CodeCase
{
    const char* code;
    const char* expected;
};

void addFontScriptClasses()
{
    for (void (*open)(lua_State*) :
         {&GameClient::openGUIFontScriptClass, &GameClient::openGUIPixmapFontScriptClass,
          &GameClient::openGUIFontGlyphScriptClass, &GameClient::openGUIFontManagerScriptClass,
          &GameClient::openGUIImagesetManagerScriptClass, &GameClient::openGUIHyperlinkManagerScriptClass,
          &GameClient::openGUIWindowFactoryScriptClass, &GameClient::openGUIImageScriptClass})
        ScriptTest::addSuiteClass(open);
}

TEST(GUIFontScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    addFontScriptClasses();
    GameClient::registerGUIScriptClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_FONT_SERVICES_NAMES_FILE), IsEmpty());
}

// The real font, imageset and hyperlink managers over host textures, with the engine media's GUI
// font as the FreeType default "DEFAULT_HT16" (script global "ht16"), a pixmap font "Digits"
// ("digits") mapping '0' and '1' to images of the imageset file "digits.imageset" ("set").
class GUIFontScript : public GUIScriptFixture
{
protected:
    static void SetUpTestSuite() { addFontScriptClasses(); }

    GUIFontScript()
    {
        Singleton<GUIImagesetManager>::create();
        Singleton<GUIGlyphAtlas>::create();
        fonts = Singleton<GUIFontManager>::create();
        Singleton<GUIHyperlinkManager>::create();
        run("fonts = GUIFontManager.Instance() sets = GUIImagesetManager.Instance()");

        const std::string media = fileBytes(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf");
        fonts->SetFontFileData("DejaVuSans.ttf", String(media.data(), media.size()));
        tree.write("game/digits.imageset",
                   R"({"meta":{"image":"digits.png","size":{"w":64,"h":32}},"frames":{)"
                   R"("zero":{"frame":{"x":0,"y":0,"w":10,"h":14},"offset":{"y":-12}},)"
                   R"("one":{"frame":{"x":10,"y":0,"w":7,"h":16},"offset":{"x":1,"y":-14}}}})");
        tree.write("game/digits.json", R"({"Digits":{"Imageset":"digits.imageset","Mapping":[)"
                                       R"({"CodePoint":"48","ImageName":"zero","HorzAdvance":12},)"
                                       R"({"CodePoint":"49","ImageName":"one"}]}})");
        run("ht16 = fonts:CreateFreeTypeFont('DEFAULT_HT16', 16, 'DejaVuSans.ttf')"
            " digits = fonts:CreatePixmapFont('Digits', 'digits.json')"
            " set = sets:CreateFromFile('digits.imageset')");
    }
    ~GUIFontScript() override
    {
        // The script's values go before the managers they may name.
        lua.init();
        Singleton<GUIHyperlinkManager>::destroy();
        Singleton<GUIFontManager>::destroy();
        Singleton<GUIGlyphAtlas>::destroy();
        Singleton<GUIImagesetManager>::destroy();
    }

    HostPageTextureManager textures;
    GUIFontManager* fonts = nullptr;
};

TEST_F(GUIFontScript, CodeUnitsAreCutToSixteenBits)
{
    ASSERT_EQ(eval("ht16:GetName() .. ' ' .. digits:GetName()"), "DEFAULT_HT16 Digits");
    // FreeType glyphs are made on first use: "A" is, "B" is not.
    run("ht16:GetStringWidth('A')");
    for (const long long high : {0LL, 65536LL})
    {
        SCOPED_TRACE(high);
        const std::string a = std::to_string(65 + high);
        const std::string b = std::to_string(66 + high);
        const std::string zero = std::to_string(48 + high);
        EXPECT_EQ(eval("ht16:IsCodepointAvailable(" + a + ")"), "true");
        EXPECT_EQ(eval("ht16:IsCodepointAvailable(" + b + ")"), "false");
        EXPECT_EQ(eval("digits:GetGlyphData(" + zero + "):GetAdvance()"), "12.0");
        EXPECT_EQ(eval("digits:GetGlyphData(" + a + ")"), "nil");
    }
    run("set:DefineImage('dot', {20, 0, 23, 3}, {x = 1.75, y = -3}) digits:DefineMapping(65536 + 46, 'dot', -1)");
    EXPECT_EQ(eval("digits:GetGlyphData(46):GetAdvance()"), "4.0") << "width plus x offset, truncated";
}

// Images and fonts cross by handle: one kept past its imageset's or manager's destroying it
// raises instead of reading freed memory (the sanitizer build shows the difference).
TEST_F(GUIFontScript, ImagesAndFontsKeptPastTheirOwnersRaiseTheInvalidHandleError)
{
    run("one = set:GetImage('one') g = GUIFontGlyph.new(2, one) zero = digits:GetGlyphData(48)"
        " font = fonts:GetFont('Digits')");
    EXPECT_EQ(eval("tostring(rawequal(one, set:GetImage('one'))) .. ' ' .. g:GetWidth()"), "true 7.0");
    run("set:UndefineImage('one')");
    const CodeCase afterImage[] = {
        {"g:GetWidth()", "access object by invalid handle. stack index 1"},
        {"g:GetImage()", "access object by invalid handle. stack index 1"},
        {"GUIFontGlyph.new(1, one)", "access object by invalid handle. stack index 2"},
        {"g:SetImage(one)", "access object by invalid handle. stack index 2"},
    };
    for (const CodeCase& each : afterImage)
    {
        SCOPED_TRACE(each.code);
        EXPECT_THAT(failure(each.code), HasSubstr(each.expected));
    }
    // A new image takes the place of the gone one.
    run("g:SetImage(set:GetImage('zero'))");
    EXPECT_EQ(eval("g:GetWidth() .. ' ' .. g:GetAdvance()"), "10.0 2.0");

    EXPECT_EQ(eval("zero:GetAdvance()"), "12.0");
    run("fonts:DestroyAllFont()");
    for (const char* code : {"font:GetName()", "digits:GetGlyphData(48)", "ht16:GetStringWidth('a')",
                             "zero:GetAdvance()"})
    {
        SCOPED_TRACE(code);
        EXPECT_THAT(failure(code), HasSubstr("access object by invalid handle. stack index 1"));
    }
}

// Windows draw with the fonts they found, and text widgets keep theirs for their lines: a script
// that destroys every font has them forget theirs, and they find them again by name once the
// script makes them anew.
TEST_F(GUIFontScript, WindowsForgetTheFontsAScriptDestroysAndFindThemAgain)
{
    registerWidgetTypes();
    std::vector<GUIWindow*> windows;
    for (const char* type : {"StaticText", "Button", "Edit", "MultilineEdit", "InputBox"})
    {
        GUIWindow* window = makeChild(root, type, 0, 0, 200, 60, type);
        window->SetText("Hello");
        windows.push_back(window);
    }
    const auto step = [&windows] {
        for (GUIWindow* window : windows)
        {
            SCOPED_TRACE(window->GetName().c_str());
            window->SetText(window->GetText() + GUIString("!"));
            if (auto* lines = dynamic_cast<GUIInputBox*>(window))
                lines->ADDText("a line");
            window->Update(16);
            window->Render();
        }
    };
    auto* label = dynamic_cast<GUIStaticText*>(windows[0]);
    ASSERT_NE(label, nullptr);
    // A text block the script made for itself keeps a font too.
    run("block = GUIRenderText.new() block:SetFont(ht16) block:SetText('Hello')");
    step();
    ASSERT_EQ(windows[0]->GetFont(), fonts->GetFont(GUIString("DEFAULT_HT16")));
    ASSERT_EQ(label->GetRenderText().GetFont(), windows[0]->GetFont());
    run("fonts:DestroyAllFont()");
    step();
    EXPECT_EQ(eval("block:GetTextExtent()"), "0.0");
    for (GUIWindow* window : windows)
        EXPECT_EQ(window->GetFont(), nullptr) << window->GetName().c_str();
    run("ht16 = fonts:CreateFreeTypeFont('DEFAULT_HT16', 16, 'DejaVuSans.ttf')");
    step();
    GUIFont* font = fonts->GetFont(GUIString("DEFAULT_HT16"));
    for (GUIWindow* window : windows)
        EXPECT_EQ(window->GetFont(), font) << window->GetName().c_str();
    EXPECT_EQ(label->GetRenderText().GetFont(), font);
}

// The pixmap font holds the imageset its glyphs draw from: a script's releases give back only the
// reference its own call was handed, so the set outlives them and the font's own release.
TEST_F(GUIFontScript, AScriptGivesBackOnlyTheImagesetReferencesItWasHanded)
{
    run("for i = 1, 10 do sets:pushbackReleaseImageset(set) end sets:handleImagesetRelease()");
    GUIImagesetManager::Instance()->updateDelayResource(std::numeric_limits<std::uint32_t>::max());
    EXPECT_TRUE(logged("Refused pushbackReleaseImageset from script"));
    EXPECT_EQ(eval("set:GetName() .. ' ' .. digits:GetGlyphData(48):GetWidth()"), "digits.imageset 10.0");
    // A set the script is handed again may be given back again, once.
    run("again = sets:createOrRetrieveImageset('digits.imageset', 0) sets:pushbackReleaseImageset(again)");
    EXPECT_EQ(LogCapture::countContaining("Refused pushbackReleaseImageset from script"), 9);
}

TEST_F(GUIFontScript, MetricsAndTypesReadAsNumbers)
{
    EXPECT_EQ(eval("ht16:GetFontType()"), "0.0");
    EXPECT_EQ(eval("digits:GetFontType()"), "1.0");
    run("ht16:SetLineExtraSpace(3.5)");
    EXPECT_EQ(eval("ht16:GetLineExtraSpace()"), "3.5");
    GUIFont* font = fonts->GetFont(GUIString("DEFAULT_HT16"));
    const GUIString text("Hello");
    EXPECT_EQ(eval("ht16:GetStringWidth('Hello')"), eval(std::to_string(font->GetStringWidth(text))));
    EXPECT_EQ(eval("ht16:GetTextExtent('Hello', 2)"), eval(std::to_string(font->GetTextExtent(text, 2.0f))));
    EXPECT_EQ(eval("digits:GetBaseline()"), "14.0");
}

TEST_F(GUIFontScript, AnUnknownFontNameGivesTheDefaultFontWithAWarning)
{
    EXPECT_EQ(eval("fonts:GetFont('Nope'):GetName()"), "DEFAULT_HT16");
    EXPECT_TRUE(logged("No Nope font has find, return default font."));
    EXPECT_EQ(eval("fonts:GetDefaultFont():GetName()"), "DEFAULT_HT16");
    EXPECT_EQ(eval("fonts:CreateFreeTypeFont('Big', 2048, 'DejaVuSans.ttf')"), "nil");
    // A script names the game's own files only.
    EXPECT_EQ(eval("fonts:CreatePixmapFont('Up', '../outside.json')"), "nil");
    EXPECT_EQ(fonts->GetFonts().count(GUIString("Up")), 0u);
    run("fonts:DestroyAllFont()");
    EXPECT_EQ(eval("fonts:GetDefaultFont()"), "nil");
    EXPECT_TRUE(logged("no default font has find"));
}

TEST_F(GUIFontScript, SplittingUsesWorkingListsAndLeavesTheScriptsTablesAlone)
{
    run("lines, heights = {'kept'}, {7} out = ht16:SplitStringToMultiLine(60, {1, 1, 1, 1}, 'one two three four',"
        " lines, heights)");
    const int count = std::stoi(eval("#out"));
    EXPECT_GT(count, 1);
    EXPECT_EQ(eval("#lines .. lines[1] .. #heights .. heights[1]"), "1kept17");
    EXPECT_EQ(eval("out[1]"), "one");
}

// A pixmap font's glyphs point into imagesets that may undefine their images, and a script may
// set one an imageset later undefines: the glyph lets go of it, and measuring and drawing the
// text go on without it (the sanitizer build shows the freed image otherwise).
TEST_F(GUIFontScript, APixmapGlyphLetsGoOfAnImageItsImagesetUndefines)
{
    run("set:DefineImage('dot', {20, 0, 23, 5}, {x = 0, y = 0})"
        " zero = digits:GetGlyphData(48) zero:SetImage(set:GetImage('dot'))");
    EXPECT_EQ(eval("digits:GetGlyphData(49):GetWidth() .. ' ' .. zero:GetWidth()"), "7.0 3.0");
    run("set:UndefineImage('one') set:UndefineImage('dot')");
    const CodeCase cases[] = {
        {"tostring(digits:GetGlyphData(49):GetImage())", "nil"},
        {"digits:GetGlyphData(49):GetWidth() .. ' ' .. digits:GetGlyphData(49):GetAdvance()", "0.0 7.0"},
        {"tostring(zero:GetImage()) .. ' ' .. zero:GetAdvance()", "nil 12.0"},
        {"tostring(zero:GetImageset())", "nil"},
        {"digits:GetTextExtent('0101', 1)", "38.0"},
        {"digits:GetStringWidth('10')", "19.0"},
    };
    for (const CodeCase& each : cases)
    {
        SCOPED_TRACE(each.code);
        EXPECT_EQ(eval(each.code), each.expected);
    }
    // A glyph defined again after the undefinition tracks its new image.
    run("set:DefineImage('one', {10, 0, 15, 16}, {x = 0, y = -14}) digits:DefineMapping(49, 'one', 6)");
    EXPECT_EQ(eval("digits:GetGlyphData(49):GetWidth()"), "5.0");
}

// An imageset crosses by handle too: one kept past the manager that destroyed it, or any value
// that names it, raises instead of reading freed memory.
TEST_F(GUIFontScript, ImagesetsKeptPastTheirManagerRaiseTheInvalidHandleError)
{
    run("one = set:GetImage('one') g = GUIFontGlyph.new(2, one) copy = GUIImage.new1(one)"
        " made = GUIImage.new(set, 'made', {0, 0, 1, 1}, {0, 0, 4, 4}, {x = 0, y = 0})"
        " loose = GUIImage.new(nil, 'loose', {0, 0, 1, 1}, {0, 0, 4, 4}, {x = 0, y = 0})");
    EXPECT_EQ(eval("tostring(rawequal(set, sets:findImageSetByName('digits.imageset')))"), "true");
    EXPECT_EQ(eval("copy:GetWidth() .. ' ' .. made:GetImageset():GetName()"), "7.0 digits.imageset");
    EXPECT_EQ(eval("tostring(rawequal(set, one:GetImageset())) .. ' ' .. tostring(rawequal(set, g:GetImageset()))"),
              "true true");
    Singleton<GUIFontManager>::destroy();
    Singleton<GUIImagesetManager>::destroy();
    const CodeCase cases[] = {
        {"set:GetName()", "access object by invalid handle. stack index 1"},
        {"set:GetImage('zero')", "access object by invalid handle. stack index 1"},
        {"one:GetImageset()", "access object by invalid handle. stack index 1"},
        {"g:GetImageset()", "access object by invalid handle. stack index 1"},
        {"GUIImage.new(set, 'x', {}, {}, {x = 0, y = 0})", "access object by invalid handle. stack index 1"},
        // The script's own copies name the gone set: refused as self, never drawn through it.
        {"copy:GetImageset()", "access object by invalid handle. stack index 1"},
        {"made:GetWidth()", "access object by invalid handle. stack index 1"},
        {"GUIImage.new1(made)", "access object by invalid handle. stack index 1"},
    };
    for (const CodeCase& each : cases)
    {
        SCOPED_TRACE(each.code);
        EXPECT_THAT(failure(each.code), HasSubstr(each.expected));
    }
    EXPECT_EQ(eval("loose:GetWidth()"), "4.0") << "a copy of no set has nothing to lose";
}

// A set's texture a script keeps is refused once its last holder lets it go, never read freed.
// A set a script gives a texture holds a reference of its own, so the texture outlives the set it
// came from; a texture waiting in the manager's pool has no holder left, and is refused before a
// set takes a reference that the pool would not see.
TEST_F(GUIFontScript, TexturesKeptPastTheirHoldersAreRefusedAndSetsHoldTheirOwnReference)
{
    ZEPH::openTextureScriptClass(lua.getState());
    tree.write("game/page.png", "bytes the host texture never decodes");
    tree.write("game/page.imageset", R"({"meta":{"image":"page.png","size":{"w":64,"h":32}},"frames":{}})");
    run("page = sets:CreateFromFile('page.imageset') t = page:GetTexture() mine = GUIImageset.new('mine', 2) "
        "mine:ReplaceTexture(t)");
    EXPECT_EQ(eval("tostring(rawequal(t, mine:GetTexture())) .. ' ' .. tostring(rawequal(t, page:GetTexture()))"),
              "true true");
    Singleton<GUIImagesetManager>::Instance()->findImageSetByName("page.imageset")->unload();
    EXPECT_EQ(eval("t:getWidth() .. ' ' .. tostring(rawequal(t, mine:GetTexture()))"), "0 true");
    run("mine = nil collectgarbage() collectgarbage()");
    EXPECT_THAT(failure("t:getWidth()"), HasSubstr("access object by invalid handle. stack index 1"));

    Texture* parked = textures.createTexture("parked.png", 6, Texture::LT_RESOURCE, false, false);
    LUA_REGISTER::ObjectConversion<Texture>::push(lua.getState(), parked);
    lua_setglobal(lua.getState(), "parked");
    textures.releaseResource(parked, true);
    run("other = GUIImageset.new('other', 2)");
    EXPECT_THAT(failure("other:loadOutSide(parked, {})"), HasSubstr("access object by invalid handle. stack index 2"));
    textures.updateDelayResource(ResourceManager::DefaultDelayMilliseconds);
    EXPECT_EQ(eval("tostring(other:GetTexture())"), "nil");
}

TEST_F(GUIFontScript, GlyphsTakeOnlyBorrowedImages)
{
    run("set:DefineImage('dot', {20, 0, 23, 5}, {x = 1.75, y = -3}) g = GUIFontGlyph.new(7.5, set:GetImage('one'))");
    EXPECT_EQ(eval("g:GetAdvance()"), "7.5");
    EXPECT_EQ(eval("g:GetWidth() .. ' ' .. g:GetHeight()"), "7.0 16.0");
    EXPECT_EQ(eval("g:GetSize().y"), "16.0");
    EXPECT_EQ(eval("g:GetImageset():GetName()"), "digits.imageset");
    run("image = g:GetImage()");
    GUIImageset* imageset = Singleton<GUIImagesetManager>::Instance()->findImageSetByName("digits.imageset");
    ASSERT_NE(imageset, nullptr);
    lua_getglobal(lua.getState(), "image");
    EXPECT_EQ(LUA_REGISTER::ObjectConversion<GUIImage>::tryRead(lua.getState(), -1), imageset->GetImage(GUIString("one")));
    lua_pop(lua.getState(), 1);
    run("g:SetAdvance(3) g:SetImage(set:GetImage('dot'))");
    EXPECT_EQ(eval("g:GetAdvance() .. ' ' .. g:GetWidth() .. ' ' .. g:GetRenderedAdvance()"), "3.0 3.0 4.75");

    // An image the script owns would go with its value while the glyph still points at it.
    lua_State* L = lua.getState();
    LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::ValProxy<GUIImage>>(L, std::in_place, nullptr, GUIString("own"),
                                                                     Rect(), Rect(0, 0, 4, 4), Vector2());
    LUA_REGISTER::ProxyImpl::attachClassTable(L, "GUIImage");
    lua_setglobal(L, "owned");
    EXPECT_THAT(failure("GUIFontGlyph.new(1, owned)"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    EXPECT_THAT(failure("g:SetImage(owned)"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
}

TEST_F(GUIFontScript, ImagesHandedOutAreCopiesTheCollectorFrees)
{
    GUIImageset* imageset = Singleton<GUIImagesetManager>::Instance()->findImageSetByName("digits.imageset");
    ASSERT_NE(imageset, nullptr);
    const std::size_t imageCount = imageset->GetImages().size();
    run("images = set:GetImages() creators = GUIWindowFactory.Instance():registry()");
    const std::size_t creatorCount = GUIWindowFactory::Instance().registry().size();
    run("set:UndefineImage('zero') set:DefineImage('two', {20, 0, 25, 5}, {x = 0, y = 0})");
    GUIWindowFactory::Instance().registerWindowType(GUIWindowType("FontScriptCopy"),
                                                    [](const GUIWindowType&, const GUIString&) { return nullptr; });
    lua_State* L = lua.getState();
    const auto* images = globalProxyObject<GUIImageset::ImageMap>(L, "images");
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->size(), imageCount);
    EXPECT_EQ(images->count(GUIString("zero")), 1u);
    EXPECT_EQ(images->count(GUIString("two")), 0u);
    const auto* creators = globalProxyObject<GUIWindowFactory::CreatorMap>(L, "creators");
    ASSERT_NE(creators, nullptr);
    EXPECT_EQ(creators->size(), creatorCount);
    // No class table: only the collector, which the sanitizer build watches free the copies.
    EXPECT_EQ(eval("rawget(getmetatable(images), '__index')"), "nil");
    EXPECT_EQ(eval("type(getmetatable(creators).__gc)"), "function");
    run("images, creators = nil, nil collectgarbage() collectgarbage()");
    GUIWindowFactory::Instance().unregisterWindowType(GUIWindowType("FontScriptCopy"));
}

TEST_F(GUIFontScript, ImagesetsAnswerFromTheManagerAndFromScripts)
{
    EXPECT_EQ(eval("set:IsImageDefined('zero') and set:GetImage('nope') == nil"), "true");
    EXPECT_EQ(eval("sets:findImageSetByName('digits.imageset'):GetName()"), "digits.imageset");
    // A script names the game's own files only.
    for (const char* call : {"CreateFromFile('/etc/digits.imageset')", "createImageset('../up.imageset', 0)",
                             "createOrRetrieveImageset('/abs.imageset', 0)"})
    {
        SCOPED_TRACE(call);
        EXPECT_EQ(eval(std::string("sets:") + call), "nil");
    }
    EXPECT_EQ(eval("sets:createOrRetrieveImageset('digits.imageset', 0):GetName()"), "digits.imageset");
    // The two names the member writes are its own: the script gets nothing.
    EXPECT_EQ(eval("select('#', sets:ParseImageString(' set:digits image:zero', 'a', 'b'))"), "0");
    run("mine = GUIImageset.new('mine', 1) mine:DefineImage('dot', {1, 2, 4, 6}, {x = 1, y = 0})");
    EXPECT_EQ(eval("mine:IsFreeTypeFontBuffer()"), "true") << "load type 1 is a manual set";
    EXPECT_EQ(eval("GUIImageset.new('plain', 2):IsFreeTypeFontBuffer()"), "false");
    EXPECT_EQ(eval("mine:IsImageDefined('dot')"), "true");
    EXPECT_EQ(eval("sets:findImageSetByName('mine')"), "nil") << "the script's own set is not the manager's";
    run("mine:UndefineAllImage()");
    EXPECT_EQ(eval("mine:IsImageDefined('dot')"), "false");
}

// Fonts and imagesets a script makes, and the images it defines into a set, are charged to its
// state: a set's images, named at the script's length, go with the set.
TEST_F(GUIFontScript, FontsImagesetsAndTheirImagesAreChargedToTheScriptsState)
{
    constexpr std::size_t NameLength = 4096;
    run("name = string.rep('n', 4096) area = {0, 0, 1, 1} offset = {x = 0, y = 0}");
    const TestSupport::ScriptChargeCase cases[] = {
        // Each font reads its mapping file.
        TestSupport::loopsOf("GUIPixmapFont", "GUIPixmapFont.new('font', 'digits.json')", sizeof(GUIPixmapFont), 1000),
        TestSupport::loopsOf("GUIImageset", "GUIImageset.new('set', 2)", sizeof(GUIImageset)),
        {"DefineImage",
         "kept = {} for i = 1, 100000 do local set = GUIImageset.new('kept', 1) set:DefineImage(name, area, offset) "
         "kept[i] = set end",
         "for i = 1, 100000 do GUIImageset.new('dropped', 1):DefineImage(name, area, offset) end",
         sizeof(GUIImageset) + GUIImage::heldBytes(GUIString(std::string(NameLength, 'n').c_str()))},
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}

// The glyphs a script maps into a pixmap font are charged to its state while the font lasts:
// fonts it keeps, each given 8192 mappings, stop at the limit; a unit mapped again holds one glyph.
TEST_F(GUIFontScript, MappingsAScriptDefinesAreChargedToItsState)
{
    const std::string mapped = "local f = GUIPixmapFont.new('font', 'digits.json') "
                               "for u = 0, 8191 do f:DefineMapping(u, 'zero', 1) end";
    const TestSupport::ScriptChargeCase cases[] = {
        {"fonts dropped", "kept = {} for i = 1, 64 do " + mapped + " kept[i] = f end",
         "for i = 1, 64 do " + mapped + " end", 8192 * sizeof(GUIFontGlyph)},
        {"a unit mapped again", "kept = {} for i = 1, 64 do " + mapped + " kept[i] = f end",
         "local f = GUIPixmapFont.new('font', 'digits.json') for i = 1, 100000 do f:DefineMapping(48, 'zero', 1) end",
         8192 * sizeof(GUIFontGlyph)},
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}

// Imagesets a script has the manager make (with a manual texture's pixels), and the images a set's
// file defines when a script reads it, are charged to its state while the set lasts: sets under
// distinct long names, manual sets and sets of a file of a thousand images stop at the limit.
TEST_F(GUIFontScript, ImagesetsAScriptHasMadeOrReadAreChargedToItsState)
{
    std::string frames;
    for (int i = 0; i < 1000; ++i)
        frames += (i == 0 ? "" : ",") + std::string(R"("frame)") + std::to_string(i) +
                  R"(":{"frame":{"x":0,"y":0,"w":1,"h":1}})";
    tree.write("game/many.imageset", R"({"meta":{"image":"digits.png","size":{"w":64,"h":32}},"frames":{)" + frames +
                                         "}}");
    // release(set): the script's reference goes back to the manager, which deletes an unused set.
    lua_pushcfunction(lua.getState(), [](lua_State* L) {
        GUIImagesetManager::Instance()->releaseResource(LUA_REGISTER::ObjectConversion<GUIImageset>::read(L, 1), false);
        return 0;
    });
    lua_setglobal(lua.getState(), "release");
    run("name = string.rep('n', 4096)");
    const TestSupport::ScriptChargeCase cases[] = {
        {"createImageset", "kept = {} for i = 1, 100000 do kept[i] = sets:createImageset(i .. name, 0) end",
         "for i = 1, 2000 do release(sets:createImageset(i .. name, 0)) end", sizeof(GUIImageset) + 4096 * 3,
         "for _, s in ipairs(kept) do release(s) end kept = nil"},
        {"CreateManual", "kept = {} for i = 1, 100000 do kept[i] = sets:CreateManual('manual' .. i, 256) end",
         "for i = 1, 2000 do release(sets:CreateManual('manual' .. i, 256)) end", 256 * 256,
         "for _, s in ipairs(kept) do release(s) end kept = nil"},
        {"a read of the file",
         "kept = {} for i = 1, 64 do local set = GUIImageset.new('many.imageset', 0) set:load() kept[i] = set end",
         "for i = 1, 64 do GUIImageset.new('many.imageset', 0):load() end", 1000 * sizeof(GUIImage)},
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}

// Fonts a script has the manager make are charged to its state until the manager destroys them,
// or drops them with their unread file: fonts under distinct names stop at the limit, a name made
// again is the font it names, or waits once.
TEST_F(GUIFontScript, FontsAScriptHasTheManagerMakeAreChargedToItsState)
{
    // dropWaiting(): the file "waiting.ttf" cannot be read, as its read would report.
    lua_pushcfunction(lua.getState(), [](lua_State*) {
        GUIFontManager::Instance()->DropPendingFonts("waiting.ttf");
        return 0;
    });
    lua_setglobal(lua.getState(), "dropWaiting");
    // The fixture's fonts are made again, as the fixture made them.
    const char* const destroyed = "kept = nil fonts:DestroyAllFont() "
                                  "ht16 = fonts:CreateFreeTypeFont('DEFAULT_HT16', 16, 'DejaVuSans.ttf') "
                                  "digits = fonts:CreatePixmapFont('Digits', 'digits.json')";
    const TestSupport::ScriptChargeCase cases[] = {
        {"CreateFreeTypeFont", "kept = {} for i = 1, 100000 do kept[i] = fonts:CreateFreeTypeFont('f' .. i, 12, "
         "'DejaVuSans.ttf') end",
         "for i = 1, 100000 do fonts:CreateFreeTypeFont('DEFAULT_HT16', 16, 'DejaVuSans.ttf') end",
         65536 * sizeof(GUIFontGlyph*), destroyed},
        {"CreatePixmapFont",
         "kept = {} for i = 1, 100000 do kept[i] = fonts:CreatePixmapFont('p' .. i, 'digits.json') end",
         "for i = 1, 100000 do fonts:CreatePixmapFont('Digits', 'digits.json') end", sizeof(GUIPixmapFont), destroyed},
        {"a FreeType font waiting for its file",
         "kept = {} for i = 1, 100000 do fonts:CreateFreeTypeFont('w' .. i, 12, 'waiting.ttf') kept[i] = i end",
         "for i = 1, 100000 do fonts:CreateFreeTypeFont('waiting', 12, 'waiting.ttf') end",
         65536 * sizeof(GUIFontGlyph*), "kept = nil dropWaiting()"},
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}

TEST_F(GUIFontScript, HyperlinksHitTestTheirWindowsAreas)
{
    run("links = GUIHyperlinkManager.Instance() links:AddHyperLink({10, 10, 30, 20}, 'item:1', box)");
    EXPECT_EQ(eval("links:OnClickHyperLink({x = 5, y = 5}, box)"), "false");
    EXPECT_EQ(eval("links:OnClickHyperLink({x = 15, y = 12}, root)"), "false");
    EXPECT_EQ(eval("links:OnClickHyperLink({x = 15, y = 12}, box)"), "true");
    EXPECT_EQ(eval("links:IsClickedLink()"), "true");
    EXPECT_EQ(eval("table.concat(links:GetClickArea(), ',')"), "10.0,10.0,30.0,20.0");
    run("links:SetClickLink(false) links:ClearAllHyperLink()");
    EXPECT_EQ(eval("links:IsClickedLink() or links:OnClickHyperLink({x = 15, y = 12}, box)"), "false");
}

// A script's loop of links in one frame is held to the frame's bound, and data past what a font
// keeps of a link is refused; the next frame takes links again, and its refusals go unlogged.
TEST_F(GUIFontScript, HyperlinksAScriptAddsAreBoundedEachFrame)
{
    const GUIHyperlinkManager& manager = *GUIHyperlinkManager::Instance();
    run("links = GUIHyperlinkManager.Instance() local long = string.rep('x', 2000)"
        " for i = 1, 10000 do links:AddHyperLink({0, 0, 1, 1}, 'item', box) links:AddHyperLink({0, 0, 1, 1}, long, box) end");
    EXPECT_EQ(manager.GetLinks().size(), GUIHyperlinkManager::MaxLinks);
    for (const ZEPH::GUIHyperlinkInfo& link : manager.GetLinks())
        ASSERT_EQ(link.linkData.length(), 4u);
    run("links:ClearAllHyperLink() links:AddHyperLink({0, 0, 1, 1}, string.rep('y', 1024), box)");
    EXPECT_EQ(manager.GetLinks().size(), 1u);
    // A script overflowing every frame is named once, not every frame.
    const std::size_t refusals = LogCapture::countContaining("GUIHyperlinkManager: a link past");
    run("links:ClearAllHyperLink() for i = 1, 5000 do links:AddHyperLink({0, 0, 1, 1}, 'item', box) end");
    EXPECT_EQ(manager.GetLinks().size(), GUIHyperlinkManager::MaxLinks);
    EXPECT_EQ(LogCapture::countContaining("GUIHyperlinkManager: a link past"), refusals);
}

TEST_F(GUIFontScript, InstanceCalledWithAColonIgnoresTheClassTable)
{
    for (const char* manager : {"GUIFontManager", "GUIImagesetManager", "GUIHyperlinkManager", "GUIWindowFactory"})
    {
        SCOPED_TRACE(manager);
        const std::string name(manager);
        EXPECT_EQ(eval("type(" + name + ":Instance())"), "userdata");
        EXPECT_EQ(eval("getmetatable(" + name + ":Instance()) == getmetatable(" + name + ".Instance())"), "true");
    }
    EXPECT_EQ(eval("GUIFontManager:Instance():GetDefaultFont():GetName()"), "DEFAULT_HT16");
    Singleton<GUIHyperlinkManager>::destroy();
    EXPECT_EQ(eval("GUIHyperlinkManager.Instance()"), "nil");
    Singleton<GUIHyperlinkManager>::create();
}
}
