/*
 * Puts wrappers in front of LuaSocket's functions and socket methods, so that a script's calls
 * pass through the state's descriptor count and through waits that count as script time. open
 * loads the module and replaces the listed fields with closures of callFunction or callMethod,
 * each carrying its original and a rule from the tables. When a script calls one, the rule's kind
 * picks the branch: refuse, pass on, or count, resolve, wait and settle. settle then matches the
 * count to what the socket really holds.
 */
#include "logic/scriptlib/luasocket/ScriptSocketCore.h"

#include "engine/log/Log.h"
#include "engine/script/LuaCModules.h"
#include "engine/script/ScriptDescriptors.h"
#include "engine/script/UpvalueBlock.h"
#include "logic/scriptlib/luasocket/SocketLookups.h"
#include "logic/scriptlib/luasocket/SocketWaits.h"

#include <cstring>
#include <string>

namespace QUADRON::ScriptSocketCore
{
namespace
{
using LUA_REGISTER::ScriptDescriptors;
using SocketWaits::Resume;

// LuaSocket's registry names for its metatables: a stream socket changes class as it goes from
// master to client or server, a datagram socket as it gains or loses its peer. isSocket accepts
// exactly these, and open picks the rule table by the "tcp" prefix.
const char* const kSocketClasses[] = {"tcp{master}", "tcp{client}", "tcp{server}", "udp{connected}",
                                      "udp{unconnected}"};
const char* const kRefusedMessage = "too many open sockets";

// Selects the branch in callMethod. SetsFd, SetsOption, Collects and Closes return from inside the
// switch; the other four go on through counting, address look-up and settling.
enum class MethodKind
{
    Closes,   // close: gives its descriptor back
    Opens,    // may make the socket's descriptor (bind and the datagram address setters)
    Waits,    // blocks as the socket's time-out says
    Accepts,  // blocks, then gives a new socket
    Connects, // blocks, may make the socket's descriptor first
    SetsFd,
    SetsOption,
    // Kept apart from Closes because it sits in the metatable itself rather than among the
    // methods, and gives no results.
    Collects, // the finaliser
};

struct MethodRule
{
    const char* name;
    MethodKind kind;
    // Read for Waits and Accepts only, and handed to SocketWaits::callMethod.
    Resume resume;
    // A stack index with the socket itself at 1, so connect(address, port) has its address at 2.
    int addressArgument; // 0: none
};

// Shared by the three tcp classes. LuaSocket's receive returns the part it read before a time-out
// and takes such a part back as its prefix argument, while send returns the index of the last byte
// sent; hence their two special resumes.
const MethodRule kStreamMethods[] = {
    {"accept", MethodKind::Accepts, Resume::Again, 0},
    {"bind", MethodKind::Opens, Resume::Again, 2},
    {"close", MethodKind::Closes, Resume::Again, 0},
    {"connect", MethodKind::Connects, Resume::Again, 2},
    {"receive", MethodKind::Waits, Resume::Prefix, 0},
    {"send", MethodKind::Waits, Resume::NextIndex, 0},
    {"setfd", MethodKind::SetsFd, Resume::Again, 0},
    {"setoption", MethodKind::SetsOption, Resume::Again, 0},
    {"__gc", MethodKind::Collects, Resume::Again, 0},
};

// A datagram goes or comes whole, so there is no part to carry on from and Again serves
// throughout. sendto(data, address, port) has its address at 3, after the socket and the data.
const MethodRule kDatagramMethods[] = {
    {"close", MethodKind::Closes, Resume::Again, 0},
    {"receive", MethodKind::Waits, Resume::Again, 0},
    {"receivefrom", MethodKind::Waits, Resume::Again, 0},
    {"send", MethodKind::Waits, Resume::Again, 0},
    {"sendto", MethodKind::Waits, Resume::Again, 3},
    {"setpeername", MethodKind::Opens, Resume::Again, 2},
    {"setsockname", MethodKind::Opens, Resume::Again, 2},
    {"setfd", MethodKind::SetsFd, Resume::Again, 0},
    {"__gc", MethodKind::Collects, Resume::Again, 0},
};

enum class FunctionKind
{
    Creates,
    Connects,
    Selects,
    Sleeps,
    LooksUp,
};

struct FunctionRule
{
    const char* table; // null: the module's own
    const char* name;
    FunctionKind kind;
    // Read for LooksUp only; in the other rows it has no effect.
    SocketLookups::Resolver resolver;
};

// toip and tohostname use the C library's older host calls, whose answer lies in a record the
// process shares, so SharedRecord makes runLookup take them one at a time. The table must have
// static storage, as the closures keep pointers to its rows.
const FunctionRule kFunctions[] = {
    {nullptr, "tcp", FunctionKind::Creates, SocketLookups::Resolver::Reentrant},
    {nullptr, "tcp4", FunctionKind::Creates, SocketLookups::Resolver::Reentrant},
    {nullptr, "tcp6", FunctionKind::Creates, SocketLookups::Resolver::Reentrant},
    {nullptr, "udp", FunctionKind::Creates, SocketLookups::Resolver::Reentrant},
    {nullptr, "udp4", FunctionKind::Creates, SocketLookups::Resolver::Reentrant},
    {nullptr, "udp6", FunctionKind::Creates, SocketLookups::Resolver::Reentrant},
    {nullptr, "connect", FunctionKind::Connects, SocketLookups::Resolver::Reentrant},
    {nullptr, "select", FunctionKind::Selects, SocketLookups::Resolver::Reentrant},
    {nullptr, "sleep", FunctionKind::Sleeps, SocketLookups::Resolver::Reentrant},
    {"dns", "toip", FunctionKind::LooksUp, SocketLookups::Resolver::SharedRecord},
    {"dns", "tohostname", FunctionKind::LooksUp, SocketLookups::Resolver::SharedRecord},
    {"dns", "getaddrinfo", FunctionKind::LooksUp, SocketLookups::Resolver::Reentrant},
    {"dns", "getnameinfo", FunctionKind::LooksUp, SocketLookups::Resolver::Reentrant},
};

// The originals a wrapper reaches besides its own.
struct Originals
{
    // Must be the plain function: it runs in a fresh state without upvalues, where a wrapper would
    // find no block to read.
    lua_CFunction getaddrinfo;
    // connectNew picks one of these three by family and does the counting itself, so they are the
    // plain functions too.
    lua_CFunction tcp;
    lua_CFunction tcp4;
    lua_CFunction tcp6;
};

// A wrapper's upvalue: the original, its rule and the originals it reaches besides.
template <typename Rule>
struct Wrapped
{
    lua_CFunction original;
    const Rule* rule;
    Originals originals;
};
using WrappedMethod = Wrapped<MethodRule>;
using WrappedFunction = Wrapped<FunctionRule>;

// Compares metatables by identity and leaves the stack as it was for either answer. A class that
// is not registered gives nil here, which equals no metatable.
bool isSocket(lua_State* L, int index)
{
    // lua_getmetatable pushes nothing when there is no metatable, so this return has nothing to
    // pop.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    bool found = false;
    for (const char* name : kSocketClasses)
    {
        luaL_getmetatable(L, name);
        found = found || lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

// LuaSocket's getfd gives a negative number while the socket has no descriptor, as a tcp() socket
// may before its bind or connect.
bool holdsDescriptor(lua_State* L, int index)
{
    SocketWaits::callOwnMethod(L, index, "getfd", 1);
    const bool holds = lua_tonumber(L, -1) >= 0;
    lua_pop(L, 1);
    return holds;
}

void closeSocket(lua_State* L, int index)
{
    SocketWaits::callOwnMethod(L, index, "close", 0);
}

int pushRefusal(lua_State* L)
{
    lua_pushnil(L);
    lua_pushstring(L, kRefusedMessage);
    return 2;
}

// After a call: the socket at index counts while it holds a descriptor. One the bound cannot take
// is closed; answers whether it may be kept.
bool settle(lua_State* L, int index, const char* what)
{
    // Callers may pass a negative index such as -results; made absolute, it names the same slot
    // whatever is pushed meanwhile.
    index = lua_absindex(L, index);
    if (!holdsDescriptor(L, index))
    {
        // Undoes a count taken ahead of a call that left the socket without a descriptor.
        ScriptDescriptors::letGo(L, index);
        return true;
    }
    if (ScriptDescriptors::hold(L, index, what))
        return true;
    closeSocket(L, index);
    return false;
}

// Copied into a std::string because the collector may free Lua's text once it is popped.
std::string familyOf(lua_State* L)
{
    SocketWaits::callOwnMethod(L, 1, "getfamily", 1);
    const char* family = lua_tostring(L, -1);
    std::string text = family != nullptr ? family : "";
    lua_pop(L, 1);
    return text;
}

// A lingering close waits in the system for the peer to take what is left to send, whatever the
// socket's mode (also in a close by the collector): a script's linger time would hold the client
// that long in a close. Lingering off, or an abortive close (on, time 0), stays the script's.
bool lingersOnClose(lua_State* L)
{
    const char* option = lua_tostring(L, 2);
    if (option == nullptr || std::strcmp(option, "linger") != 0 || !lua_istable(L, 3))
        return false;
    lua_getfield(L, 3, "on");
    lua_getfield(L, 3, "timeout");
    // {on = true, timeout = 5} lingers and is refused; {on = true, timeout = 0} and {on = false,
    // timeout = 5} go on to LuaSocket. A missing timeout reads as 0 and is left to LuaSocket's own
    // check.
    const bool lingers = lua_toboolean(L, -2) != 0 && lua_tonumber(L, -1) != 0;
    lua_pop(L, 2);
    return lingers;
}

// The closure behind each wrapped method. For the kinds that use the descriptor the order is:
// count the socket, make its address numeric, make room for an accepted one, run the original,
// settle. The early returns after a successful count settle as well, so that a socket left without
// a descriptor does not stay counted.
int callMethod(lua_State* L)
{
    const WrappedMethod wrapped = LUA_REGISTER::readUpvalueBlock<WrappedMethod>(L, &callMethod);
    const MethodRule& rule = *wrapped.rule;
    switch (rule.kind)
    {
    case MethodKind::SetsFd:
        ZEPH_LOG_ERROR("socket setfd is refused: a script's socket takes no descriptor of the program");
        lua_pushnil(L);
        lua_pushliteral(L, "setfd is refused");
        return 2;
    case MethodKind::SetsOption:
        if (!lingersOnClose(L))
            return wrapped.original(L);
        ZEPH_LOG_ERROR("socket setoption: a lingering close is refused, it would hold the client in the close");
        lua_pushnil(L);
        lua_pushliteral(L, "a lingering close is refused");
        return 2;
    case MethodKind::Collects:
        // The original runs first, so the count falls only after the close.
        wrapped.original(L);
        ScriptDescriptors::letGo(L, 1);
        return 0;
    case MethodKind::Closes:
    {
        // LuaSocket raises an error for a wrong self, so letGo is reached only with a socket at 1.
        const int results = wrapped.original(L);
        ScriptDescriptors::letGo(L, 1);
        return results;
    }
    default:
        break;
    }
    if (!isSocket(L, 1))
        return wrapped.original(L); // LuaSocket's own error for a wrong self
    // Counted before it can make a descriptor (before a connect reaches its host).
    if (!ScriptDescriptors::hold(L, 1, "socket"))
        return pushRefusal(L);
    // On success the argument is replaced in place: connect("localhost", 80) reaches the original
    // with a numeric address and no name left to look up. On failure nil and a message are on top,
    // and settle leaves them there for the return.
    if (rule.addressArgument != 0 &&
        !SocketLookups::makeAddressNumeric(L, rule.addressArgument, "socket address", wrapped.originals.getaddrinfo,
                                           familyOf(L).c_str()))
    {
        settle(L, 1, "socket");
        return 2;
    }
    // The listener is counted already; this asks for one more place, for the socket that accept
    // will give.
    if (rule.kind == MethodKind::Accepts && !ScriptDescriptors::makeRoom(L, "socket accept"))
    {
        settle(L, 1, "socket");
        return pushRefusal(L);
    }
    int results = 0;
    // With a numeric address, bind and the address setters have no name to wait for, so they run
    // directly.
    if (rule.kind == MethodKind::Opens)
        results = wrapped.original(L);
    else if (rule.kind == MethodKind::Connects)
        results = SocketWaits::callConnect(L, wrapped.original);
    else
        results = SocketWaits::callMethod(L, wrapped.original, rule.resume);
    settle(L, 1, "socket");
    // The first result is at -results: a successful accept gives one result, the new socket at -1.
    // A failed accept has nil there, which isSocket turns down, so its nil and message are
    // returned unchanged.
    if (rule.kind == MethodKind::Accepts && results >= 1 && isSocket(L, -results) &&
        !settle(L, -results, "socket accept"))
        return pushRefusal(L);
    return results;
}

// The connect of the module (address, port [, local address, local port [, family]]) as a socket
// of the family made, bound and connected through the wrapped methods, as LuaSocket's own does.
int connectNew(lua_State* L, const Originals& originals)
{
    // The arguments are checked before a socket exists, so a bad one raises its error with nothing
    // to close.
    luaL_checkstring(L, 1);
    luaL_checkany(L, 2);
    const char* const families[] = {"unspec", "inet", "inet6", nullptr};
    const int family = luaL_checkoption(L, 5, "unspec", families);
    // In the order of families: "inet6" is option 2 and takes tcp6, while a missing family gives 0
    // and the plain tcp.
    const lua_CFunction creators[] = {originals.tcp, originals.tcp4, originals.tcp6};
    if (!ScriptDescriptors::makeRoom(L, "socket.connect"))
        return pushRefusal(L);
    // Fixes the layout: the arguments at 1 to 5, absent ones as nil, then the creator's two
    // results at 6 and 7.
    lua_settop(L, 5);
    lua_pushcfunction(L, creators[family]);
    lua_call(L, 0, 2);
    if (!isSocket(L, 6))
        return 2;
    lua_pop(L, 1);
    const int socket = 6;
    if (!settle(L, socket, "socket.connect"))
        return pushRefusal(L);
    // Calls a method with the socket and the address and port at the given stack indices. Success
    // drops both results; failure closes the socket and leaves nil and the message on top, ready
    // for connectNew to return.
    const auto step = [&](const char* method, int address, int port) {
        SocketWaits::pushOwnMethod(L, socket, method);
        lua_pushvalue(L, socket);
        lua_pushvalue(L, address);
        lua_pushvalue(L, port);
        lua_call(L, 3, 2);
        if (!lua_isnil(L, -2))
        {
            lua_pop(L, 2);
            return true;
        }
        closeSocket(L, socket);
        return false;
    };
    // The local end has to be bound before the connect. Called with just a host and a port, index
    // 3 is nil and the bind is skipped.
    if (!lua_isnil(L, 3) && !step("bind", 3, 4))
        return 2;
    if (!step("connect", 1, 2))
        return 2;
    lua_pushvalue(L, socket);
    return 1;
}

int callFunction(lua_State* L)
{
    const WrappedFunction wrapped = LUA_REGISTER::readUpvalueBlock<WrappedFunction>(L, &callFunction);
    const FunctionRule& rule = *wrapped.rule;
    switch (rule.kind)
    {
    case FunctionKind::Creates:
    {
        // Room is asked for before the creation; settle then counts the new socket only if it
        // holds a descriptor already, and closes one the bound does not take.
        if (!ScriptDescriptors::makeRoom(L, rule.name))
            return pushRefusal(L);
        const int results = wrapped.original(L);
        if (results >= 1 && isSocket(L, -results) && !settle(L, -results, rule.name))
            return pushRefusal(L);
        return results;
    }
    case FunctionKind::Connects:
        return connectNew(L, wrapped.originals);
    case FunctionKind::Selects:
        return SocketWaits::callSelect(L, wrapped.original);
    case FunctionKind::Sleeps:
        // The original sleep is not handed on, unlike select's.
        return SocketWaits::callSleep(L);
    case FunctionKind::LooksUp:
        break;
    }
    return SocketLookups::call(L, rule.name, wrapped.original, rule.resolver);
}

// Null when the field is missing or holds no C function, which makes wrapField leave that field
// alone.
lua_CFunction functionOf(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    const lua_CFunction function = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    return function;
}

// The closure's one upvalue is a block that callMethod or callFunction reads back, so the Wrapped
// type given here must be the one that closure reads.
template <typename Wrapped, typename Rule>
void wrapField(lua_State* L, int table, lua_CFunction closure, const Rule& rule, const Originals& originals)
{
    const lua_CFunction original = functionOf(L, table, rule.name);
    if (original == nullptr)
        return;
    LUA_REGISTER::pushUpvalueBlock(L, closure, Wrapped{original, &rule, originals});
    lua_pushcclosure(L, closure, 1);
    lua_setfield(L, table, rule.name);
}

// Changes the class's tables in place, so its sockets get the wrappers through their shared
// metatable. Lua finds methods through __index but the finaliser in the metatable itself, hence
// the two targets.
template <std::size_t Count>
void wrapClass(lua_State* L, const char* name, const MethodRule (&rules)[Count], const Originals& originals)
{
    // For an unregistered class luaL_getmetatable pushes nil, which is popped before leaving.
    if (luaL_getmetatable(L, name) != LUA_TTABLE)
    {
        lua_pop(L, 1);
        return;
    }
    const int metatable = lua_gettop(L);
    lua_getfield(L, metatable, "__index");
    const int methods = lua_gettop(L);
    for (const MethodRule& rule : rules)
        wrapField<WrappedMethod>(L, rule.kind == MethodKind::Collects ? metatable : methods, &callMethod, rule,
                                 originals);
    lua_pop(L, 2);
}
}

int open(lua_State* L)
{
    luaopen_socket_core(L);
    const int module = lua_gettop(L);
    lua_getfield(L, module, "dns");
    const int dns = lua_gettop(L);
    // Read before the loops below replace these fields: afterwards the same reads would give
    // callFunction, which cannot run without its upvalue.
    const Originals originals{functionOf(L, dns, "getaddrinfo"), functionOf(L, module, "tcp"),
                              functionOf(L, module, "tcp4"), functionOf(L, module, "tcp6")};
    for (const FunctionRule& rule : kFunctions)
        wrapField<WrappedFunction>(L, rule.table != nullptr ? dns : module, &callFunction, rule, originals);
    lua_pop(L, 1);
    for (const char* name : kSocketClasses)
    {
        if (std::strncmp(name, "tcp", 3) == 0)
            wrapClass(L, name, kStreamMethods, originals);
        else
            wrapClass(L, name, kDatagramMethods, originals);
    }
    lua_settop(L, module);
    return 1;
}
}
