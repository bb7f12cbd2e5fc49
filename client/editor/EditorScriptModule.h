#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <string>
#include <string_view>

struct lua_State;

// The world-editing script module "editor.core": checks the Lua core version and leaves the
// module table on the stack, for require.
extern "C" int luaopen_editor_core(lua_State* L);

namespace QUADRON
{
class MapInstance;

// What "editor.core" reaches in the layers above it (the client map's saving, the platform
// shell), installed by them, and the parts of it that stand alone. Main thread.
class EditorScriptModule
{
public:
    // The client map's own saving: in place, and as a copy at a path it continues in (which may
    // throw the map error of an existing storage there).
    using SaveMap = bool (*)(MapInstance& map);
    using SaveMapAs = bool (*)(MapInstance& map, const ZEPH::String& path);
    static void setMapSaving(SaveMap save, SaveMapAs saveAs);
    // The shell's answer to the editor's notification; without one "notify" answers the empty
    // text, as the base shell does.
    using ShellNotify = ZEPH::String (*)(const ZEPH::String& text);
    static void setShellNotify(ShellNotify notify);

    // "gen_instance_id"'s clock in tenths of a microsecond since 1970; null for the system's.
    using Clock = std::int64_t (*)();
    static void setClock(Clock clock);
    // An instance id of that clock's microsecond, counted with the instances' own ids.
    static std::uint64_t nextInstanceId();

    // UTF-8 text as UTF-16 code units, low byte first, behind the mark U+FEFF; false for text
    // that is not well-formed UTF-8 (overlong forms, surrogates, values above U+10FFFF, cut
    // sequences).
    static bool toUtf16(std::string_view text, std::string& bytes);
};
}
