#include "logic/scriptlib/serialize/SerializeLib.h"

#include "logic/scriptlib/serialize/BlockChain.h"
#include "logic/scriptlib/serialize/ChainSource.h"
#include "logic/scriptlib/serialize/ContiguousSource.h"
#include "logic/scriptlib/serialize/LiveBuffers.h"
#include "logic/scriptlib/serialize/StreamReader.h"
#include "logic/scriptlib/serialize/StreamWriter.h"

#include "engine/script/NativeCharge.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace QUADRON::Serialize
{
namespace
{
LUA_REGISTER::NativeCharge chargeHeld(lua_State* L, std::size_t bytes)
{
    return LUA_REGISTER::NativeCharge::take(L, bytes, LUA_REGISTER::NativeCharge::EndedBy::Owner);
}

// Writes the values from stack index first on into chain; the chain is recorded as live, charged
// to the script's state while it is (past the limit the chain goes with the error).
int finishChain(lua_State* L, BlockChain& chain, int first)
{
    StreamWriter writer(L, chain);
    writer.writeArguments(first);
    const auto length = static_cast<std::int32_t>(chain.length());
    LUA_REGISTER::NativeCharge charge = writer.takeCharge();
    Block* head = chain.release();
    LiveBuffers::addChain(head, length, std::move(charge));
    lua_pushlightuserdata(L, head);
    return 1;
}

int pack(lua_State* L)
{
    BlockChain chain;
    return finishChain(L, chain, 1);
}

int append(lua_State* L)
{
    if (!lua_isuserdata(L, 1))
    {
        BlockChain chain;
        return finishChain(L, chain, 2);
    }
    Block* first = nullptr;
    std::int32_t length = 0;
    // Continuing a spent or foreign address would write into memory that is not a chain.
    if (!LiveBuffers::takeChain(lua_touserdata(L, 1), first, length))
        return luaL_error(L, "Need a block to append");
    BlockChain chain(first, length);
    return finishChain(L, chain, 2);
}

int unpack(lua_State* L)
{
    Block* first = nullptr;
    std::int32_t length = 0;
    if (!lua_isuserdata(L, 1) || !LiveBuffers::takeChain(lua_touserdata(L, 1), first, length))
        return luaL_error(L, "Need a block to unpack");
    lua_settop(L, 0);
    ChainSource source(first, length);
    return StreamReader<ChainSource>(L, source, true).readAll();
}

const Block* liveChainArgument(lua_State* L, std::int32_t& length)
{
    const Block* first = nullptr;
    if (!lua_isuserdata(L, 1) || !LiveBuffers::findChain(lua_touserdata(L, 1), first, length))
        luaL_error(L, "dump null pointer");
    return first;
}

int serialize(lua_State* L)
{
    std::int32_t length = 0;
    const Block* first = liveChainArgument(L, length);
    std::uint8_t* copy = LiveBuffers::makeCopy(length, chargeHeld(L, static_cast<std::size_t>(length)));
    if (!copy)
        return luaL_error(L, "not enough memory");
    copyChain(first, length, copy);
    storeLength(copy, length);
    lua_pushlightuserdata(L, copy);
    lua_pushinteger(L, length);
    return 2;
}

int deserialize(lua_State* L)
{
    const std::uint8_t* bytes = nullptr;
    std::int32_t length = 0;
    if (!lua_isuserdata(L, 1) || !LiveBuffers::findCopy(lua_touserdata(L, 1), bytes, length))
        return luaL_error(L, "deserialize null pointer");
    lua_settop(L, 0);
    ContiguousSource source(bytes, length);
    return StreamReader<ContiguousSource>(L, source, true).readAll();
}

int serializeString(lua_State* L)
{
    BlockChain chain;
    StreamWriter(L, chain).writeArguments(1);
    const auto length = static_cast<std::int32_t>(chain.length());
    std::unique_ptr<Block, void (*)(Block*)> head(chain.release(), &releaseBlocks);
    luaL_Buffer buffer;
    auto* bytes = reinterpret_cast<std::uint8_t*>(luaL_buffinitsize(L, &buffer, static_cast<std::size_t>(length)));
    copyChain(head.get(), length, bytes);
    luaL_pushresultsize(&buffer, static_cast<std::size_t>(length));
    return 1;
}

int deserializeString(lua_State* L)
{
    std::size_t size = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(luaL_checklstring(L, 1, &size));
    // The length field is the script's to forge: it must cover itself and stay inside the string.
    std::int64_t length = -1;
    if (size >= static_cast<std::size_t>(kLengthSize))
        length = static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                           (static_cast<std::uint32_t>(bytes[3]) << 24));
    if (length < kLengthSize || length > static_cast<std::int64_t>(size))
        return luaL_error(L, "Invalid serialize stream %d (line:%d)", static_cast<int>(size), CheckHeader);
    ContiguousSource source(bytes, static_cast<std::int32_t>(length));
    return StreamReader<ContiguousSource>(L, source, false).readAll();
}

int dump(lua_State* L)
{
    std::int32_t length = 0;
    const Block* block = liveChainArgument(L, length);
    std::printf("Len = %d\n", length - kLengthSize);
    std::size_t offset = kLengthSize;
    for (std::int32_t left = length - kLengthSize; left > 0; --left)
    {
        if (offset == kBlockSize)
        {
            block = block->pNext;
            offset = 0;
        }
        std::printf("%02x ", block->data[offset++]);
    }
    std::printf("\n");
    return 0;
}

const luaL_Reg kFunctions[] = {
    {"pack", &pack},
    {"append", &append},
    {"unpack", &unpack},
    {"serialize", &serialize},
    {"deserialize", &deserialize},
    {"serialize_string", &serializeString},
    {"deseristring_string", &deserializeString},
    {"dump", &dump},
    {nullptr, nullptr},
};
}
}

extern "C" int luaopen_serialize(lua_State* L)
{
    luaL_newlib(L, QUADRON::Serialize::kFunctions);
    return 1;
}
