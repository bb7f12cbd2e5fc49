#include "client/bindings/GUIFontScriptClasses.h"

#include "client/bindings/GUIServiceScriptClasses.h"
#include "client/bindings/GUIWindowScriptClass.h"
#include "client/bindings/TruncatedNumber.h"

#include "engine/gui/GUIStringScript.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontGlyph.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIFreeTypeFont.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guifont/GUIPixmapFont.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/ScriptHandled.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "engine/texture/Texture.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace GameClient
{
namespace
{
using LUA_REGISTER::LuaValue;
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUIFont;
using ZEPH::GUIFontGlyph;
using ZEPH::GUIFontManager;
using ZEPH::GUIHyperlinkManager;
using ZEPH::GUIImage;
using ZEPH::GUIImageset;
using ZEPH::GUIImagesetManager;
using ZEPH::GUIPixmapFont;
using ZEPH::GUIString;

// A file a script names is one of the game's own; anything else is refused with a log line and
// the call goes on without it.
bool isGameFile(const ZEPH::String& name, const char* source)
{
    return ZEPH::ResourcePath::isContainedName(name, source);
}

bool isGameFile(const GUIString& name, const char* source)
{
    GUIString copy(name);
    return isGameFile(ZEPH::String(copy.c_str()), source);
}

// Codes scripts read back as numbers, not integers.
float fontTypeNumber(GUIFont* font) { return static_cast<float>(font->GetFontType()); }
bool isCodepointAvailable(GUIFont* font, std::uint16_t unit) { return font->IsCodepointAvailable(unit); }

// (self, width, colour, text, {line, ...}, {height, ...}) -> {line, ...}: the two lists are the
// member's working lists, built from the tables and dropped afterwards.
int splitStringToMultiLine(lua_State* L)
{
    GUIFont* font = LUA_REGISTER::readSelf<GUIFont>(L);
    const float width = LuaValue<float>::read(L, 2);
    const ZEPH::Color colour = LuaValue<ZEPH::Color>::read(L, 3);
    const GUIString text = LuaValue<GUIString>::read(L, 4);
    const std::vector<GUIString> givenLines = LuaValue<std::vector<GUIString>>::read(L, 5);
    const std::vector<float> givenHeights = LuaValue<std::vector<float>>::read(L, 6);
    GUIFont::LineList lines(givenLines.begin(), givenLines.end());
    GUIFont::HeightList heights(givenHeights.begin(), givenHeights.end());
    const GUIFont::LineList& result = font->SplitStringToMultiLine(width, colour, text, lines, heights);
    lua_createtable(L, static_cast<int>(result.size()), 0);
    for (std::size_t i = 0; i < result.size(); ++i)
    {
        LuaValue<GUIString>::push(L, result[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

// (name, mappingFile)
int newPixmapFont(lua_State* L)
{
    const GUIString name = LuaValue<GUIString>::read(L, 1);
    const GUIString file = LuaValue<GUIString>::read(L, 2);
    // A refused file maps nothing, as an unreadable one does.
    const GUIString mapping = isGameFile(file, "GUIPixmapFont:new") ? file : GUIString();
    return LUA_REGISTER::pushChargedNew<GUIPixmapFont>(L, name, mapping);
}

// (self, unit, imageName, advance): the font's mapping is charged to the script's state while the
// font lasts; past the limit the call is refused (the table holds at most one glyph a code unit).
int defineMapping(lua_State* L)
{
    GUIPixmapFont* font = LUA_REGISTER::readSelf<GUIPixmapFont>(L);
    const std::uint16_t unit = LuaValue<std::uint16_t>::read(L, 2);
    const GUIString imageName = LuaValue<GUIString>::read(L, 3);
    const float advance = LuaValue<float>::read(L, 4);
    font->DefineMapping(unit, imageName, advance);
    if (!font->ScriptMappingCharge().resize(L, font->MappingBytes(), LUA_REGISTER::NativeCharge::EndedBy::Owner))
        LUA_REGISTER::NativeCharge::raiseNotEnoughMemory(L);
    return 0;
}

// A glyph as scripts hold it, never by its address: a copy of the script's own (made by "new")
// that keeps its image by handle, or a font's glyph found again through the font's handle and
// its code unit at every use. A stale image or font raises the invalid-handle error.
class ScriptGlyphProxy final : public LUA_REGISTER::ProxyImpl
{
public:
    ScriptGlyphProxy(GUIImage* image, float advance)
        : ProxyImpl(&m_glyph, false), m_glyph(nullptr, advance, false), m_nImageHandle(handleOf(image))
    {
    }
    ScriptGlyphProxy(GUIFont* font, std::uint16_t unit)
        : ProxyImpl(&m_glyph, false), m_glyph(nullptr, 0.0f, false), m_nFontHandle(font->ScriptHandle()), m_nUnit(unit)
    {
    }
    bool ownsObject() const override { return !isFontsGlyph(); }

    // The proxy at stack index 1 and its glyph.
    static ScriptGlyphProxy* readSelf(lua_State* L)
    {
        auto* proxy = dynamic_cast<ScriptGlyphProxy*>(LUA_REGISTER::ProxyImpl::check(L, 1));
        if (proxy == nullptr)
            LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, 1);
        return proxy;
    }

    GUIFontGlyph* glyph(lua_State* L)
    {
        if (isFontsGlyph())
        {
            GUIFont* font = GUIFont::ResolveScriptHandle(m_nFontHandle);
            GUIFontGlyph* glyph = font != nullptr ? font->GetGlyphData(m_nUnit) : nullptr;
            if (glyph == nullptr)
                raiseInvalidHandle(L);
            return glyph;
        }
        m_glyph.m_pImage = nullptr;
        if (m_nImageHandle != LUA_REGISTER::ScriptHandleTable::InvalidHandle)
        {
            m_glyph.m_pImage = GUIImage::ResolveScriptHandle(m_nImageHandle);
            if (m_glyph.m_pImage == nullptr)
                raiseInvalidHandle(L);
        }
        return &m_glyph;
    }

    // A font's glyph tracks the image, dropping it once undefined; a script's copy keeps its
    // handle.
    void setImage(lua_State* L, GUIImage* image)
    {
        if (isFontsGlyph())
            glyph(L)->SetTrackedImage(image);
        else
            m_nImageHandle = handleOf(image);
    }

private:
    // Never the glyph's pointer: a glyph is found again through its handles at every use.
    DeclaredPointer declared() const override { return declaredAs<GUIFontGlyph>(nullptr); }
    static std::uint32_t handleOf(GUIImage* image)
    {
        return image != nullptr ? image->ScriptHandle() : LUA_REGISTER::ScriptHandleTable::InvalidHandle;
    }
    bool isFontsGlyph() const { return m_nFontHandle != LUA_REGISTER::ScriptHandleTable::InvalidHandle; }
    [[noreturn]] static void raiseInvalidHandle(lua_State* L)
    {
        luaL_error(L, "access object by invalid handle. stack index %d", 1);
        __builtin_unreachable();
    }

    GUIFontGlyph m_glyph;
    std::uint32_t m_nImageHandle = LUA_REGISTER::ScriptHandleTable::InvalidHandle;
    std::uint32_t m_nFontHandle = LUA_REGISTER::ScriptHandleTable::InvalidHandle;
    std::uint16_t m_nUnit = 0;
};

template <typename... Args>
int pushScriptGlyph(lua_State* L, Args... args)
{
    LUA_REGISTER::ProxyImpl::create<ScriptGlyphProxy>(L, args...);
    LUA_REGISTER::ProxyImpl::attachClassTable(L, LUA_REGISTER::ClassInfo::of<GUIFontGlyph>().className());
    return 1;
}

// (self, unit): nil when the font has no glyph for the unit.
int pixmapGlyphData(lua_State* L)
{
    GUIPixmapFont* font = LUA_REGISTER::readSelf<GUIPixmapFont>(L);
    const std::uint16_t unit = LuaValue<std::uint16_t>::read(L, 2);
    if (font->GetGlyphData(unit) == nullptr)
    {
        lua_pushnil(L);
        return 1;
    }
    return pushScriptGlyph(L, static_cast<GUIFont*>(font), unit);
}

// (advance, image): the image must be one the script borrows, never one it owns.
int newFontGlyph(lua_State* L)
{
    const float advance = LuaValue<float>::read(L, 1);
    return pushScriptGlyph(L, LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 2), advance);
}

GUIImageset* glyphImageset(const GUIFontGlyph* glyph)
{
    return glyph->m_pImage != nullptr ? glyph->m_pImage->GetImageset() : nullptr;
}

// A reading member of the glyph, on the glyph its proxy finds.
template <auto Member>
int glyphMember(lua_State* L)
{
    const GUIFontGlyph* glyph = ScriptGlyphProxy::readSelf(L)->glyph(L);
    using Result = std::invoke_result_t<decltype(Member), const GUIFontGlyph*>;
    LuaValue<std::remove_cvref_t<Result>>::push(L, std::invoke(Member, glyph));
    return 1;
}

int setGlyphAdvance(lua_State* L)
{
    GUIFontGlyph* glyph = ScriptGlyphProxy::readSelf(L)->glyph(L);
    glyph->m_fAdvance = LuaValue<float>::read(L, 2);
    return 0;
}

// (self, image): nil clears it.
int setGlyphImage(lua_State* L)
{
    ScriptGlyphProxy* proxy = ScriptGlyphProxy::readSelf(L);
    proxy->setImage(L, lua_isnil(L, 2) ? nullptr : LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 2));
    return 0;
}

// A font a script has the manager make is charged to its state at what the font's kind holds from
// the start (a FreeType font's table of a glyph slot for each 16-bit code unit) until the manager
// destroys it: make takes the charge, taken before the font is made. A name the manager holds, or
// one waiting for its file, gives what it gives without a charge.
template <typename Font, typename Make>
GUIFont* madeForScript(lua_State* L, const GUIFontManager& fonts, const GUIString& name, Make make)
{
    if (fonts.GetFonts().count(name) != 0 || fonts.isPending(name))
        return make(LUA_REGISTER::NativeCharge());
    constexpr std::size_t TableBytes =
        std::is_same_v<Font, ZEPH::GUIFreeTypeFont> ? 65536 * sizeof(GUIFontGlyph*) : 0;
    const std::size_t bytes = sizeof(Font) + TableBytes + name.length() * sizeof(GUIString::value_type);
    return make(LUA_REGISTER::NativeCharge::take(L, bytes, LUA_REGISTER::NativeCharge::EndedBy::Owner));
}

// (self, name, size, file)
int createFreeTypeFont(lua_State* L)
{
    GUIFontManager* fonts = LUA_REGISTER::readSelf<GUIFontManager>(L);
    const GUIString name = LuaValue<GUIString>::read(L, 2);
    const float size = LuaValue<float>::read(L, 3);
    const GUIString file = LuaValue<GUIString>::read(L, 4);
    // A font waiting for its file takes the charge with it.
    const auto make = [&](LUA_REGISTER::NativeCharge charge) {
        return fonts->CreateFreeTypeFont(name, size, file, std::move(charge));
    };
    GUIFont* font = isGameFile(file, "GUIFontManager:CreateFreeTypeFont")
                        ? madeForScript<ZEPH::GUIFreeTypeFont>(L, *fonts, name, make)
                        : nullptr;
    LUA_REGISTER::ObjectConversion<GUIFont>::push(L, font);
    return 1;
}

// (self, name, file)
int createPixmapFont(lua_State* L)
{
    GUIFontManager* fonts = LUA_REGISTER::readSelf<GUIFontManager>(L);
    const GUIString name = LuaValue<GUIString>::read(L, 2);
    const GUIString file = LuaValue<GUIString>::read(L, 3);
    const auto make = [&](LUA_REGISTER::NativeCharge charge) {
        GUIFont* font = fonts->CreatePixmapFont(name, file);
        if (charge.bytes() != 0)
            font->ScriptMadeCharge() = std::move(charge);
        return font;
    };
    GUIFont* font = isGameFile(file, "GUIFontManager:CreatePixmapFont")
                        ? madeForScript<GUIPixmapFont>(L, *fonts, name, make)
                        : nullptr;
    LUA_REGISTER::ObjectConversion<GUIFont>::push(L, font);
    return 1;
}

// A load type of 1 is a manual set, as the imageset's constructor reads it.
bool isManualLoadType(TruncatedNumber loadType) { return static_cast<std::int32_t>(loadType) == 1; }

// (name, loadType): the set belongs to the script value, not to the manager.
int newImageset(lua_State* L)
{
    const ZEPH::String name = LuaValue<ZEPH::String>::read(L, 1);
    const bool manual = isManualLoadType(LuaValue<TruncatedNumber>::read(L, 2));
    return LUA_REGISTER::pushChargedNew<GUIImageset>(L, name, manual);
}

// (self, name, {left, top, right, bottom}, offset): a new image is charged to the script's state
// until its set undefines it, in a set the script made or the program's.
int defineImagesetImage(lua_State* L)
{
    GUIImageset* imageset = LUA_REGISTER::readSelf<GUIImageset>(L);
    const GUIString name = LuaValue<GUIString>::read(L, 2);
    const ZEPH::Rect area = readRectArray(L, 3);
    const ZEPH::Vector2 offset = LuaValue<ZEPH::Vector2>::read(L, 4);
    const bool isNew = !imageset->IsImageDefined(name);
    LUA_REGISTER::NativeCharge charge = LUA_REGISTER::NativeCharge::take(
        L, isNew ? GUIImage::heldBytes(name) : 0, LUA_REGISTER::NativeCharge::EndedBy::Owner);
    GUIImage* image = imageset->DefineImage(name, area, offset);
    if (isNew)
        image->holdScriptCharge(std::move(charge));
    LuaValue<GUIImage*>::push(L, image);
    return 1;
}

// (self, texture, {unit, ...}): each element a proxy of an image-set unit, copied.
int loadImagesetOutSide(lua_State* L)
{
    GUIImageset* imageset = LUA_REGISTER::readSelf<GUIImageset>(L);
    ZEPH::Texture* texture = LUA_REGISTER::ObjectConversion<ZEPH::Texture>::read(L, 2);
    std::vector<GUIImageset::ImageSetUnit> units;
    const lua_Integer count = luaL_len(L, 3);
    for (lua_Integer i = 1; i <= count; ++i)
    {
        lua_geti(L, 3, i);
        const void* unit = LUA_REGISTER::ProxyImpl::check(L, -1)->castTo(
            LUA_REGISTER::ClassInfo::of<GUIImageset::ImageSetUnit>());
        if (unit == nullptr)
            LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, lua_gettop(L));
        units.push_back(*static_cast<const GUIImageset::ImageSetUnit*>(unit));
        lua_pop(L, 1);
    }
    lua_pushboolean(L, imageset->loadOutSide(texture, units));
    return 1;
}

// The set charged to the script's state at its size and what it holds, while it lasts; false past
// the limit.
bool chargeImageset(lua_State* L, GUIImageset& imageset)
{
    return imageset.ScriptCharge().resize(L, sizeof(GUIImageset) + imageset.HeldBytes(),
                                          LUA_REGISTER::NativeCharge::EndedBy::Owner);
}

// A set the call gave the script (one of the manager's, with a reference of the script's); past
// the limit the reference goes back to the manager.
template <lua_CFunction Call>
int chargingImagesetGiven(lua_State* L)
{
    const int results = Call(L);
    GUIImageset* imageset = LUA_REGISTER::ObjectConversion<GUIImageset>::tryRead(L, -1);
    GUIImagesetManager* manager = GUIImagesetManager::Instance();
    if (imageset == nullptr || manager == nullptr)
        return results;
    if (!chargeImageset(L, *imageset))
    {
        manager->pushbackReleaseImageset(imageset);
        LUA_REGISTER::NativeCharge::raiseNotEnoughMemory(L);
    }
    manager->handToScript(imageset);
    return results;
}

// A script gives back only a reference it was handed, as releaseResource does: the fonts and
// windows that draw with the set keep theirs.
void pushbackReleaseOfScript(GUIImagesetManager* manager, GUIImageset* imageset)
{
    if (manager->takeBackFromScript(imageset, "pushbackReleaseImageset"))
        manager->pushbackReleaseImageset(imageset);
}

// (self, name, side): the set's manual texture is charged before it is made.
int createManualImageset(lua_State* L)
{
    GUIImagesetManager* manager = LUA_REGISTER::readSelf<GUIImagesetManager>(L);
    const ZEPH::String name = LuaValue<ZEPH::String>::read(L, 2);
    const std::uint32_t side = LuaValue<std::uint32_t>::read(L, 3);
    const std::size_t pixels = side <= GUIImagesetManager::MaxManualSize ? std::size_t(side) * side : 0;
    // Past the limit the call is refused before the texture is made; the set's own charge follows.
    LUA_REGISTER::NativeCharge::take(L, pixels, LUA_REGISTER::NativeCharge::EndedBy::Owner).release();
    LUA_REGISTER::ObjectConversion<GUIImageset>::push(L, manager->CreateManual(name, side));
    return 1;
}

// (self): a read of the set's file defines the file's images, charged with the set.
template <bool (ZEPH::Resource::*Read)()>
int readImagesetFile(lua_State* L)
{
    GUIImageset* imageset = LUA_REGISTER::readSelf<GUIImageset>(L);
    const bool read = (imageset->*Read)();
    if (!chargeImageset(L, *imageset))
        LUA_REGISTER::NativeCharge::raiseNotEnoughMemory(L);
    lua_pushboolean(L, read);
    return 1;
}

GUIImageset* createImagesetFromFile(GUIImagesetManager* manager, ZEPH::String file)
{
    return isGameFile(file, "GUIImagesetManager:CreateFromFile") ? manager->CreateFromFile(file) : nullptr;
}

// The two names the member writes are temporaries: the script gets nothing.
void parseImageString(GUIImagesetManager*, GUIString text, GUIString imagesetName, GUIString imageName)
{
    GUIImagesetManager::ParseImageString(text, imagesetName, imageName);
}

// The name is the file a later load reads.
GUIImageset* createImageset(GUIImagesetManager* manager, ZEPH::String name, TruncatedNumber loadType)
{
    return isGameFile(name, "GUIImagesetManager:createImageset")
               ? manager->createImageset(name, isManualLoadType(loadType))
               : nullptr;
}

GUIImageset* createOrRetrieveImageset(GUIImagesetManager* manager, ZEPH::String name, TruncatedNumber loadType)
{
    return isGameFile(name, "GUIImagesetManager:createOrRetrieveImageset")
               ? manager->createOrRetrieveImageset(name, isManualLoadType(loadType))
               : nullptr;
}

GUIImageset* findImagesetOfTexture(GUIImagesetManager* manager, ZEPH::Texture* texture) { return manager->findImageSet(texture); }

// (self, {left, top, right, bottom}, text, window)
int addHyperLink(lua_State* L)
{
    GUIHyperlinkManager* links = LUA_REGISTER::readSelf<GUIHyperlinkManager>(L);
    const ZEPH::Rect area = readRectArray(L, 2);
    const GUIString text = LuaValue<GUIString>::read(L, 3);
    links->AddHyperLink(area, text, LUA_REGISTER::ObjectConversion<ZEPH::GUIWindow>::read(L, 4));
    return 0;
}

// The windows, and the text queued for this frame, hold the fonts they draw with: they let go of
// them as the fonts go, and find theirs again by name once the script makes them anew.
void destroyAllFonts(GUIFontManager* fonts)
{
    fonts->DestroyAllFont();
    ZEPH::GUIRenderText::ForgetFonts();
    if (ZEPH::GUIWindowManager* windows = ZEPH::GUIWindowManager::Instance())
        windows->ForgetFonts();
}

int getClickArea(lua_State* L)
{
    const ZEPH::Rect& area = LUA_REGISTER::readSelf<GUIHyperlinkManager>(L)->GetClickArea();
    LUA_REGISTER::pushFloat4Array(L, area.left, area.top, area.right, area.bottom);
    return 1;
}

// (self, point, window)
int onClickHyperLink(lua_State* L)
{
    GUIHyperlinkManager* links = LUA_REGISTER::readSelf<GUIHyperlinkManager>(L);
    const ZEPH::Vector2 point = LuaValue<ZEPH::Vector2>::read(L, 2);
    ZEPH::GUIWindow* window = LUA_REGISTER::ObjectConversion<ZEPH::GUIWindow>::read(L, 3);
    lua_pushboolean(L, links->OnClickHyperLink(point.x, point.y, window));
    return 1;
}
}

void openGUIFontScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIFont>("GUIFont", L)
        .method("GetBaseline", &GUIFont::GetBaseline)
        .method("GetFontHeight", &GUIFont::GetFontHeight)
        .function("GetFontType", &FunctionCall<&fontTypeNumber>::call)
        .method("GetLineExtraSpace", &GUIFont::GetLineExtraSpace)
        .method("GetLineSpacing", &GUIFont::GetLineSpacing)
        .method("GetName", &GUIFont::GetName)
        .method("GetTextExtent", &GUIFont::GetTextExtent)
        .method("GetStringWidth", &GUIFont::GetStringWidth)
        .method("GetTextHigh", &GUIFont::GetTextHigh)
        .function("IsCodepointAvailable", &FunctionCall<&isCodepointAvailable>::call)
        .method("SetLineExtraSpace", &GUIFont::SetLineExtraSpace)
        .function("SplitStringToMultiLine", &splitStringToMultiLine);
    linkObjectAllocParent(L, "GUIFont");
}

void openGUIPixmapFontScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIPixmapFont>("GUIPixmapFont", L)
        .parent<GUIFont>("GUIFont")
        .function("DefineMapping", &defineMapping)
        .constructor(&newPixmapFont)
        .function("GetGlyphData", &pixmapGlyphData);
}

void openGUIFontGlyphScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIFontGlyph>("GUIFontGlyph", L)
        .constructor(&newFontGlyph)
        .function("GetAdvance", &glyphMember<&GUIFontGlyph::GetAdvance>)
        .function("GetHeight", &glyphMember<&GUIFontGlyph::GetHeight>)
        .function("GetImage", &glyphMember<&GUIFontGlyph::GetImage>)
        .function("GetImageset", &glyphMember<&glyphImageset>)
        .function("GetRenderedAdvance", &glyphMember<&GUIFontGlyph::GetRenderedAdvance>)
        .function("GetSize", &glyphMember<&GUIFontGlyph::GetSize>)
        .function("GetWidth", &glyphMember<&GUIFontGlyph::GetWidth>)
        .function("SetAdvance", &setGlyphAdvance)
        .function("SetImage", &setGlyphImage);
    linkObjectAllocParent(L, "GUIFontGlyph");
}

void openGUIFontManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIFontManager>("GUIFontManager", L)
        .function("CreateFreeTypeFont", &createFreeTypeFont)
        .function("CreatePixmapFont", &createPixmapFont)
        .function("DestroyAllFont", &FunctionCall<&destroyAllFonts>::call)
        .method("GetDefaultFont", &GUIFontManager::GetDefaultFont)
        .method("GetFont", &GUIFontManager::GetFont)
        .staticFunction<&GUIFontManager::Instance>("Instance");
}

void openGUIImagesetManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIImagesetManager>("GUIImagesetManager", L)
        .parent<ZEPH::ResourceManager>("ResourceManager")
        .function("CreateFromFile", &chargingImagesetGiven<&FunctionCall<&createImagesetFromFile>::call>)
        .function("CreateManual", &chargingImagesetGiven<&createManualImageset>)
        .staticFunction<&GUIImagesetManager::Instance>("Instance")
        .function("ParseImageString", &FunctionCall<&parseImageString>::call)
        .function("createImageset", &chargingImagesetGiven<&FunctionCall<&createImageset>::call>)
        .function("createOrRetrieveImageset",
                  &chargingImagesetGiven<&FunctionCall<&createOrRetrieveImageset>::call>)
        .function("findImageSet", &FunctionCall<&findImagesetOfTexture>::call)
        .method("findImageSetByName", &GUIImagesetManager::findImageSetByName)
        .method("handleImagesetRelease", &GUIImagesetManager::handleImagesetRelease)
        .function("pushbackReleaseImageset", &FunctionCall<&pushbackReleaseOfScript>::call)
        .method("registerGUIImageset", &GUIImagesetManager::registerGUIImageset);
}

void openGUIHyperlinkManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIHyperlinkManager>("GUIHyperlinkManager", L)
        .function("AddHyperLink", &addHyperLink)
        .method("ClearAllHyperLink", &GUIHyperlinkManager::ClearAllHyperLink)
        .function("GetClickArea", &getClickArea)
        .staticFunction<&GUIHyperlinkManager::Instance>("Instance")
        .method("IsClickedLink", &GUIHyperlinkManager::IsClickedLink)
        .function("OnClickHyperLink", &onClickHyperLink)
        .method("SetClickLink", &GUIHyperlinkManager::SetClickLink);
}

void openGUIImagesetScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIImageset>("GUIImageset", L)
        .parent<ZEPH::Resource>("Resource")
        .function("DefineImage", &defineImagesetImage)
        .constructor(&newImageset)
        .method("GetImage", &GUIImageset::GetImage)
        .method("GetImages", &GUIImageset::GetImages)
        .method("GetName", &GUIImageset::GetName)
        .method("GetTexture", &GUIImageset::GetTexture)
        .method("IsFreeTypeFontBuffer", &GUIImageset::IsFreeTypeFontBuffer)
        .method("IsImageDefined", &GUIImageset::IsImageDefined)
        // With a reference of the set's: the script may release its texture next.
        .method("ReplaceTexture", &GUIImageset::TakeTexture)
        .method("SetFontBuffer", &GUIImageset::SetFontBuffer)
        .method("UndefineAllImage", &GUIImageset::UndefineAllImage)
        .method("UndefineImage", &GUIImageset::UndefineImage)
        .method("isPreparing", &GUIImageset::isPreparing)
        .function("load", &readImagesetFile<&ZEPH::Resource::load>)
        .function("loadOutSide", &loadImagesetOutSide)
        .function("prepare", &readImagesetFile<&ZEPH::Resource::prepare>)
        .method("setPreparing", &GUIImageset::setPreparing);
}
}
