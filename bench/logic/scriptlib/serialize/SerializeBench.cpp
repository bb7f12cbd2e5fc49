// Pack and unpack throughput (MB of stream a second) of the serialize library on a table of
// 10,000 mixed entries, against cjson encoding and decoding the same table in the same run.

#include "logic/scriptlib/serialize/SerializeLib.h"

#include "bench/support/RatioReporter.h"
#include "engine/script/LuaCModules.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Half array, half named entries: integers of every width, floats, strings short and long,
// booleans and small nested tables.
const char* const kBuildTable = R"(
  local t = {}
  for i = 1, 5000 do
    local kind = i % 5
    if kind == 0 then t[i] = i * 977
    elseif kind == 1 then t[i] = i / 7
    elseif kind == 2 then t[i] = 'entry' .. i
    elseif kind == 3 then t[i] = (i % 2 == 0)
    else t[i] = {x = i, y = i * 0.5, name = string.rep('n', 40)} end
  end
  for i = 1, 5000 do t['key' .. i] = (i % 2 == 0) and string.rep('v', i % 64) or {i, -i, i * 1.25} end
  return t
)";

class Fixture
{
public:
    Fixture()
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        luaL_requiref(L, "seri", &luaopen_serialize, 0);
        lua_setglobal(L, "seri");
        luaL_requiref(L, "cjson", &luaopen_cjson, 0);
        lua_setglobal(L, "cjson");
        if (luaL_dostring(L, kBuildTable) != LUA_OK)
        {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            std::abort();
        }
        lua_setglobal(L, "data");
        luaL_dostring(L, "packed = seri.serialize_string(data); encoded = cjson.encode(data)");
    }
    ~Fixture() { lua_close(L); }

    // Calls library.function(global) and drops the results; gives the bytes of global.
    std::size_t call(const char* library, const char* function, const char* global)
    {
        lua_getglobal(L, library);
        lua_getfield(L, -1, function);
        lua_getglobal(L, global);
        lua_call(L, 1, LUA_MULTRET);
        lua_settop(L, 0);
        return streamBytes();
    }

    std::size_t streamBytes()
    {
        lua_getglobal(L, "packed");
        const std::size_t size = lua_rawlen(L, -1);
        lua_pop(L, 1);
        return size;
    }

    lua_State* L;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void run(benchmark::State& state, const char* library, const char* function, const char* global)
{
    Fixture& lua = fixture();
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = lua.call(library, function, global);
    // Both sides count the serialize stream's bytes, so MB/s compare like with like.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void packChainAndUnpack(benchmark::State& state)
{
    Fixture& lua = fixture();
    for (auto _ : state)
    {
        luaL_dostring(lua.L, "seri.unpack(seri.pack(data))");
        lua_settop(lua.L, 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lua.streamBytes()));
}

void encodeAndDecode(benchmark::State& state)
{
    Fixture& lua = fixture();
    for (auto _ : state)
    {
        luaL_dostring(lua.L, "cjson.decode(cjson.encode(data))");
        lua_settop(lua.L, 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lua.streamBytes()));
}
}

BENCHMARK_CAPTURE(run, pack, "seri", "serialize_string", "data")->Name("Pack/seri")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, encode, "cjson", "encode", "data")->Name("Pack/cjson")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, unpack, "seri", "deseristring_string", "packed")
    ->Name("Unpack/seri")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, decode, "cjson", "decode", "encoded")->Name("Unpack/cjson")->Unit(benchmark::kMicrosecond);
BENCHMARK(packChainAndUnpack)->Name("ChainRoundTrip/seri")->Unit(benchmark::kMicrosecond);
BENCHMARK(encodeAndDecode)->Name("ChainRoundTrip/cjson")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("seri / cjson time", "seri", "cjson");
    return Bench::runBenchmarks(argc, argv, reporter);
}
