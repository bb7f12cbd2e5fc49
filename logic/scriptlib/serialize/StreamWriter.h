#pragma once

#include "engine/script/NativeCharge.h"
#include "logic/scriptlib/serialize/BlockChain.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace QUADRON::Serialize
{
// Writes script values as records into a chain. Misuse (a value too deep, a type that has no
// record) raises the script error; the chain then frees itself as the error unwinds. The blocks
// are charged to the script's state as they are written: one table holding a long string many
// times would otherwise fill native memory before the chain could be charged whole.
class StreamWriter
{
public:
    StreamWriter(lua_State* L, BlockChain& chain);

    // Writes the values at stack indices first to the top, at depth 0.
    void writeArguments(int first);
    // The charge of the chain's blocks as written, moved out for the record that keeps the chain.
    LUA_REGISTER::NativeCharge takeCharge();

private:
    // Charges the blocks that more bytes after those written will need; past the state's limit
    // raises "not enough memory", past the stream's length field "serialize stream too long".
    void makeRoom(std::size_t more);
    void writeValue(int index, int depth);
    void writeInteger(lua_Integer value);
    void writeReal(lua_Number value);
    void writeString(int index);
    void writeTable(int index, int depth);
    void writeLittleEndian(std::uint64_t value, int bytes);

    lua_State* L;
    BlockChain& m_chain;
    LUA_REGISTER::NativeCharge m_charge;
    // Chain bytes the charge already covers (also where the state has no bounds, which charge nothing).
    std::int64_t m_nRoom = 0;
};
}
