#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace QUADRON
{
// The limits of a script state that runs code downloaded with a game: the client's engine
// (which the world takes over) and the world's own. Scripts keep every library they use, less
// what reaches past the game:
// - nothing that starts programs or waits for them: os.execute, io.popen, the misc library's
//   process functions, package.loadlib and the searchers of native libraries;
// - files only inside the folders the misc library lets scripts reach (ScriptFilePath): io.open,
//   io.lines, io.input, io.output, os.remove, os.rename, the path functions of "lfs" and the
//   profile file of "lsprofiler"; os.tmpname, whose file lies outside them, is gone;
// - source text only: load, loadfile, dofile and the engine's own loaders (require through the
//   engine's searcher, doFile, loadLua) refuse precompiled chunks with a logged error;
// - of the debug library only traceback and getinfo, which error handling needs;
// - os.exit ends the game through the application's normal end (the exit request), never the
//   process at once;
// - the files and folder listings its scripts keep open count against the state's bound of held
//   descriptors (HeldFiles.h), as its LuaSocket sockets do;
// - the state holds at most memoryLimitFor(the machine's memory) bytes: a script that grows
//   without end has its growth refused with an error, and the game goes on;
// - one call from the program into scripts runs at most CallTimeLimitMs of script time (in
//   coroutines too): a script that never returns is stopped with an error, and the game goes on.
class GameScriptLimits
{
public:
    // Far beyond what a frame's scripts take, and what a loading script takes between the
    // program's own loads (which do not count); short enough that a user waits for it rather
    // than ending the client.
    static constexpr std::uint32_t CallTimeLimitMs = 10000;

    // A quarter of the machine's memory leaves the rest to the program's own (meshes, textures,
    // sound) and to the other programs the user runs; the floor of 512 MB is many times what a
    // game's scripts hold, for a machine that does not say its memory.
    static constexpr std::size_t MemoryLimitFloor = std::size_t(512) << 20;
    static std::size_t memoryLimitFor(std::uint64_t physicalBytes);

    // L must be the state of a LUA_REGISTER::LuaEngine. Call after the state's modules are in
    // package.loaded: a module opened afterwards is not limited. False, with an error logged,
    // for a state of no engine (left unchanged). A state limited before is left as it is, so the
    // world may apply the limits to the engine it takes over. Leaves the stack as it was.
    static bool apply(lua_State* L);

    // What os.exit of a limited state calls: the application's normal end. Without one (a state
    // with no application) os.exit logs an error and does nothing.
    using ExitRequest = void (*)();
    static void setExitRequest(ExitRequest request);
};
}
