/*
 * Runs name look-ups away from the script's Lua state, so that the script can be stopped while the
 * resolver still blocks. pushLookup copies the arguments into a LookupRun, runLookup calls the C
 * function in a new state and copies its answer back, and pushLookup pushes that answer for the
 * script. call serves the dns functions this way; makeAddressNumeric uses the same path to put a
 * numeric address into a socket call's argument.
 */
#include "logic/scriptlib/luasocket/SocketLookups.h"

#include "engine/script/ScriptBlockingCall.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <arpa/inet.h>

namespace QUADRON::SocketLookups
{
namespace
{
// The answers of the dns functions are strings, numbers and tables of them, at most three deep.
constexpr int DeepestCopy = 4;

// A value carried from one state to another across the look-up's thread.
struct CopiedValue
{
    int type = LUA_TNIL;
    std::string text;
    lua_Number number = 0;
    lua_Integer integer = 0;
    // Keeps Lua's integer subtype, so that a port 80 arrives as 80 and not as 80.0.
    bool isInteger = false;
    bool boolean = false;
    // keys[i] belongs to fields[i], so the two lists must grow together.
    std::vector<CopiedValue> keys;
    std::vector<CopiedValue> fields;
};

// Leaves the stack as it found it. A table at depth 4 becomes an empty table, which also ends the
// copy of a table that contains itself.
void copyFrom(lua_State* L, int index, CopiedValue& value, int depth)
{
    // The traversal below pushes keys and values, which would shift a relative index.
    index = lua_absindex(L, index);
    value.type = lua_type(L, index);
    switch (value.type)
    {
    case LUA_TSTRING:
    {
        std::size_t length = 0;
        // Reached for strings only: on a number lua_tolstring would change a table's key in place
        // and upset lua_next. The length keeps zero bytes inside the text.
        const char* text = lua_tolstring(L, index, &length);
        value.text.assign(text, length);
        break;
    }
    case LUA_TNUMBER:
        value.isInteger = lua_isinteger(L, index) != 0;
        value.integer = lua_tointeger(L, index);
        value.number = lua_tonumber(L, index);
        break;
    case LUA_TBOOLEAN:
        value.boolean = lua_toboolean(L, index) != 0;
        break;
    case LUA_TTABLE:
        if (depth >= DeepestCopy)
            break;
        lua_pushnil(L);
        while (lua_next(L, index) != 0)
        {
            copyFrom(L, -2, value.keys.emplace_back(), depth + 1);
            copyFrom(L, -1, value.fields.emplace_back(), depth + 1);
            lua_pop(L, 1);
        }
        break;
    default:
        // Functions, userdata and threads belong to their state, so they arrive as nil.
        value.type = LUA_TNIL;
        break;
    }
}

void push(lua_State* L, const CopiedValue& value)
{
    switch (value.type)
    {
    case LUA_TSTRING:
        lua_pushlstring(L, value.text.data(), value.text.size());
        break;
    case LUA_TNUMBER:
        if (value.isInteger)
            lua_pushinteger(L, value.integer);
        else
            lua_pushnumber(L, value.number);
        break;
    case LUA_TBOOLEAN:
        lua_pushboolean(L, value.boolean ? 1 : 0);
        break;
    case LUA_TTABLE:
        lua_createtable(L, 0, static_cast<int>(value.fields.size()));
        for (std::size_t field = 0; field < value.fields.size(); ++field)
        {
            push(L, value.keys[field]);
            push(L, value.fields[field]);
            lua_rawset(L, -3);
        }
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

// What one look-up's thread takes and gives: its own, as the script may have gone on without it.
struct LookupRun
{
    std::vector<CopiedValue> arguments;
    std::vector<CopiedValue> results;
    // When set, the last entry of results is the error value.
    bool raised = false;
};

std::mutex& sharedRecordLock()
{
    // Never destroyed: a look-up left running may end during the program's exit.
    static auto* s_lock = new std::mutex;
    return *s_lock;
}

void runLookup(LookupRun& run, lua_CFunction lookup, Resolver resolver)
{
    // Taken for SharedRecord only and held until the function returns, past the copying of the
    // answer. A Reentrant look-up does not wait on it.
    std::unique_lock<std::mutex> guard(sharedRecordLock(), std::defer_lock);
    if (resolver == Resolver::SharedRecord)
        guard.lock();
    // Two threads must not use one Lua state at once, and the script's state may move on while
    // this look-up runs.
    lua_State* own = luaL_newstate();
    if (own == nullptr)
    {
        run.raised = true;
        run.results.emplace_back().type = LUA_TSTRING;
        run.results.back().text = "not enough memory";
        return;
    }
    lua_pushcfunction(own, lookup);
    for (const CopiedValue& argument : run.arguments)
        push(own, argument);
    run.raised = lua_pcall(own, static_cast<int>(run.arguments.size()), LUA_MULTRET, 0) != LUA_OK;
    // After an error the stack holds just the error value, so top is 1 and that value becomes the
    // only result.
    const int top = lua_gettop(own);
    run.results.resize(static_cast<std::size_t>(top));
    for (int index = 1; index <= top; ++index)
        copyFrom(own, index, run.results[static_cast<std::size_t>(index - 1)], 0);
    lua_close(own);
}

// The look-up of the arguments from first on; its results pushed, or nil and a message. False
// when the call ran past its limit (nothing pushed).
bool pushLookup(lua_State* L, const char* what, lua_CFunction lookup, Resolver resolver, int first, int& pushed)
{
    // Captured by value in the thread's function: when the script gives up, that copy keeps the
    // run alive until the look-up ends.
    auto run = std::make_shared<LookupRun>();
    // call passes 1, for everything the script gave; makeAddressNumeric passes top + 1, so that
    // only the name it pushed is copied.
    for (int index = first; index <= lua_gettop(L); ++index)
        copyFrom(L, index, run->arguments.emplace_back(), 0);
    const LUA_REGISTER::BlockingCallEnd end =
        LUA_REGISTER::callAsScriptTime(L, what, [run, lookup, resolver] { runLookup(*run, lookup, resolver); });
    // The thread may still be writing to the run, so nothing in it may be read here.
    if (end == LUA_REGISTER::BlockingCallEnd::CallOverran)
        return false;
    if (end == LUA_REGISTER::BlockingCallEnd::Refused)
    {
        lua_pushnil(L);
        lua_pushliteral(L, "too many name look-ups are running");
        pushed = 2;
        return true;
    }
    if (run->raised)
    {
        // The error was caught in the look-up's state and is raised again in the script's, with
        // its copied value.
        push(L, run->results.empty() ? CopiedValue{} : run->results.back());
        lua_error(L);
    }
    for (const CopiedValue& result : run->results)
        push(L, result);
    pushed = static_cast<int>(run->results.size());
    return true;
}

// "*" is LuaSocket's word for any address and needs no look-up. The buffer fits the longer IPv6
// form; only inet_pton's verdict counts, not the bytes.
bool isNumeric(const char* address)
{
    unsigned char bytes[sizeof(in6_addr)];
    return std::strcmp(address, "*") == 0 || ::inet_pton(AF_INET, address, bytes) == 1 ||
           ::inet_pton(AF_INET6, address, bytes) == 1;
}

// The first address of getaddrinfo's answer at index of the family, pushed; false when none. A
// socket names its IPv4 family "inet4", the answer "inet".
bool pushFirstAddress(lua_State* L, int answer, const char* family)
{
    if (std::strcmp(family, "inet4") == 0)
        family = "inet";
    // A family other than these two, such as "unspec", accepts an entry of either.
    const bool anyFamily = std::strcmp(family, "inet") != 0 && std::strcmp(family, "inet6") != 0;
    for (lua_Integer entry = 1; lua_rawgeti(L, answer, entry) == LUA_TTABLE; ++entry)
    {
        lua_getfield(L, -1, "family");
        const char* entryFamily = lua_tostring(L, -1);
        const bool matches = anyFamily || (entryFamily != nullptr && std::strcmp(entryFamily, family) == 0);
        lua_pop(L, 1);
        if (matches && lua_getfield(L, -1, "addr") == LUA_TSTRING)
        {
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return false;
}
}

int call(lua_State* L, const char* what, lua_CFunction lookup, Resolver resolver)
{
    int pushed = 0;
    // An overrun ends in a raised error, unlike a refused look-up, which gives the script nil and
    // a message.
    if (!pushLookup(L, what, lookup, resolver, 1, pushed))
        return LUA_REGISTER::ScriptBounds::raiseOverrun(L);
    return pushed;
}

// Answers true with the stack at its former height, or false with nil and a message on top. An
// argument that is no string is left as it is, for the socket call's own check.
bool makeAddressNumeric(lua_State* L, int index, const char* what, lua_CFunction getaddrinfo, const char* family)
{
    index = lua_absindex(L, index);
    if (lua_type(L, index) != LUA_TSTRING || isNumeric(lua_tostring(L, index)))
        return true;
    const int top = lua_gettop(L);
    lua_pushvalue(L, index);
    int pushed = 0;
    if (!pushLookup(L, what, getaddrinfo, Resolver::Reentrant, top + 1, pushed))
        LUA_REGISTER::ScriptBounds::raiseOverrun(L);
    // With 3 arguments the pushed name is at 4 and the answer starts at 5: a table there on
    // success, or nil at 5 and the message at 6.
    const int answer = top + 2;
    if (pushed >= 1 && lua_istable(L, answer) && pushFirstAddress(L, answer, family))
    {
        lua_replace(L, index);
        lua_settop(L, top);
        return true;
    }
    const bool hasMessage = pushed >= 2 && lua_type(L, answer + 1) == LUA_TSTRING;
    if (hasMessage)
        lua_pushvalue(L, answer + 1);
    else
        lua_pushliteral(L, "host or service not provided, or not known");
    // Moves the message onto the name's slot, cuts the stack there and puts nil beneath it: with 3
    // arguments, nil ends at 4 and the message at 5.
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
    lua_pushnil(L);
    lua_insert(L, -2);
    return false;
}
}
