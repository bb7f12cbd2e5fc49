/*
 * Gives scripts named blocks of shared memory as Lua userdata. create and open push an object
 * first and then fill it, so that an error at a later step leaves a constructed object for Lua's
 * collector. Each block obtained must pass counted, which applies a bound per state and one per
 * process before the object goes back to the script. write and read then move one length-prefixed
 * string through a mapping made for that call, and collect gives the count back.
 */
#include "logic/scriptlib/misc/ShareMemoryObject.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace QUADRON
{
namespace
{
// The prefix is put before every name, so a script's "a" becomes "pelorin.a" in both create and
// open, which is how the two meet on one block.
std::string blockName(const char* name)
{
    std::string block(ShareMemoryObject::BlockNamePrefix);
    block += name;
    return block;
}

// Shared by all states of the process: counted raises it and collect lowers it, once for each
// object whose m_bCounted is set.
std::atomic<std::size_t> s_nOpen{0};
// The registry key of the states' shares: the address of this object.
const char s_stateShareKey = 0;
}

// Takes the state's share first and the process's place second. The share sits in a local until
// both succeed, so a refusal by the process bound lets it go on return.
ShareMemoryObject::Count ShareMemoryObject::counted(lua_State* L)
{
    LUA_REGISTER::ScriptStateShare::Hold share = LUA_REGISTER::ScriptStateShare::take(L, &s_stateShareKey, MostOpen);
    Count count = Count::StateFull;
    if (share)
    {
        // fetch_add returns the value before the addition: with 63 open it gives 63 and the block
        // is counted, with 64 open it gives 64 and the addition is undone below. Adding before
        // testing keeps two threads from both taking the last place.
        count = s_nOpen.fetch_add(1) < MostOpen ? Count::Counted : Count::ProcessFull;
        if (count == Count::ProcessFull)
            s_nOpen.fetch_sub(1);
    }
    if (count != Count::Counted)
    {
        // m_bCounted stays false here, so the later finaliser does not lower a count this object
        // never raised.
        m_memory.close();
        return count;
    }
    m_bCounted = true;
    m_stateShare = std::move(share);
    return count;
}

int ShareMemoryObject::refuseUncounted(lua_State* L, Count count, const char* verb, const char* name)
{
    if (count == Count::StateFull)
        return luaL_error(L, "[ERROR] can't %s share memory %s: this state's scripts hold %d open, their share of the %d"
                             " the most scripts may",
                          verb, name, static_cast<int>(MostOpenOfAState), static_cast<int>(MostOpen));
    return luaL_error(L, "[ERROR] can't %s share memory %s: %d are open, the most scripts may", verb, name,
                      static_cast<int>(MostOpen));
}

// Leaves the new userdata on top of the stack, where create and open return it as their result.
// The constructor runs before the metatable is set, because __gc would otherwise destroy an object
// that was never built.
ShareMemoryObject* ShareMemoryObject::push(lua_State* L)
{
    void* block = lua_newuserdata(L, sizeof(ShareMemoryObject));
    ShareMemoryObject* object = new (block) ShareMemoryObject();
    // True the first time in a state, when the table is new and must be filled; later calls just
    // push the registered one.
    if (luaL_newmetatable(L, MetatableName))
    {
        static const luaL_Reg methods[] = {{"write", write}, {"read", read}, {nullptr, nullptr}};
        luaL_newlib(L, methods);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, collect);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    return object;
}

// Raises a Lua error unless argument 1 is a userdata with this metatable, so the methods can use
// the result without a null test.
ShareMemoryObject* ShareMemoryObject::check(lua_State* L)
{
    return static_cast<ShareMemoryObject*>(luaL_checkudata(L, 1, MetatableName));
}

int ShareMemoryObject::collect(lua_State* L)
{
    ShareMemoryObject* object = check(L);
    // The flag is cleared as it is read, so one object lowers the process count at most once.
    if (std::exchange(object->m_bCounted, false))
        s_nOpen.fetch_sub(1);
    object->~ShareMemoryObject();
    // A script may call the finaliser itself (getmetatable(shm).__gc(shm)): without its metatable
    // the ended object is no longer a shared memory to the methods, nor finalised again.
    lua_pushnil(L);
    lua_setmetatable(L, 1);
    return 0;
}

int ShareMemoryObject::create(lua_State* L)
{
    // The conversion keeps the low 32 bits: 4294967296 becomes 0 and is refused below like a plain
    // zero.
    const char* name = luaL_checkstring(L, 1);
    // The size is a 32-bit quantity, as the block's creators elsewhere take it.
    const std::uint32_t maxLength = static_cast<std::uint32_t>(luaL_checkinteger(L, 2));
    ShareMemoryObject* object = push(L);
    // Charged before the block is created. The object holds the charge, so it lasts until the
    // object is destroyed.
    object->m_charge = LUA_REGISTER::NativeCharge::takeBehindProxy(L, maxLength, sizeof(ShareMemoryObject));
    if (maxLength == 0 || !object->m_memory.create(blockName(name), maxLength))
        return luaL_error(L, "[ERROR] can't create share memory %s with maxlen %d", name, static_cast<int>(maxLength));
    if (const Count count = object->counted(L); count != Count::Counted)
        return refuseUncounted(L, count, "create", name);
    object->m_strName = name;
    object->m_nMaxLength = maxLength;
    return 1;
}

int ShareMemoryObject::open(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    ShareMemoryObject* object = push(L);
    if (!object->m_memory.open(blockName(name)))
        return luaL_error(L, "[ERROR] can't open share memory %s", name);
    if (const Count count = object->counted(L); count != Count::Counted)
        return refuseUncounted(L, count, "open", name);
    object->m_strName = name;
    return 1;
}

int ShareMemoryObject::write(lua_State* L)
{
    ShareMemoryObject* object = check(L);
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, 2, &length);
    // Widened to 64 bits so that adding the header cannot wrap before the comparison. With a
    // maximum of 16, 8 bytes of data need 16 and fit, while 9 need 17 and are refused.
    const std::uint64_t needed = static_cast<std::uint64_t>(length) + HeaderSize;
    if (object->m_nMaxLength < needed)
        return luaL_error(L, "[ERROR] data size is biger %d than %d", static_cast<int>(needed),
                          static_cast<int>(object->m_nMaxLength));
    Platform::SharedMemory::View view = object->m_memory.map(needed, true);
    if (!view)
        return luaL_error(L, "[ERROR] can't write share memory %s with len %d", object->m_strName.c_str(),
                          static_cast<int>(length));
    // Written byte by byte, so the layout does not depend on the machine's byte order: a length of
    // 300 is stored as 0x2C, 0x01 and six zeros.
    for (std::uint64_t i = 0; i < HeaderSize; ++i)
        view.data()[i] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(length) >> (8 * i)) & 0xFF);
    if (length != 0)
        std::memcpy(view.data() + HeaderSize, data, length);
    return 0;
}

int ShareMemoryObject::read(lua_State* L)
{
    ShareMemoryObject* object = check(L);
    const std::uint64_t size = object->m_memory.size();
    Platform::SharedMemory::View view = object->m_memory.map(size, false);
    // The size test must come before the subtraction further down, which would wrap to a huge
    // number for a block shorter than its header.
    if (!view || size < HeaderSize)
        return luaL_error(L, "[ERROR] can't read share memory %s", object->m_strName.c_str());
    std::uint64_t length = 0;
    for (std::uint64_t i = 0; i < HeaderSize; ++i)
        length |= static_cast<std::uint64_t>(view.data()[i]) << (8 * i);
    // Another process may have written a length that the block cannot hold.
    if (length > size - HeaderSize)
        return luaL_error(L, "[ERROR] share memory %s claims %I bytes but holds %I", object->m_strName.c_str(),
                          static_cast<lua_Integer>(length), static_cast<lua_Integer>(size - HeaderSize));
    // The explicit length keeps zero bytes inside the data, and Lua takes its own copy before the
    // view goes.
    lua_pushlstring(L, reinterpret_cast<const char*>(view.data() + HeaderSize), static_cast<std::size_t>(length));
    return 1;
}
}
