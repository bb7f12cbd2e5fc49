// "md5" of the world-editing module called from Lua on 16 MiB, against OpenSSL's MD5 of the
// same bytes. Both run in every iteration, so the ratio holds on a busy machine; "ratio" is
// our throughput over OpenSSL's, target: at least 0.8.
#include "client/editor/EditorScriptModule.h"

#include "bench/support/RandomBytes.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kBytes = 16u << 20;

// A state with the module and the bytes as the string "data"; the call is compiled once.
struct Scene
{
    Scene() : bytes(Bench::randomBytes(kBytes))
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        luaL_requiref(L, "editor.core", &luaopen_editor_core, 0);
        lua_setglobal(L, "ec");
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        lua_setglobal(L, "data");
        luaL_loadstring(L, "return ec.md5(data)");
        call = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~Scene() { lua_close(L); }

    void hashFromLua()
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, call);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK || lua_rawlen(L, -1) != 32)
            std::abort();
        lua_pop(L, 1);
    }
    void hashOpenSsl() const
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }

    std::vector<std::uint8_t> bytes;
    lua_State* L = nullptr;
    int call = LUA_NOREF;
};

void md5VersusOpenSsl(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    static Scene scene;
    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        scene.hashFromLua();
        const auto middle = Clock::now();
        scene.hashOpenSsl();
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    const double megabytes = static_cast<double>(state.iterations()) * kBytes / 1e6;
    const double oursSeconds = std::chrono::duration<double>(ours).count();
    const double theirsSeconds = std::chrono::duration<double>(theirs).count();
    state.counters["lua_md5_MBps"] = megabytes / oursSeconds;
    state.counters["openssl_MBps"] = megabytes / theirsSeconds;
    state.counters["ratio"] = theirsSeconds / oursSeconds;
}
}

BENCHMARK(md5VersusOpenSsl)->Name("Md5FromLua/versus_openssl")->Unit(benchmark::kMillisecond)->MinTime(2.0);
