/*
 * Copies the camera settings field by field between the struct and a Lua table through two small
 * templates, whose field type picks the LuaValue conversion. Each field leaves the stack as it
 * found it, so one absolute index serves the whole list. Reading and writing must name the same
 * key for a field, or a table written out would not restore it.
 */
#include "logic/world/ViewModeSettings.h"

#include "engine/script/LuaValue.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Reads the field key of the table at idx into target when it is not nil.
template <typename T>
void readViewModeField(lua_State* L, int idx, const char* key, T& target)
{
    // lua_getfield pushes a nil for a missing key too, so the pop below is due on both paths. A
    // partial table such as {distance = 6} changes distance and leaves the other fields as they
    // were.
    if (lua_getfield(L, idx, key) != LUA_TNIL)
        target = LUA_REGISTER::LuaValue<T>::read(L, -1);
    lua_pop(L, 1);
}

// The push comes before lua_setfield uses idx, so idx has to be absolute: -1 would by then name
// the value instead of the table.
template <typename T>
void writeViewModeField(lua_State* L, int idx, const char* key, const T& value)
{
    LUA_REGISTER::LuaValue<T>::push(L, value);
    lua_setfield(L, idx, key);
}
}

void ViewModeSettings::readTable(lua_State* L, int idx)
{
    // Callers may pass -1, as the loading of the mode array does. With the table in stack slot 3
    // it becomes 3 and stays right while values are pushed on top.
    idx = lua_absindex(L, idx);
    readViewModeField(L, idx, "enable", enable);
    readViewModeField(L, idx, "enableCollisionDetect", enableCollisionDetect);
    readViewModeField(L, idx, "viewFovAngle", viewFovAngle);
    readViewModeField(L, idx, "lockBodyRotation", lockBodyRotation);
    readViewModeField(L, idx, "lockViewPos", lockViewPos);
    readViewModeField(L, idx, "lockSlideScreen", lockSlideScreen);
    readViewModeField(L, idx, "horizontalFollow", horizontalFollow);
    readViewModeField(L, idx, "cameraHorizontalFollowWaitTime", cameraHorizontalFollowWaitTime);
    readViewModeField(L, idx, "distance", distance);
    readViewModeField(L, idx, "offset", offset);
    readViewModeField(L, idx, "pos", pos);
    readViewModeField(L, idx, "liftMinHeight", liftMinHeight);
    readViewModeField(L, idx, "maxPitch", maxPitch);
    readViewModeField(L, idx, "minPitch", minPitch);
    readViewModeField(L, idx, "maxYaw", maxYaw);
    readViewModeField(L, idx, "minYaw", minYaw);
}

void ViewModeSettings::writeTable(lua_State* L, int idx) const
{
    idx = lua_absindex(L, idx);
    writeViewModeField(L, idx, "enableCollisionDetect", enableCollisionDetect);
    writeViewModeField(L, idx, "viewFovAngle", viewFovAngle);
    writeViewModeField(L, idx, "lockBodyRotation", lockBodyRotation);
    writeViewModeField(L, idx, "lockViewPos", lockViewPos);
    writeViewModeField(L, idx, "lockSlideScreen", lockSlideScreen);
    writeViewModeField(L, idx, "horizontalFollow", horizontalFollow);
    writeViewModeField(L, idx, "cameraHorizontalFollowWaitTime", cameraHorizontalFollowWaitTime);
    writeViewModeField(L, idx, "distance", distance);
    writeViewModeField(L, idx, "offset", offset);
    writeViewModeField(L, idx, "pos", pos);
    writeViewModeField(L, idx, "liftMinHeight", liftMinHeight);
    writeViewModeField(L, idx, "maxPitch", maxPitch);
    writeViewModeField(L, idx, "minPitch", minPitch);
    writeViewModeField(L, idx, "maxYaw", maxYaw);
    writeViewModeField(L, idx, "minYaw", minYaw);
    writeViewModeField(L, idx, "enable", enable);
}
}
