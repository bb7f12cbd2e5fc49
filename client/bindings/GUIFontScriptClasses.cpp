#include "client/bindings/GUIFontScriptClasses.h"

#include "client/bindings/GUIServiceScriptClasses.h"
#include "client/bindings/GUIWindowScriptClass.h"
#include "client/bindings/TruncatedNumber.h"

#include "engine/gui/GUIStringScript.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontGlyph.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guifont/GUIPixmapFont.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/resource/ResourcePath.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/ValProxy.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "engine/texture/Texture.h"

#include <lua.hpp>

#include <cstdint>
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

// Pushes a value the script owns, with the class table of T.
template <typename T, typename... Args>
int pushScriptOwned(lua_State* L, Args&&... args)
{
    LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::ValProxy<T>>(L, std::in_place, std::forward<Args>(args)...);
    LUA_REGISTER::ProxyImpl::attachClassTable(L, LUA_REGISTER::ClassInfo::of<T>().className());
    return 1;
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
    return pushScriptOwned<GUIPixmapFont>(L, name, isGameFile(file, "GUIPixmapFont:new") ? file : GUIString());
}

void defineMapping(GUIPixmapFont* font, std::uint16_t unit, GUIString imageName, float advance)
{
    font->DefineMapping(unit, imageName, advance);
}

GUIFontGlyph* pixmapGlyphData(GUIPixmapFont* font, std::uint16_t unit) { return font->GetGlyphData(unit); }

// (advance, image): the image must be one the script borrows, never one it owns.
int newFontGlyph(lua_State* L)
{
    const float advance = LuaValue<float>::read(L, 1);
    GUIImage* image = LUA_REGISTER::ObjectConversion<GUIImage>::read(L, 2);
    return pushScriptOwned<GUIFontGlyph>(L, image, advance, false);
}

GUIImageset* glyphImageset(GUIFontGlyph* glyph)
{
    return glyph->m_pImage != nullptr ? glyph->m_pImage->GetImageset() : nullptr;
}
void setGlyphAdvance(GUIFontGlyph* glyph, float advance) { glyph->m_fAdvance = advance; }
void setGlyphImage(GUIFontGlyph* glyph, GUIImage* image) { glyph->m_pImage = image; }

GUIFont* createFreeTypeFont(GUIFontManager* fonts, GUIString name, float size, GUIString file)
{
    return isGameFile(file, "GUIFontManager:CreateFreeTypeFont") ? fonts->CreateFreeTypeFont(name, size, file)
                                                                    : nullptr;
}

GUIFont* createPixmapFont(GUIFontManager* fonts, GUIString name, GUIString file)
{
    return isGameFile(file, "GUIFontManager:CreatePixmapFont") ? fonts->CreatePixmapFont(name, file) : nullptr;
}

// A load type of 1 is a manual set, as the imageset's constructor reads it.
bool isManualLoadType(TruncatedNumber loadType) { return static_cast<std::int32_t>(loadType) == 1; }

// (name, loadType): the set belongs to the script value, not to the manager.
int newImageset(lua_State* L)
{
    const ZEPH::String name = LuaValue<ZEPH::String>::read(L, 1);
    const bool manual = isManualLoadType(LuaValue<TruncatedNumber>::read(L, 2));
    return pushScriptOwned<GUIImageset>(L, name, manual);
}

// (self, name, {left, top, right, bottom}, offset)
int defineImagesetImage(lua_State* L)
{
    GUIImageset* imageset = LUA_REGISTER::readSelf<GUIImageset>(L);
    const GUIString name = LuaValue<GUIString>::read(L, 2);
    const ZEPH::Rect area = readRectArray(L, 3);
    const ZEPH::Vector2 offset = LuaValue<ZEPH::Vector2>::read(L, 4);
    LuaValue<GUIImage*>::push(L, imageset->DefineImage(name, area, offset));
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
        .function("DefineMapping", &FunctionCall<&defineMapping>::call)
        .constructor(&newPixmapFont)
        .function("GetGlyphData", &FunctionCall<&pixmapGlyphData>::call);
}

void openGUIFontGlyphScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIFontGlyph>("GUIFontGlyph", L)
        .constructor(&newFontGlyph)
        .method("GetAdvance", &GUIFontGlyph::GetAdvance)
        .method("GetHeight", &GUIFontGlyph::GetHeight)
        .method("GetImage", &GUIFontGlyph::GetImage)
        .function("GetImageset", &FunctionCall<&glyphImageset>::call)
        .method("GetRenderedAdvance", &GUIFontGlyph::GetRenderedAdvance)
        .method("GetSize", &GUIFontGlyph::GetSize)
        .method("GetWidth", &GUIFontGlyph::GetWidth)
        .function("SetAdvance", &FunctionCall<&setGlyphAdvance>::call)
        .function("SetImage", &FunctionCall<&setGlyphImage>::call);
    linkObjectAllocParent(L, "GUIFontGlyph");
}

void openGUIFontManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIFontManager>("GUIFontManager", L)
        .function("CreateFreeTypeFont", &FunctionCall<&createFreeTypeFont>::call)
        .function("CreatePixmapFont", &FunctionCall<&createPixmapFont>::call)
        .method("DestroyAllFont", &GUIFontManager::DestroyAllFont)
        .method("GetDefaultFont", &GUIFontManager::GetDefaultFont)
        .method("GetFont", &GUIFontManager::GetFont)
        .staticFunction<&GUIFontManager::Instance>("Instance");
}

void openGUIImagesetManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIImagesetManager>("GUIImagesetManager", L)
        .parent<ZEPH::ResourceManager>("ResourceManager")
        .function("CreateFromFile", &FunctionCall<&createImagesetFromFile>::call)
        .method("CreateManual", &GUIImagesetManager::CreateManual)
        .staticFunction<&GUIImagesetManager::Instance>("Instance")
        .function("ParseImageString", &FunctionCall<&parseImageString>::call)
        .function("createImageset", &FunctionCall<&createImageset>::call)
        .function("createOrRetrieveImageset", &FunctionCall<&createOrRetrieveImageset>::call)
        .function("findImageSet", &FunctionCall<&findImagesetOfTexture>::call)
        .method("findImageSetByName", &GUIImagesetManager::findImageSetByName)
        .method("handleImagesetRelease", &GUIImagesetManager::handleImagesetRelease)
        .method("pushbackReleaseImageset", &GUIImagesetManager::pushbackReleaseImageset)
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
        .method("ReplaceTexture", &GUIImageset::ReplaceTexture)
        .method("SetFontBuffer", &GUIImageset::SetFontBuffer)
        .method("UndefineAllImage", &GUIImageset::UndefineAllImage)
        .method("UndefineImage", &GUIImageset::UndefineImage)
        .method("isPreparing", &GUIImageset::isPreparing)
        .function("loadOutSide", &loadImagesetOutSide)
        .method("setPreparing", &GUIImageset::setPreparing);
}
}
