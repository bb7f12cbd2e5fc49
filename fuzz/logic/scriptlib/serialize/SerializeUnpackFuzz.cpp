// A serialize stream from outside (a peer's message, a saved blob), read by each of the three
// readers scripts reach: the first byte chooses the string reader (deseristring_string), a
// contiguous copy (deserialize) or a block chain (unpack); the rest is the stream.
#include "logic/scriptlib/serialize/BlockChain.h"
#include "logic/scriptlib/serialize/LiveBuffers.h"
#include "logic/scriptlib/serialize/SerializeFormat.h"
#include "logic/scriptlib/serialize/SerializeLib.h"

#include "fuzz/support/FuzzLuaState.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace QUADRON::Serialize;

namespace
{
// Calls seri.<name> with the value on top of the stack as its argument.
void callSeri(lua_State* L, const char* name)
{
    lua_getglobal(L, "seri");
    lua_getfield(L, -1, name);
    lua_replace(L, -2);
    lua_insert(L, -2);
    lua_pcall(L, 1, LUA_MULTRET, 0);
}

// The stream's own length field says how many of its bytes count: written from the size here,
// so the readers reach the records instead of stopping at the header.
void readCopy(lua_State* L, const std::uint8_t* bytes, std::size_t size)
{
    const auto length = static_cast<std::int32_t>(size + kLengthSize);
    std::uint8_t* copy = LiveBuffers::makeCopy(length);
    if (!copy)
        return;
    for (int i = 0; i < kLengthSize; ++i)
        copy[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> (8 * i));
    if (size > 0)
        std::memcpy(copy + kLengthSize, bytes, size);
    lua_pushlightuserdata(L, copy);
    callSeri(L, "deserialize");
    LiveBuffers::releaseCopy(copy);
}

void readChain(lua_State* L, const std::uint8_t* bytes, std::size_t size)
{
    BlockChain chain;
    chain.write(bytes, size);
    const auto length = static_cast<std::int32_t>(chain.length());
    Block* head = chain.release();
    LiveBuffers::addChain(head, length);
    lua_pushlightuserdata(L, head);
    callSeri(L, "unpack");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzLuaState lua;
    static const bool ready = [] {
        luaL_requiref(lua.L, "seri", &luaopen_serialize, 1);
        lua_pop(lua.L, 1);
        return true;
    }();
    (void)ready;
    if (size == 0)
        return 0;
    const std::uint8_t* stream = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 3)
    {
    case 0:
        lua_pushlstring(lua.L, reinterpret_cast<const char*>(stream), length);
        callSeri(lua.L, "deseristring_string");
        break;
    case 1:
        readCopy(lua.L, stream, length);
        break;
    default:
        readChain(lua.L, stream, length);
        break;
    }
    lua.reset();
    return 0;
}
