#pragma once

#include <lua.hpp>

namespace QUADRON
{
// The scripts' compact binary form of values: data_encode and data_decode of the misc library.
// The byte format is described in DataEncoding.cpp.
class DataEncoding
{
public:
    // Tables nested deeper than this are refused on both sides (a table that holds itself
    // included), so no input can exhaust the native stack.
    static constexpr int MaxDepth = 200;
    // How many bytes of a malformed input the one-off table-count diagnostic shows.
    static constexpr int MaxDumpBytes = 256;

    // data_encode(...): every argument into one string.
    static int encode(lua_State* L);
    // data_decode(text): every value of the string, in order.
    static int decode(lua_State* L);
};
}
