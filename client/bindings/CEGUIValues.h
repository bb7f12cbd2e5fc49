#pragma once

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
#include <string>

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
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, idx, &length);
        if (bytes == nullptr || length == 0)
            return CEGUI::String();
        if (!mayEndInsideASequence(bytes, length))
            return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(bytes), length);
        // The library's decoder reads a sequence whole, up to three bytes past the length when
        // the text ends inside one: those bytes must be there, and zero.
        std::string padded(bytes, length);
        padded.append(3, '\0');
        return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(padded.data()), length);
    }
    static void push(lua_State* L, const CEGUI::String& value) { lua_pushstring(L, value.c_str()); }

private:
    // Whether one of the last three bytes starts or continues a multi-byte sequence.
    static bool mayEndInsideASequence(const char* bytes, std::size_t length)
    {
        for (std::size_t i = length > 3 ? length - 3 : 0; i < length; ++i)
        {
            if (static_cast<unsigned char>(bytes[i]) >= 0x80)
                return true;
        }
        return false;
    }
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
}
