#pragma once

struct lua_State;

namespace QUADRON
{
// The small utilities of "editor.core": digests, UTF-16 text, the process id, instance ids and
// zip writing. Zip handles are checked against the archives the state has open, so a closed or
// made-up one is an argument error, and archives still open when the state closes are dropped
// unwritten. Paths from scripts pass the misc library's confinement. Main thread.
class EditorScriptUtilities
{
public:
    static int md5(lua_State* L);
    static int toUtf16(lua_State* L);
    static int pid(lua_State* L);
    static int zipOpen(lua_State* L);
    static int zipAddData(lua_State* L);
    static int zipAddFile(lua_State* L);
    static int zipClose(lua_State* L);
    static int genInstanceId(lua_State* L);
};
}
