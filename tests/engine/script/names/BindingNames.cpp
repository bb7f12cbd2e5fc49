/*
 * Parses a names file into classes and names, builds a fresh engine state and compares the Lua
 * class tables with the lists in both directions. Parsing and comparing append to one list of
 * differences, so a bad line does not stop the rest of the check. The kind of a bound value is not
 * stored anywhere that this code reads; it is worked out from the Lua type, the upvalues and the
 * size of the bound payload. The helpers leave the Lua stack as they found it, which the table
 * walk depends on.
 */
#include "BindingNames.h"

#include "engine/script/AccessorSlots.h"
#include "engine/script/BoundFunctionWrappers.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/UpvalueSlots.h"

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace ScriptTest
{
namespace
{
struct ListedName
{
    std::string kind;
    std::string name;
    std::string parent;
    int line;
};

struct ListedClass
{
    std::string className;
    std::vector<ListedName> names;
};

// The words a names file may use; boundKindOf must return the same spellings, because the kinds
// are compared as text.
const char* const Kinds[] = {"parent", "constructor", "function", "member", "static", "property"};
// These keys are tolerated when present, but their absence is not reported.
const char* const OpenerFields[] = {"__name", "__index", "__newindex", "__gc"};

// Turns the text into classes in file order. A line that does not parse adds a difference with its
// line number and is left out of the result.
std::vector<ListedClass> parseNames(const std::string& text, const std::string& source, std::vector<std::string>& differences)
{
    std::vector<ListedClass> classes;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const std::string where = source + ":" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string first;
        // Extraction skips white space, so an indented '#' is still a comment, and the '\r' of a
        // file with CRLF line ends is dropped.
        if (!(words >> first) || first[0] == '#')
            continue;
        if (first.front() == '[')
        {
            // "[Hero]" has 6 characters, so the name is the 4 after the bracket. The size test
            // stops a lone "[" from being taken as a class line.
            if (first.size() < 2 || first.back() != ']')
                differences.push_back(where + "a class line is [LuaClass]");
            else
                classes.push_back({first.substr(1, first.size() - 2), {}});
            continue;
        }
        // "parent __parent0 Base" gives kind "parent", name "__parent0" and parent "Base"; the
        // third word is read for parents alone.
        ListedName listed{first, "", "", number};
        words >> listed.name;
        if (listed.kind == "parent")
            words >> listed.parent;
        std::string rest;
        if (std::find(std::begin(Kinds), std::end(Kinds), listed.kind) == std::end(Kinds))
            differences.push_back(where + "unknown kind '" + listed.kind + "'");
        else if (classes.empty())
            differences.push_back(where + "a name before any [LuaClass] line");
        else if (listed.name.empty() || (listed.kind == "parent" && listed.parent.empty()) || (words >> rest))
            differences.push_back(where + "expected '" + listed.kind + (listed.kind == "parent" ? " key ParentName'" : " name'"));
        else
            classes.back().names.push_back(listed);
    }
    return classes;
}

// The kind of the value on the stack top as a names file writes it; constructors and raw
// functions look alike.
std::string boundKindOf(lua_State* L)
{
    // Tests the type itself, not convertibility: lua_isstring would also accept a number and call
    // it a parent.
    switch (lua_type(L, -1))
    {
    case LUA_TSTRING:
        return "parent";
    case LUA_TUSERDATA:
        return "property";
    case LUA_TLIGHTUSERDATA:
        // A light userdata counts as a property just when it is a known accessor slot; the other
        // texts match no kind in a names file, so they surface as a mismatch.
        return LUA_REGISTER::findAccessorSlot(L, -1) != nullptr ? "property" : "a light userdata";
    case LUA_TFUNCTION:
        break;
    default:
        return std::string("a ") + luaL_typename(L, -1);
    }
    if (!lua_iscfunction(L, -1))
        return "a Lua function";
    // Without upvalues nothing was pushed, so there is nothing to pop. A static bound at compile
    // time looks like a raw function here, and the wrapper registry tells the two apart.
    if (lua_getupvalue(L, -1, 1) == nullptr)
        return LUA_REGISTER::BoundFunctionWrappers::contains(lua_tocfunction(L, -1)) ? "static" : "function";
    // Both signature wrappers keep an upvalue slot, other binders an upvalue block; a member-function
    // pointer makes the larger payload of either.
    const LUA_REGISTER::UpvalueSlot* slot = nullptr;
    // The upvalue is on top now and the function just below it; slot stays null unless the pointer
    // is one of the process-wide table's slots.
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
        slot = LUA_REGISTER::UpvalueSlotTable::process().find(lua_touserdata(L, -1));
    const std::size_t blockSize = lua_type(L, -1) == LUA_TUSERDATA ? lua_rawlen(L, -1) : 0;
    // Puts the function back on top, which the upvalue loop below needs for its index -1.
    lua_pop(L, 1);
    // A member returning objects of a class of handles keeps that class's proxy cache table
    // after its slot.
    int upvalues = 1;
    bool secondIsTable = false;
    // The failing call pushes nothing, so the stack is level when the loop ends, and upvalues
    // holds the total count.
    while (lua_getupvalue(L, -1, upvalues + 1) != nullptr)
    {
        secondIsTable = secondIsTable || (upvalues == 1 && lua_istable(L, -1));
        lua_pop(L, 1);
        ++upvalues;
    }
    // Exists only to give a member-function pointer type whose size can be taken.
    struct AnyClass
    {
    };
    using Member = void (AnyClass::*)();
    using Static = void (*)();
    // A slot records the size of its payload, while a userdata block is measured whole, so each is
    // compared with its own expected size. On the common 64-bit Itanium ABI a member pointer takes
    // 16 bytes and a plain function pointer 8, so a slot payload of 16 reads as a member and one
    // of 8 as a static.
    const auto holds = [&](std::size_t payloadSize, std::size_t ownBlockSize)
    { return slot != nullptr ? slot->nPayloadSize == payloadSize : blockSize == ownBlockSize; };
    if ((upvalues == 1 || (upvalues == 2 && secondIsTable)) &&
        holds(sizeof(Member), sizeof(LUA_REGISTER::UpvalueBlock<Member>)))
        return "member";
    if (upvalues == 1 && holds(sizeof(Static), sizeof(LUA_REGISTER::UpvalueBlock<Static>)))
        return "static";
    return "a closure of other upvalues";
}

bool sameKind(const std::string& listed, const std::string& bound)
{
    // A constructor and a raw function are both C functions without upvalues, so a listed
    // constructor accepts "function"; a listed function needs exactly that.
    return listed == bound || (listed == "constructor" && bound == "function");
}

void checkClass(lua_State* L, const ListedClass& listed, const std::string& source, std::vector<std::string>& differences)
{
    const std::string prefix = source + ": " + listed.className + ".";
    // The globals table is fetched from the registry, then removed from under the class table, so
    // one value remains whether or not the class exists.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_getfield(L, -1, listed.className.c_str());
    lua_remove(L, -2);
    if (!lua_istable(L, -1))
    {
        differences.push_back(source + ": " + listed.className + ": no class table");
        lua_pop(L, 1);
        return;
    }
    const int table = lua_gettop(L);
    // Starts with the tolerated keys and grows with the listed ones; whatever the walk finds
    // outside this set is extra.
    std::set<std::string> names(std::begin(OpenerFields), std::end(OpenerFields));
    for (const ListedName& name : listed.names)
    {
        const std::string where = source + ":" + std::to_string(name.line) + ": " + listed.className + "." + name.name;
        names.insert(name.name);
        lua_pushstring(L, name.name.c_str());
        // A raw read sees the class table's own keys alone, so a name inherited through a
        // metatable still counts as missing.
        if (lua_rawget(L, table) == LUA_TNIL)
        {
            differences.push_back(where + ": missing");
        }
        else
        {
            const std::string bound = boundKindOf(L);
            if (!sameKind(name.kind, bound))
                differences.push_back(where + ": listed as " + name.kind + ", bound as " + bound);
            else if (name.kind == "parent" && name.parent != lua_tostring(L, -1))
                differences.push_back(where + ": links '" + lua_tostring(L, -1) + "', listed '" + name.parent + "'");
        }
        lua_pop(L, 1);
    }
    // A nil key starts the walk. The value is popped after each step and the key stays for the
    // next lua_next.
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        // The type is tested before lua_tostring, because converting a number key in place would
        // confuse lua_next.
        const bool named = lua_type(L, -2) == LUA_TSTRING;
        const std::string key = named ? lua_tostring(L, -2) : std::string("[") + luaL_typename(L, -2) + " key]";
        if (!named || names.count(key) == 0)
            differences.push_back(prefix + key + ": extra (bound as " + boundKindOf(L) + ")");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}
}

std::vector<std::string> BindingNames::check(const std::string& text, const std::string& source)
{
    // Parse errors come first in the result, followed by the differences of the classes in file
    // order.
    std::vector<std::string> differences;
    const std::vector<ListedClass> classes = parseNames(text, source, differences);
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    for (const ListedClass& listed : classes)
        checkClass(L, listed, source, differences);
    return differences;
}

std::vector<std::string> BindingNames::checkFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are; the parser copes with CRLF itself.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {path + ": cannot be read"};
    std::ostringstream text;
    text << file.rdbuf();
    return check(text.str(), path);
}

std::vector<std::string> BindingNames::namesFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() == ".names")
            files.push_back(entry.path().string());
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}
}
