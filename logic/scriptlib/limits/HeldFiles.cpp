#include "logic/scriptlib/limits/HeldFiles.h"

#include "engine/script/ScriptDescriptors.h"
#include "engine/script/UpvalueBlock.h"

namespace QUADRON::HeldFiles
{
namespace
{
using LUA_REGISTER::ScriptDescriptors;

// The listings' metatable, as the lfs module names it.
const char* const kListingMetatable = "directory metatable";
// The io library's default output file, under its registry name.
const char* const kDefaultOutput = "_IO_output";

enum class Closes
{
    File,       // the file at 1, or the default output when none is given (io.close)
    Listing,    // the listing at 1, closed when the call ends it
    NewFile,    // io.tmpfile: opens rather than closes
};

struct WrappedCloser
{
    lua_CFunction original;
    Closes closes;
};

// A failed io.open leaves a stream with its closer and no file: it holds no descriptor.
bool isOpenFile(lua_State* L, int index)
{
    const auto* stream = static_cast<luaL_Stream*>(luaL_testudata(L, index, LUA_FILEHANDLE));
    return stream != nullptr && stream->closef != nullptr && stream->f != nullptr;
}

// After an open: the file at index counts while it is open.
void holdOpenedFile(lua_State* L, int index, const char* function)
{
    if (isOpenFile(L, index))
        ScriptDescriptors::hold(L, index, function);
}

// After a close or a collection, which only let go: a standard file stays open through its
// close (its closer keeps it) and never counted.
void letGoOfClosedFile(lua_State* L, int index)
{
    if (luaL_testudata(L, index, LUA_FILEHANDLE) != nullptr && !isOpenFile(L, index))
        ScriptDescriptors::letGo(L, index);
}

// The iterator io.lines gave: its file, its first upvalue, is let go once the end closed it.
int nextLineOfFile(lua_State* L)
{
    const int argumentCount = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, argumentCount, LUA_MULTRET);
    lua_getupvalue(L, lua_upvalueindex(1), 1);
    letGoOfClosedFile(L, -1);
    lua_pop(L, 1);
    return lua_gettop(L);
}

// The iterator lfs.dir gave, called with its listing: the end of the names closes the listing.
int nextNameOfListing(lua_State* L)
{
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    if (lua_isnil(L, -1))
        ScriptDescriptors::letGo(L, 1);
    return 1;
}

int callCloser(lua_State* L)
{
    const WrappedCloser wrapped = LUA_REGISTER::readUpvalueBlock<WrappedCloser>(L, &callCloser);
    switch (wrapped.closes)
    {
    case Closes::NewFile:
    {
        if (!makeRoom(L, "io.tmpfile"))
            return 2;
        const int results = wrapped.original(L);
        holdOpenedFile(L, -results, "io.tmpfile");
        return results;
    }
    case Closes::File:
    {
        if (lua_isnone(L, 1))
            lua_getfield(L, LUA_REGISTRYINDEX, kDefaultOutput);
        const int results = wrapped.original(L);
        letGoOfClosedFile(L, 1);
        return results;
    }
    case Closes::Listing:
        break;
    }
    const int results = wrapped.original(L);
    if (luaL_testudata(L, 1, kListingMetatable) != nullptr && (results == 0 || lua_isnil(L, -results)))
        ScriptDescriptors::letGo(L, 1);
    return results;
}

void wrapCloser(lua_State* L, int table, const char* name, Closes closes)
{
    table = lua_absindex(L, table);
    lua_getfield(L, table, name);
    const lua_CFunction original = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    if (original == nullptr)
        return;
    LUA_REGISTER::pushUpvalueBlock(L, &callCloser, WrappedCloser{original, closes});
    lua_pushcclosure(L, &callCloser, 1);
    lua_setfield(L, table, name);
}
}

bool makeRoom(lua_State* L, const char* function)
{
    if (ScriptDescriptors::makeRoom(L, function))
        return true;
    lua_pushnil(L);
    lua_pushfstring(L, "%s: too many open files", function);
    return false;
}

void countOpened(lua_State* L, int resultCount, Opened opened, const char* function)
{
    if (resultCount < 1)
        return;
    const int first = lua_gettop(L) - resultCount + 1;
    switch (opened)
    {
    case Opened::Nothing:
        return;
    case Opened::File:
        holdOpenedFile(L, first, function);
        return;
    case Opened::LinesOfFile:
        if (lua_tocfunction(L, first) == nullptr || lua_getupvalue(L, first, 1) == nullptr)
            return;
        holdOpenedFile(L, -1, function);
        lua_pop(L, 1);
        lua_pushvalue(L, first);
        lua_pushcclosure(L, &nextLineOfFile, 1);
        lua_replace(L, first);
        return;
    case Opened::Listing:
        if (resultCount < 2 || luaL_testudata(L, first + 1, kListingMetatable) == nullptr)
            return;
        ScriptDescriptors::hold(L, first + 1, function);
        lua_pushvalue(L, first);
        lua_pushcclosure(L, &nextNameOfListing, 1);
        lua_replace(L, first);
        return;
    }
}

void boundClosers(lua_State* L)
{
    if (luaL_getmetatable(L, LUA_FILEHANDLE) == LUA_TTABLE)
    {
        wrapCloser(L, -1, "close", Closes::File);
        wrapCloser(L, -1, "__gc", Closes::File);
    }
    lua_pop(L, 1);
    if (luaL_getmetatable(L, kListingMetatable) == LUA_TTABLE)
    {
        wrapCloser(L, -1, "__gc", Closes::Listing);
        if (lua_getfield(L, -1, "__index") == LUA_TTABLE)
        {
            wrapCloser(L, -1, "close", Closes::Listing);
            wrapCloser(L, -1, "next", Closes::Listing);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getglobal(L, "io");
    if (lua_istable(L, -1))
    {
        wrapCloser(L, -1, "close", Closes::File);
        wrapCloser(L, -1, "tmpfile", Closes::NewFile);
    }
    lua_pop(L, 1);
}
}
