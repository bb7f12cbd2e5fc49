/*
 * Gives editor scripts MD5 digests, UTF-16 conversion, the process id, instance ids and zip
 * writing. The Lua entry points read their arguments first, hand the work to helpers that report
 * plain success or failure, and turn a failure into a script error through EditChunkLibrary::fail.
 * An archive made by zipOpen stays in a map belonging to the Lua state until zipClose takes it
 * out, and the calls in between find it there by its handle. The clock behind the instance ids is
 * one variable for the whole process.
 */
#include "client/editor/EditorScriptUtilities.h"

#include "client/editor/EditChunkLibrary.h"
#include "client/editor/EditorScriptModule.h"
#include "engine/checksum/MD5.h"
#include "engine/log/Log.h"
#include "engine/script/LuaStateObject.h"
#include "logic/instance/Instance.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"
#include "platform/zip/ZipFile.h"

#include <lua.hpp>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>

namespace QUADRON
{
namespace
{
// Returned by reference so that setClock writes the same variable nextInstanceId reads; null
// selects the system clock.
EditorScriptModule::Clock& instanceIdClock()
{
    static EditorScriptModule::Clock s_clock = nullptr;
    return s_clock;
}

std::int64_t systemTenthsOfMicroseconds()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // The tick of system_clock differs between standard libraries, so the count goes through
    // nanoseconds first; one second gives 10,000,000.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// The archives a state has open, kept in its registry; collected with the state, which drops
// (does not write) any still open.
struct OpenArchives
{
    // Keyed by the archive's own address, the same pointer the script holds as its handle.
    std::map<const void*, std::unique_ptr<Platform::ZipFile>> open;
};
const char kArchivesKey = 0;

OpenArchives& archivesOf(lua_State* L) { return LUA_REGISTER::luaStateObject<OpenArchives>(L, &kArchivesKey); }

// The open archive of the handle at argument 1; an argument error for any other value.
Platform::ZipFile& checkArchive(lua_State* L)
{
    // The script's pointer serves only as a key to look up and is not dereferenced; null skips the
    // search.
    const void* handle = lua_type(L, 1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, 1) : nullptr;
    OpenArchives& archives = archivesOf(L);
    const auto found = handle != nullptr ? archives.open.find(handle) : archives.open.end();
    if (found == archives.open.end())
        luaL_argerror(L, 1, "open zip handle expected");
    // luaL_argerror does not return, so found is a real entry here.
    return *found->second;
}

// The helpers below hold the strings; the callers raise errors only once they are gone.
Platform::ZipFile* openArchive(lua_State* L, const char* path)
{
    std::string systemPath;
    if (!ScriptFilePath::confine(path, "zip_open", systemPath))
        return nullptr;
    auto archive = std::make_unique<Platform::ZipFile>();
    if (!archive->open(systemPath, Platform::ZipFile::OpenMode::New))
    {
        ZEPH_LOG_ERROR("zip_open: cannot create %s", systemPath.c_str());
        return nullptr;
    }
    // Taken before the move below, which leaves archive empty.
    Platform::ZipFile* handle = archive.get();
    archivesOf(L).open.emplace(handle, std::move(archive));
    return handle;
}

bool addFileToArchive(Platform::ZipFile& archive, std::string_view name, const char* path)
{
    std::string systemPath;
    // A path that confine refuses stops here, before the archive is touched.
    return ScriptFilePath::confine(path, "zip_add_file", systemPath) && archive.addFile(name, systemPath);
}

// The view points into Lua's own string, so it may be used only while that value stays on the
// stack. The length comes from Lua, which keeps zero bytes inside the text.
std::string_view checkText(lua_State* L, int arg)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, arg, &length);
    return {text, length};
}

// Copies the digest into the caller's plain array, so no string object is alive when the caller
// raises a Lua error, which may jump past destructors.
bool hexDigest(std::string_view data, char (&hex)[33])
{
    ZEPH::MD5 digest(data.data(), data.size());
    const ZEPH::String text = digest.hexdigest();
    if (text.size() != 32)
        return false;
    text.copy(hex, 32);
    hex[32] = '\0';
    return true;
}

bool pushUtf16(lua_State* L, std::string_view text)
{
    std::string bytes;
    if (!EditorScriptModule::toUtf16(text, bytes))
        return false;
    lua_pushlstring(L, bytes.data(), bytes.size());
    return true;
}

void appendUnit(std::string& bytes, std::uint32_t unit)
{
    // 0xFEFF goes out as FF FE. The unit must fit in 16 bits, as the casts cut off anything
    // higher.
    bytes.push_back(static_cast<char>(unit & 0xff));
    bytes.push_back(static_cast<char>(unit >> 8));
}
}

void EditorScriptModule::setClock(Clock clock) { instanceIdClock() = clock; }

std::uint64_t EditorScriptModule::nextInstanceId()
{
    const Clock clock = instanceIdClock();
    const std::int64_t tenths = clock != nullptr ? clock() : systemTenthsOfMicroseconds();
    return static_cast<std::uint64_t>(Instance::allocateId(static_cast<std::uint64_t>(tenths / 10)));
}

// The result is built in a local string and swapped in at the end, so bytes is unchanged on
// failure. Empty text succeeds and gives just the mark.
bool EditorScriptModule::toUtf16(std::string_view text, std::string& bytes)
{
    std::string out;
    // Enough for any input: one byte becomes two, two or three become two, and four become four.
    // The extra unit is the mark.
    out.reserve(2 * (text.size() + 1));
    appendUnit(out, 0xFEFF);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end)
    {
        const unsigned char lead = *p++;
        std::uint32_t code = lead;
        int more = 0;
        std::uint32_t least = 0;
        if (lead >= 0x80)
        {
            // least is the smallest value that needs a sequence of this length: E0 80 80 decodes
            // to 0, below 0x800, and is refused further down. Leads C0 and C1 could only begin
            // overlong forms, so they fail at once, as does a stray continuation byte.
            if (lead >= 0xC2 && lead <= 0xDF)
                more = 1, code = lead & 0x1F, least = 0x80;
            else if (lead >= 0xE0 && lead <= 0xEF)
                more = 2, code = lead & 0x0F, least = 0x800;
            else if (lead >= 0xF0 && lead <= 0xF4)
                more = 3, code = lead & 0x07, least = 0x10000;
            else
                return false;
            // Checked before the loop, which would otherwise read past the end of a cut sequence.
            if (end - p < more)
                return false;
            for (int n = 0; n < more; ++n, ++p)
            {
                if ((*p & 0xC0) != 0x80)
                    return false;
                code = (code << 6) | (*p & 0x3F);
            }
            if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return false;
        }
        if (code >= 0x10000)
        {
            // Split into a surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D
            // and lower ten 0xDE00.
            code -= 0x10000;
            appendUnit(out, 0xD800 | (code >> 10));
            appendUnit(out, 0xDC00 | (code & 0x3FF));
        }
        else
            appendUnit(out, code);
    }
    bytes.swap(out);
    return true;
}

int EditorScriptUtilities::md5(lua_State* L)
{
    // The last argument is the one digested, so with two it is the second. With none, index 1 lets
    // checkText report the missing argument.
    const std::string_view data = checkText(L, lua_gettop(L) > 0 ? lua_gettop(L) : 1);
    if (data.empty())
        EditChunkLibrary::fail(L, "data is empty");
    char hex[33];
    if (!hexDigest(data, hex))
        EditChunkLibrary::fail(L, "data is empty");
    lua_pushlstring(L, hex, 32);
    return 1;
}

int EditorScriptUtilities::toUtf16(lua_State* L)
{
    const std::string_view text = checkText(L, 1);
    if (!pushUtf16(L, text))
        EditChunkLibrary::fail(L, "bad conversion");
    return 1;
}

int EditorScriptUtilities::pid(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(::getpid()));
    return 1;
}

int EditorScriptUtilities::zipOpen(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    Platform::ZipFile* archive = openArchive(L, path);
    if (archive == nullptr)
        EditChunkLibrary::fail(L, "new zip error!");
    lua_pushlightuserdata(L, archive);
    return 1;
}

int EditorScriptUtilities::zipAddData(lua_State* L)
{
    Platform::ZipFile& archive = checkArchive(L);
    const std::string_view name = checkText(L, 2);
    const std::string_view data = checkText(L, 3);
    if (!archive.addData(name, data))
        EditChunkLibrary::fail(L, "add data to zip error");
    return 0;
}

int EditorScriptUtilities::zipAddFile(lua_State* L)
{
    Platform::ZipFile& archive = checkArchive(L);
    const std::string_view name = checkText(L, 2);
    const char* path = luaL_checkstring(L, 3);
    if (!addFileToArchive(archive, name, path))
        EditChunkLibrary::fail(L, "add data to zip error");
    return 0;
}

int EditorScriptUtilities::zipClose(lua_State* L)
{
    Platform::ZipFile& archive = checkArchive(L);
    // A failed write drops the changes, so the handle is dead either way.
    const bool written = archive.close();
    // Destroys the ZipFile, so archive must not be used past this line.
    archivesOf(L).open.erase(&archive);
    if (!written)
        EditChunkLibrary::fail(L, "flush zip error");
    return 0;
}

int EditorScriptUtilities::genInstanceId(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(EditorScriptModule::nextInstanceId()));
    return 1;
}
}
