#include "logic/scriptlib/misc/MiscFunctions.h"
#include "logic/scriptlib/misc/PingTable.h"

#include "engine/script/ScriptBlockingCall.h"
#include "engine/script/ScriptBounds.h"
#include "engine/system/SystemInfo.h"
#include "platform/time/MonotonicClock.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace QUADRON::MiscFunctions
{
namespace
{
constexpr lua_Integer kDefaultPingTimeout = 5000;
// Deflate cannot expand beyond about 1032:1.
constexpr std::uint64_t kMaxInflateRatio = 1032;

void setField(lua_State* L, const char* name, const ZEPH::String& value)
{
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, name);
}
}

int now_microseconds(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(Platform::MonotonicClock::nowNanoseconds() / 1000));
    return 1;
}

int now_nanoseconds(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(Platform::MonotonicClock::nowNanoseconds()));
    return 1;
}

int zlib_compress(lua_State* L)
{
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    if (length > std::numeric_limits<uLong>::max() / 2)
        return 0;
    // Sized by zlib's own bound, so input that does not shrink still fits.
    uLongf size = compressBound(static_cast<uLong>(length));
    std::string stream;
    try
    {
        stream.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(data),
                  static_cast<uLong>(length), 9) != Z_OK)
        return 0;
    lua_pushlstring(L, stream.data(), size);
    return 1;
}

int zlib_uncompress(lua_State* L)
{
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    const lua_Integer wanted = luaL_checkinteger(L, 2);
    if (wanted < 0 || wanted > static_cast<lua_Integer>(std::numeric_limits<std::uint32_t>::max()) ||
        length > std::numeric_limits<uInt>::max())
        return 0;
    // The output grows as data arrives, up to the size the script names and never beyond what
    // the input can expand to, so a large size costs nothing until the data is there.
    const std::uint64_t limit = std::min<std::uint64_t>(static_cast<std::uint64_t>(wanted),
                                                        std::uint64_t(length) * kMaxInflateRatio);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(length);
    std::string bytes;
    std::size_t produced = 0;
    int status = Z_OK;
    try
    {
        for (;;)
        {
            unsigned char spare = 0;
            if (produced == bytes.size() && bytes.size() < limit)
            {
                const std::size_t grown = std::max<std::size_t>(4096, bytes.size() * 2);
                bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, grown)));
            }
            // With the output full, one spare byte tells a stream that ends here from one that
            // needs more room than the script allowed.
            const bool full = produced == bytes.size();
            stream.next_out = full ? &spare : reinterpret_cast<Bytef*>(bytes.data() + produced);
            const std::size_t left = std::min<std::size_t>(bytes.size() - produced, std::numeric_limits<uInt>::max());
            stream.avail_out = full ? 1u : static_cast<uInt>(left);
            const uInt room = stream.avail_out;
            status = ::inflate(&stream, Z_NO_FLUSH);
            if (full && stream.avail_out == 0)
                status = Z_BUF_ERROR;
            if (!full)
                produced += room - stream.avail_out;
            if (status != Z_OK || (full && status != Z_STREAM_END))
                break;
        }
    }
    catch (const std::bad_alloc&)
    {
        status = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return 0;
    lua_pushlstring(L, bytes.data(), produced);
    return 1;
}

int sleep(lua_State* L)
{
    const lua_Integer milliseconds = luaL_optinteger(L, 1, 1);
    if (milliseconds <= 0)
        return 0;
    // The script's own time: a game's call that sleeps for ever is stopped at its limit.
    if (LUA_REGISTER::sleepAsScriptTime(L, std::chrono::milliseconds(milliseconds)) ==
        LUA_REGISTER::ScriptBounds::WaitEnd::CallOverran)
        return LUA_REGISTER::ScriptBounds::raiseOverrun(L);
    return 0;
}

int crush(lua_State*)
{
    // Deliberately not a script error: it tests the crash reporting of the native side.
    throw "crush";
}

namespace
{
// The machine's addresses are a look-up of its name, which may wait in the system's resolver with
// no time-out a caller can give: the script's own time, left to end alone past the call's limit.
LUA_REGISTER::BlockingCallEnd pushSystemInfo(lua_State* L)
{
    auto addresses = std::make_shared<ZEPH::String>();
    const LUA_REGISTER::BlockingCallEnd end = LUA_REGISTER::callAsScriptTime(
        L, "sys_info", [addresses] { *addresses = ZEPH::SystemInfo::getLocalAddresses(); });
    if (end == LUA_REGISTER::BlockingCallEnd::CallOverran)
        return end;
    lua_newtable(L);
    setField(L, "sys", ZEPH::SystemInfo::getSystemName());
    setField(L, "ip", *addresses);
    setField(L, "name", ZEPH::SystemInfo::getHostName());
    return end;
}
}

int sys_info(lua_State* L)
{
    if (pushSystemInfo(L) == LUA_REGISTER::BlockingCallEnd::CallOverran)
        return LUA_REGISTER::ScriptBounds::raiseOverrun(L);
    return 1;
}

int begin_ping(lua_State* L)
{
    const std::string address = luaL_checkstring(L, 1);
    lua_Integer timeout = luaL_optinteger(L, 2, kDefaultPingTimeout);
    if (timeout < 0 || timeout > std::numeric_limits<int>::max())
        timeout = kDefaultPingTimeout;
    const bool useUdp = lua_toboolean(L, 3) != 0;
    switch (PingTable::instance().begin(L, address, static_cast<int>(timeout), useUdp))
    {
    case PingTable::Start::AlreadyPending:
        return 0;
    case PingTable::Start::Failed:
        lua_pushboolean(L, 0);
        return 1;
    case PingTable::Start::Started:
        break;
    }
    lua_pushboolean(L, 1);
    return 1;
}

int end_ping(lua_State* L)
{
    const std::optional<std::int32_t> result = PingTable::instance().end(L, luaL_checkstring(L, 1));
    if (!result)
        return 0;
    if (*result == PingTable::Pending)
        lua_pushboolean(L, 0);
    else
        lua_pushinteger(L, *result);
    return 1;
}
}
