/*
 * Gives scripts file objects over named strings kept in a registry table. Opening for writing puts
 * true in the name's place, which locks it, and copies any contents to be kept into a MemoryFile;
 * close puts the finished string back and so unlocks the name. Reading and writing in between
 * touch the object's own buffer alone. The name travels with the object as its user value, which
 * is how close and remove find the entry.
 */
#include "logic/scriptlib/memoryfile/MemoryFileLib.h"

#include "logic/scriptlib/memoryfile/MemoryFile.h"

#include <string>

namespace QUADRON
{
namespace
{
// The store: name -> contents (a string), or true while the name is open for writing.
const char* const kStoreKey = "MEMORYFILESYSTEM";
// Registry key of the metatable, shared by luaopen_memoryfile, open and checkFile; the three must
// agree.
const char* const kMetatableName = "3a4d95f2-66e7-11dc-ad52-00e081225ce5";
constexpr int kReadStackRoom = 20;

// Raises an argument error for anything but a memory file. The reference points into the userdata,
// so it holds only while Lua keeps that object alive.
MemoryFile& checkFile(lua_State* L, int index = 1)
{
    return *static_cast<MemoryFile*>(luaL_checkudata(L, index, kMetatableName));
}

void pushStore(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kStoreKey);
}

int failure(lua_State* L, const char* message)
{
    lua_pushnil(L);
    lua_pushstring(L, message);
    return 2;
}

int open(lua_State* L)
{
    if (lua_gettop(L) > 2)
        return luaL_error(L, "too many arguments to memoryfile.open()");
    const char* mode = luaL_optstring(L, 2, "r");
    const char kind = mode[0];
    luaL_argcheck(L, kind == 'r' || kind == 'w' || kind == 'a', 2, "mode must start with 'r', 'w', or 'a'");
    // A number is turned into a string in its stack slot, so opening 5 and "5" reaches the same
    // entry.
    const char* name = luaL_checkstring(L, 1);

    pushStore(L);
    const int store = lua_gettop(L);
    lua_pushvalue(L, 1);
    const int stored = lua_rawget(L, store);
    if (stored == LUA_TBOOLEAN)
    {
        lua_pushnil(L);
        lua_pushfstring(L, "Memfile %s locked", name);
        return 2;
    }
    if (stored == LUA_TNIL && kind == 'r')
    {
        lua_pushnil(L);
        lua_pushfstring(L, "Memfile %s not found", name);
        return 2;
    }
    // The old string stays on the stack here, which keeps its bytes alive after the store's entry
    // is overwritten below.
    const int contents = lua_gettop(L);
    if (kind != 'r')
    {
        lua_pushvalue(L, 1);
        lua_pushboolean(L, 1);
        lua_rawset(L, store);
    }

    auto* file = static_cast<MemoryFile*>(lua_newuserdata(L, sizeof(MemoryFile)));
    // Must come before the metatable is set: from then on "__gc" may run and would read the
    // fields.
    file->open(kind == 'a', kind != 'r');
    luaL_setmetatable(L, kMetatableName);
    lua_pushvalue(L, 1);
    lua_setuservalue(L, -2);
    if (kind != 'w' && stored == LUA_TSTRING)
    {
        std::size_t size = 0;
        const char* bytes = lua_tolstring(L, contents, &size);
        file->write(L, {bytes, size});
        // Loading in "r" mode moved the position to the end; reading has to begin at the start.
        file->setPosition(0);
    }
    return 1;
}

// Takes an open file object, not a name, and clears the store's entry for it. The object keeps its
// own buffer.
int remove(lua_State* L)
{
    checkFile(L);
    pushStore(L);
    lua_getuservalue(L, 1);
    lua_pushnil(L);
    lua_rawset(L, -3);
    return 0;
}

// The string replaces the lock in the store. The flag is then cleared, so closing a second time
// does not store the emptied buffer over the contents.
int close(lua_State* L)
{
    MemoryFile& file = checkFile(L);
    if (file.writeBack())
    {
        pushStore(L);
        lua_getuservalue(L, 1);
        const std::string_view contents = file.contents();
        lua_pushlstring(L, contents.data(), contents.size());
        lua_rawset(L, -3);
        file.setWriteBack(false);
    }
    file.release(L);
    lua_pushboolean(L, 1);
    return 1;
}

// Serves flush and setvbuf: writes go straight to the buffer, so there is nothing to do beyond
// checking the object.
int succeed(lua_State* L)
{
    checkFile(L);
    lua_pushboolean(L, 1);
    return 1;
}

int write(lua_State* L)
{
    MemoryFile& file = checkFile(L);
    // Writing to a file opened with "r" makes close store it as well.
    file.setWriteBack(true);
    const int top = lua_gettop(L);
    // All arguments are checked before the first is written, so a bad one leaves the contents
    // unchanged.
    for (int index = 2; index <= top; ++index)
    {
        const int type = lua_type(L, index);
        luaL_argcheck(L, type == LUA_TSTRING || type == LUA_TNUMBER, index, "must be string or number");
    }
    for (int index = 2; index <= top; ++index)
    {
        std::size_t size = 0;
        const char* bytes = lua_tolstring(L, index, &size);
        file.write(L, {bytes, size});
    }
    lua_pushboolean(L, 1);
    return 1;
}

// Pushes the next line, without its line feed; false at the end.
bool readLine(lua_State* L, MemoryFile& file)
{
    // Taken before the position moves. A string is pushed even at the end, and the caller drops it
    // on false; thus "a\n" yields "a" and then the end, with no empty line after it.
    const bool atEnd = file.atEnd();
    const std::string_view rest = file.rest();
    const std::size_t feed = rest.find('\n');
    const std::string_view line = rest.substr(0, feed);
    lua_pushlstring(L, line.data(), line.size());
    file.advance(feed == std::string_view::npos ? rest.size() : feed + 1);
    return !atEnd;
}

bool readNumber(lua_State* L, MemoryFile& file)
{
    // The conversion needs a zero-terminated string and answers the length with that zero: "12"
    // gives 3. On failure the position stays.
    const std::string text(file.rest());
    // The whole rest must be one numeral; a zero byte inside it ends the conversion early.
    if (lua_stringtonumber(L, text.c_str()) != text.size() + 1)
    {
        lua_pushnil(L);
        return false;
    }
    file.advance(text.size());
    return true;
}

bool readCount(lua_State* L, MemoryFile& file, int index)
{
    int integral = 0;
    const lua_Integer count = lua_tointegerx(L, index, &integral);
    // A count of zero or less, or one that is no integer, reads nothing and only tests for the
    // end.
    if (!integral || count <= 0)
    {
        lua_pushliteral(L, "");
        return !file.atEnd();
    }
    // Clamped to what is left: asking for 10 with 4 bytes remaining gives 4.
    const std::string_view bytes = file.rest().substr(0, static_cast<std::size_t>(count));
    lua_pushlstring(L, bytes.data(), bytes.size());
    file.advance(bytes.size());
    return true;
}

// Each branch pushes exactly one value and answers whether it counts, which read relies on. The
// leading "*" is optional, and a numeric string is taken as a format, not as a count.
bool readFormat(lua_State* L, MemoryFile& file, int index)
{
    if (lua_type(L, index) == LUA_TNUMBER)
        return readCount(L, file, index);
    const char* format = lua_tostring(L, index);
    if (format && format[0] == '*')
        ++format;
    switch (format ? format[0] : '\0')
    {
    case 'a':
    {
        const std::string_view rest = file.rest();
        lua_pushlstring(L, rest.data(), rest.size());
        file.advance(rest.size());
        return true;
    }
    case 'l':
        return readLine(L, file);
    case 'n':
        return readNumber(L, file);
    default:
        return luaL_argerror(L, index, "invalid format");
    }
}

int read(lua_State* L)
{
    MemoryFile& file = checkFile(L);
    const int formats = lua_gettop(L) - 1;
    if (formats == 0)
    {
        if (!readLine(L, file))
        {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
        return 1;
    }
    luaL_checkstack(L, formats + kReadStackRoom, "too many arguments");
    int results = 0;
    for (int index = 2; index <= formats + 1; ++index)
    {
        ++results;
        // The first failure puts nil in place of its value and leaves the later formats unread.
        if (!readFormat(L, file, index))
        {
            lua_pop(L, 1);
            lua_pushnil(L);
            break;
        }
    }
    return results;
}

int nextLine(lua_State* L)
{
    MemoryFile& file = checkFile(L, lua_upvalueindex(1));
    // Returning no value ends a "for" loop.
    if (!readLine(L, file))
        return 0;
    return 1;
}

int lines(lua_State* L)
{
    checkFile(L);
    // Leaves the file on top to become the closure's upvalue, which also keeps it alive while the
    // iterator is in use.
    lua_settop(L, 1);
    lua_pushcclosure(L, &nextLine, 1);
    return 1;
}

int seek(lua_State* L)
{
    static const char* const kWhences[] = {"set", "cur", "end", nullptr};
    MemoryFile& file = checkFile(L);
    const int whence = luaL_checkoption(L, 2, "cur", kWhences);
    const lua_Integer offset = luaL_optinteger(L, 3, 0);
    const lua_Integer base = whence == 0 ? 0 : static_cast<lua_Integer>(whence == 1 ? file.position() : file.size());
    // Compared before adding, so no offset overflows.
    if (offset < -base)
        return failure(L, "seek to before start of memory file");
    if (offset > static_cast<lua_Integer>(file.size()) - base)
        return failure(L, "seek to after end of memory file");
    file.setPosition(static_cast<std::size_t>(base + offset));
    lua_pushinteger(L, base + offset);
    return 1;
}

// Answers the size from before the change, so a call without an argument is a plain query.
int size(lua_State* L)
{
    MemoryFile& file = checkFile(L);
    const auto before = static_cast<lua_Integer>(file.size());
    if (!lua_isnoneornil(L, 2))
    {
        int integral = 0;
        const lua_Integer newSize = lua_tointegerx(L, 2, &integral);
        luaL_argcheck(L, integral, 2, "new size must be integer");
        luaL_argcheck(L, newSize >= 0, 2, "new size must be >= zero");
        file.resize(L, static_cast<std::size_t>(newSize));
    }
    lua_pushinteger(L, before);
    return 1;
}

// tostring on the object gives the whole contents, wherever the position is.
int toString(lua_State* L)
{
    const std::string_view contents = checkFile(L).contents();
    lua_pushlstring(L, contents.data(), contents.size());
    return 1;
}

// Frees the buffer only; contents reach the store through close.
int collect(lua_State* L)
{
    checkFile(L).release(L);
    return 0;
}

const luaL_Reg kMethods[] = {
    {"close", &close},
    {"flush", &succeed},
    {"lines", &lines},
    {"read", &read},
    {"seek", &seek},
    {"setvbuf", &succeed},
    {"write", &write},
    {"__gc", &collect},
    {"__tostring", &toString},
    {"size", &size},
    {nullptr, nullptr},
};

const luaL_Reg kFunctions[] = {
    {"open", &open},
    {"remove", &remove},
    {nullptr, nullptr},
};
}
}

extern "C" int luaopen_memoryfile(lua_State* L)
{
    // Opening again starts an empty store: every name, locked or not, is forgotten.
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, QUADRON::kStoreKey);

    luaL_newmetatable(L, QUADRON::kMetatableName);
    luaL_setfuncs(L, QUADRON::kMethods, 0);
    lua_pushliteral(L, "memoryfile-object");
    lua_setfield(L, -2, "_NAME");
    // The metatable serves as its own "__index", so the methods are found on the objects.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);

    luaL_newlib(L, QUADRON::kFunctions);
    lua_pushliteral(L, "memoryfile");
    lua_setfield(L, -2, "_NAME");
    lua_pushliteral(L, "1.2");
    lua_setfield(L, -2, "_VERSION");
    return 1;
}
