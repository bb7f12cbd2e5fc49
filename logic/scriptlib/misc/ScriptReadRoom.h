#pragma once

#include "platform/zip/ZipFile.h"

#include <cstdint>
#include <utility>

struct lua_State;

namespace QUADRON
{
// One read a script asks for, on its state's thread: a packed file (an entry of the game's or
// the media's zip) that states more bytes than the state's memory limit leaves room for is
// refused before a byte is inflated, with "not enough memory" logged, so that a few deflated
// megabytes in a downloaded game cannot make gigabytes natively. The script then gets nil.
class ScriptReadRoom
{
public:
    // Runs read (native code only: a script error would jump past the end of the bound); false
    // when it met a packed file too large.
    template <typename Read>
    static bool read(lua_State* L, const char* function, Read&& read)
    {
        ScriptReadRoom room(L, function);
        std::forward<Read>(read)();
        return !room.m_bRefused;
    }

private:
    ScriptReadRoom(lua_State* L, const char* function);
    ScriptReadRoom(const ScriptReadRoom&) = delete;
    ScriptReadRoom& operator=(const ScriptReadRoom&) = delete;

    bool admits(std::uint64_t statedSize);

    lua_State* m_L;
    const char* m_pFunction;
    bool m_bRefused = false;
    Platform::ZipFile::SizeAdmission m_admission;
};
}
