// data_encode and data_decode of the misc library against the serialize library's
// serialize_string and deseristring_string, on one table of 10,000 mixed entries (integers,
// floats, strings, booleans and small nested tables, in the array and the hash part). Both are
// called from the same Lua loop; the rate counter gives MB/s of encoded bytes, and the ratio
// is the misc library's time over the serialize library's.

#include "bench/support/RatioReporter.h"
#include "logic/scriptlib/misc/MiscLuaLib.h"
#include "logic/scriptlib/serialize/SerializeLib.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

namespace
{
// The first loop sets every index from 1 to 5000, and false still counts as a value, so the
// sequence has no holes. For example, i = 5 stores the integer 39595, i = 8 stores true and i = 4
// stores {4, 'x', y = 2.0}.
const char* const kBuildTable = R"(
    local t = {}
    for i = 1, 5000 do
        local kind = i % 5
        if kind == 0 then t[i] = i * 7919
        elseif kind == 1 then t[i] = i + 0.25
        elseif kind == 2 then t[i] = 'item' .. i
        elseif kind == 3 then t[i] = (i % 2 == 0)
        else t[i] = {i, 'x', y = i * 0.5} end
    end
    for i = 1, 5000 do
        local kind = i % 4
        if kind == 0 then t['k' .. i] = -i
        elseif kind == 1 then t['k' .. i] = 'value ' .. i
        elseif kind == 2 then t['k' .. i] = 1.0e10 / i
        else t['k' .. i] = {n = i} end
    end
    return t)";

class CodecState
{
public:
    CodecState() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        QUADRON::MiscLuaLib::registerModule(L, QUADRON::MiscLuaLib::ProcessFunctions::LeftOut);
        // The last argument, 0, sets no global; the module only goes into package.loaded, where
        // the later require 'seri' finds it. The call leaves a copy on the stack, hence the pop.
        luaL_requiref(L, "seri", luaopen_serialize, 0);
        lua_pop(L, 1);
        luaL_dostring(L, (std::string("data = (function() ") + kBuildTable + " end)()").c_str());
        // Both encodings are made once and kept as globals, so the decode runs don't depend on an
        // encode run having gone first.
        luaL_dostring(L, "misc = require 'misc' seri = require 'seri' "
                         "miscBytes = misc.data_encode(data) seriBytes = seri.serialize_string(data)");
    }
    ~CodecState() { lua_close(L); }

    std::size_t length(const char* global)
    {
        lua_getglobal(L, global);
        // For a string this is its length in bytes, embedded zeros included.
        const std::size_t size = lua_rawlen(L, -1);
        lua_pop(L, 1);
        return size;
    }

    void run(benchmark::State& state, const char* code, const char* bytesGlobal)
    {
        luaL_loadstring(L, code);
        // Keeping the compiled chunk in the registry leaves parsing out of the timed loop.
        const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
        for (auto _ : state)
        {
            // lua_pcall pops the function it calls, so the chunk is pushed again for each pass.
            lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
            if (lua_pcall(L, 0, 0, 0) != LUA_OK)
            {
                state.SkipWithError(lua_tostring(L, -1));
                // The message is popped only after it has been read, since Lua may free the string
                // once it's off the stack.
                lua_pop(L, 1);
                break;
            }
        }
        luaL_unref(L, LUA_REGISTRYINDEX, chunk);
        // Decoding is also counted in encoded bytes, each library by the length of its own
        // encoding.
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(length(bytesGlobal)));
    }

    lua_State* L;
};

CodecState& codecs()
{
    // Built on the first call, which comes before run enters its timed loop, then shared by all
    // four benchmarks.
    static CodecState state;
    return state;
}

void encodeMisc(benchmark::State& state)
{
    codecs().run(state, "misc.data_encode(data)", "miscBytes");
}

void encodeSerialize(benchmark::State& state)
{
    codecs().run(state, "seri.serialize_string(data)", "seriBytes");
}

void decodeMisc(benchmark::State& state)
{
    codecs().run(state, "misc.data_decode(miscBytes)", "miscBytes");
}

void decodeSerialize(benchmark::State& state)
{
    codecs().run(state, "seri.deseristring_string(seriBytes)", "seriBytes");
}
}

BENCHMARK(encodeMisc)->Name("encode/misc");
BENCHMARK(encodeSerialize)->Name("encode/serialize");
BENCHMARK(decodeMisc)->Name("decode/misc");
BENCHMARK(decodeSerialize)->Name("decode/serialize");

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("data encoding, misc over serialize", "misc", "serialize");
    return Bench::runBenchmarks(argc, argv, reporter);
}
