#pragma once

#include "logic/scriptlib/serialize/BlockChain.h"

#include <lua.hpp>

#include <cstdint>

namespace QUADRON::Serialize
{
// Writes script values as records into a chain. Misuse (a value too deep, a type that has no
// record) raises the script error; the chain then frees itself as the error unwinds.
class StreamWriter
{
public:
    StreamWriter(lua_State* L, BlockChain& chain);

    // Writes the values at stack indices first to the top, at depth 0.
    void writeArguments(int first);

private:
    void writeValue(int index, int depth);
    void writeInteger(lua_Integer value);
    void writeReal(lua_Number value);
    void writeString(int index);
    void writeTable(int index, int depth);
    void writeLittleEndian(std::uint64_t value, int bytes);

    lua_State* L;
    BlockChain& m_chain;
};
}
