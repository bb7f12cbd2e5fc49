#pragma once

#include "client/bindings/CEGUIScriptEnumRanges.h"
#include "engine/script/CallArgument.h"
#include "engine/script/GUIGeometryTables.h"
#include "engine/script/LuaValue.h"

#include <CEGUI/ColourRect.h>
#include <CEGUI/Rect.h>
#include <CEGUI/Size.h>
#include <CEGUI/String.h>
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>
#include <lua.hpp>

#include <cstddef>
#include <memory>
#include <utility>

namespace LUA_REGISTER
{
// The GUI library's values as plain script values, in the forms of the engine GUI's geometry
// (GUIGeometryTables.h).

// GUI text: every byte of the Lua string with its exact length, zero bytes kept, decoded by the
// library's UTF-8 rules (malformed bytes raise nothing); a number gives its Lua text, a value
// without text the empty string. Pushed as the library's UTF-8, up to the first zero.
template <>
struct LuaValue<CEGUI::String>
{
    static CEGUI::String read(lua_State* L, int idx)
    {
        CEGUI::String text;
        readInto(L, idx, text);
        return text;
    }
    // The same text written over `text`, whose capacity is reused.
    static void readInto(lua_State* L, int idx, CEGUI::String& text);
    static void push(lua_State* L, const CEGUI::String& value) { lua_pushstring(L, value.c_str()); }
};

// A string kept for a text argument while the call runs, taken from a few that each thread keeps
// from call to call, so that a text past the library string's inline buffer (31 code points)
// reuses an earlier one's capacity instead of allocating; a call made while every one is held (a
// handler run from inside a call) gets a string of its own.
class CEGUIScratchText
{
public:
    CEGUIScratchText();
    CEGUIScratchText(const CEGUIScratchText&) = delete;
    CEGUIScratchText& operator=(const CEGUIScratchText&) = delete;
    // Inline: every text argument ends here, and a kept string is given back by its flag alone.
    ~CEGUIScratchText()
    {
        if (m_pHeld == nullptr)
            return;
        if (m_pText->capacity() > KeptCapacity)
            CEGUI::String().swap(*m_pText);
        *m_pHeld = false;
    }
    CEGUI::String& text() { return *m_pText; }

private:
    // A kept string that grew past this many code points goes back to the inline buffer on
    // release, so that one long text does not stay held by the thread.
    static constexpr std::size_t KeptCapacity = 1024;

    CEGUI::String* m_pText;
    // The kept string's slot flag, so that the release finds it without the thread's pool.
    bool* m_pHeld;
    std::unique_ptr<CEGUI::String> m_pOwn;
};

// A text parameter by const reference decodes into a kept string.
template <>
class CallArgument<const CEGUI::String&>
{
public:
    CallArgument(lua_State* L, int idx) { LuaValue<CEGUI::String>::readInto(L, idx, m_text.text()); }
    const CEGUI::String& get() { return m_text.text(); }

private:
    CEGUIScratchText m_text;
};

template <>
struct LuaValue<CEGUI::UDim>
{
    static CEGUI::UDim read(lua_State* L, int idx)
    {
        const auto dim = readUDimArray(L, idx);
        return CEGUI::UDim(dim[0], dim[1]);
    }
    static void push(lua_State* L, const CEGUI::UDim& value) { pushUDimArray(L, value.d_scale, value.d_offset); }
};

// The unified values inside a table argument: a missing or nil part reads as zeros.
namespace CEGUIValueParts
{
// The value lua_geti or lua_getfield left on the top, popped.
inline CEGUI::UDim udimAt(lua_State* L, int type)
{
    if (type == LUA_TNIL)
    {
        lua_pop(L, 1);
        return CEGUI::UDim(0, 0);
    }
    const auto dim = readUDimArray(L, -1);
    lua_pop(L, 1);
    return CEGUI::UDim(dim[0], dim[1]);
}
inline CEGUI::UDim udimElement(lua_State* L, int idx, int n) { return udimAt(L, lua_geti(L, idx, n)); }
inline CEGUI::UDim udimField(lua_State* L, int idx, const char* name) { return udimAt(L, lua_getfield(L, idx, name)); }
inline float numberField(lua_State* L, int idx, const char* name)
{
    lua_getfield(L, idx, name);
    const float value = LuaValue<float>::read(L, -1);
    lua_pop(L, 1);
    return value;
}
}

// {{xScale, xOffset}, {yScale, yOffset}}.
template <>
struct LuaValue<CEGUI::UVector2>
{
    static CEGUI::UVector2 read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const CEGUI::UDim x = CEGUIValueParts::udimElement(L, idx, 1);
        return CEGUI::UVector2(x, CEGUIValueParts::udimElement(L, idx, 2));
    }
    static void push(lua_State* L, const CEGUI::UVector2& value)
    {
        pushUVector2Array(L, {value.d_x.d_scale, value.d_x.d_offset, value.d_y.d_scale, value.d_y.d_offset});
    }
};

// {width = {scale, offset}, height = {scale, offset}}.
template <>
struct LuaValue<CEGUI::USize>
{
    static CEGUI::USize read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const CEGUI::UDim width = CEGUIValueParts::udimField(L, idx, "width");
        return CEGUI::USize(width, CEGUIValueParts::udimField(L, idx, "height"));
    }
    static void push(lua_State* L, const CEGUI::USize& value)
    {
        pushUSizeRecord(L, {value.d_width.d_scale, value.d_width.d_offset, value.d_height.d_scale,
                            value.d_height.d_offset});
    }
};

template <>
struct LuaValue<CEGUI::URect>
{
    static CEGUI::URect read(lua_State* L, int idx)
    {
        const auto d = readURectRecord(L, idx);
        return CEGUI::URect(CEGUI::UDim(d[0], d[1]), CEGUI::UDim(d[2], d[3]), CEGUI::UDim(d[4], d[5]),
                            CEGUI::UDim(d[6], d[7]));
    }
    static void push(lua_State* L, const CEGUI::URect& value)
    {
        pushURectRecord(L, {value.d_min.d_x.d_scale, value.d_min.d_x.d_offset, value.d_min.d_y.d_scale,
                            value.d_min.d_y.d_offset, value.d_max.d_x.d_scale, value.d_max.d_x.d_offset,
                            value.d_max.d_y.d_scale, value.d_max.d_y.d_offset});
    }
};

// The fields "r", "g", "b" with alpha 1 at all four corners; pushed as the top-left corner's.
template <>
struct LuaValue<CEGUI::ColourRect>
{
    static CEGUI::ColourRect read(lua_State* L, int idx)
    {
        const auto rgb = readRGBRecord(L, idx);
        return CEGUI::ColourRect(CEGUI::Colour(rgb[0], rgb[1], rgb[2], 1.0f));
    }
    static void push(lua_State* L, const CEGUI::ColourRect& value)
    {
        const CEGUI::Colour& corner = value.d_top_left;
        pushRGBRecord(L, corner.getRed(), corner.getGreen(), corner.getBlue());
    }
};

// {left, top, right, bottom}, a missing field 0.
template <>
struct LuaValue<CEGUI::Rectf>
{
    static CEGUI::Rectf read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const float left = CEGUIValueParts::numberField(L, idx, "left");
        const float top = CEGUIValueParts::numberField(L, idx, "top");
        const float right = CEGUIValueParts::numberField(L, idx, "right");
        return CEGUI::Rectf(left, top, right, CEGUIValueParts::numberField(L, idx, "bottom"));
    }
    static void push(lua_State* L, const CEGUI::Rectf& value)
    {
        pushRectTable(L, ZEPH::Rect(value.left(), value.top(), value.right(), value.bottom()));
    }
};

// {width, height}, a missing field 0.
template <>
struct LuaValue<CEGUI::Sizef>
{
    static CEGUI::Sizef read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const float width = CEGUIValueParts::numberField(L, idx, "width");
        return CEGUI::Sizef(width, CEGUIValueParts::numberField(L, idx, "height"));
    }
    static void push(lua_State* L, const CEGUI::Sizef& value)
    {
        pushNumberPair(L, "width", value.d_width, "height", value.d_height);
    }
};

// A point table: "x" then "y" read as numbers, a missing field 0; a value Lua cannot index
// raises Lua's own indexing error.
template <>
struct LuaValue<CEGUI::Vector2f>
{
    static CEGUI::Vector2f read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const float x = CEGUIValueParts::numberField(L, idx, "x");
        return CEGUI::Vector2f(x, CEGUIValueParts::numberField(L, idx, "y"));
    }
    static void push(lua_State* L, const CEGUI::Vector2f& value) { pushNumberPair(L, "x", value.d_x, "y", value.d_y); }
};

// A pair of limits as the array {first, second}; results only.
template <>
struct LuaValue<std::pair<float, float>>
{
    static void push(lua_State* L, const std::pair<float, float>& value)
    {
        lua_createtable(L, 2, 0);
        lua_pushnumber(L, value.first);
        lua_rawseti(L, -2, 1);
        lua_pushnumber(L, value.second);
        lua_rawseti(L, -2, 2);
    }
};
}
