/*
 * Converts script text between UTF-8, UTF-16, tab rows and Base64, and reads or replaces files
 * that hold it. The script's bytes come in as views through checkBytes and go back as copies
 * through pushBytes, with explicit lengths throughout. A file path has to pass
 * ScriptFilePath::confine before the file is touched; writes then go through replaceFile and table
 * reads through readTableText. A refused path or a failed read or write is logged and gives the
 * script no value, while text that cannot be converted raises a Lua error.
 */
#include "logic/scriptlib/misc/Base64.h"
#include "logic/scriptlib/misc/MiscFunctions.h"
#include "logic/scriptlib/misc/ScriptFilePath.h"
#include "logic/scriptlib/misc/ScriptReadRoom.h"
#include "logic/scriptlib/misc/TabText.h"
#include "logic/scriptlib/misc/Utf16Text.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "platform/fs/DurableFile.h"

#include <climits>
#include <string>
#include <string_view>

namespace QUADRON::MiscFunctions
{
namespace
{
// Slots asked for beyond one per column; filling the tables holds at most four at a time above the
// arguments: the list, a row, a column name and its cell.
constexpr int kCsvStackRoom = 10;

// The view points into Lua's own string, so it holds only while that value stays on the stack. A
// number is converted to a string in place; other types raise a Lua error.
std::string_view checkBytes(lua_State* L, int index)
{
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, index, &length);
    return std::string_view(data, length);
}

// lua_pushlstring copies the bytes, so the view's source may go away afterwards.
void pushBytes(lua_State* L, std::string_view bytes)
{
    lua_pushlstring(L, bytes.data(), bytes.size());
}

// Replaces the file at the script's path with the bytes through the durable replace, so that a
// crash mid-write leaves the old file rather than a truncated one; false (logged) for a refused
// path or a failed write.
bool replaceFile(lua_State* L, const char* function, std::string_view bytes)
{
    std::string systemPath;
    if (!ScriptFilePath::confine(ZEPH::String(checkBytes(L, 1)), function, systemPath))
        return false;
    if (Platform::DurableFile::replace(systemPath, bytes.data(), bytes.size()))
        return true;
    ZEPH_LOG_ERROR("%s: cannot write %s", function, systemPath.c_str());
    return false;
}

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    // substr stops at the end of bytes, so a text shorter than the prefix compares unequal instead
    // of being read past its end.
    return bytes.substr(0, prefix.size()) == prefix;
}

// The file's text, from the file system or, for a path inside the game folder, from the game's
// resources; empty when neither has it.
ZEPH::String readTableText(const ZEPH::String& path)
{
    ZEPH::String text;
    // An empty file counts as not found here, so the game's resources are still asked.
    if (ZEPH::FileResourceManager::ReadFileAsText(path, text) && !text.empty())
        return text;
    const ZEPH::FileResourceManager* resources = ZEPH::FileResourceManager::Instance();
    if (!resources)
        return ZEPH::String();
    ZEPH::String name = path;
    if (const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current())
    {
        const ZEPH::String gamePath = roots->getGamePath();
        const std::size_t at = gamePath.empty() ? ZEPH::String::npos : path.find(gamePath);
        // With the game path "/game/", the path "/game/data/a.csv" becomes the resource name
        // "data/a.csv". A path without the game path in it is looked up as it stands.
        if (at != ZEPH::String::npos)
            name = path.substr(at + gamePath.size());
    }
    return resources->scriptOpenResourceAsStrInGame(name);
}
}

// Takes the text itself, not a path. A UTF-8 mark is cut off, text with a little-endian UTF-16
// mark is converted (FF FE 41 00 gives "A"), and other bytes pass through unchanged.
int read_text(lua_State* L)
{
    const std::string_view bytes = checkBytes(L, 1);
    if (bytes.size() > 2 && startsWith(bytes, "\xEF\xBB\xBF"))
    {
        pushBytes(L, bytes.substr(3));
        return 1;
    }
    if (bytes.size() > 1 && startsWith(bytes, "\xFF\xFE"))
    {
        std::string utf8;
        if (!Utf16Text::littleEndianToUtf8(bytes.substr(2), true, true, utf8))
            return luaL_error(L, "read_text: invalid UTF-16 text");
        pushBytes(L, utf8);
        return 1;
    }
    pushBytes(L, bytes);
    return 1;
}

// The bytes are written as they come: no mark is added and their encoding is not checked. Argument
// 2 is checked before replaceFile runs, so one of the wrong type leaves the file alone.
int write_utf8(lua_State* L)
{
    if (!replaceFile(L, "write_utf8", checkBytes(L, 2)))
        return 0;
    lua_pushboolean(L, 1);
    return 1;
}

int write_utf16(lua_State* L)
{
    const std::string_view text = checkBytes(L, 2);
    std::u16string wide;
    if (!Utf16Text::fromUtf8(text, wide))
    {
        // Invalid text leaves the file empty, as a write that failed once the file was open.
        replaceFile(L, "write_utf16", std::string_view());
        return luaL_error(L, "write_utf16: invalid UTF-8 text");
    }
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * wide.size());
    for (const char16_t unit : wide)
    {
        // Low byte first, to match the FF FE mark: the euro sign, unit 20AC, is written as AC 20.
        // A character above U+FFFF arrives as two units, written in turn.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    if (!replaceFile(L, "write_utf16", bytes))
        return 0;
    lua_pushboolean(L, 1);
    return 1;
}

// Gives the cells of one line and the offset from decodeLine, which a script can pass back as
// argument 2 to go on from there. Offsets count bytes from 0. When decodeLine answers false there
// are no values, which can end such a loop.
int csv_decode(lua_State* L)
{
    const std::string_view text = checkBytes(L, 1);
    lua_Integer start = 0;
    if (!lua_isnoneornil(L, 2))
    {
        int isInteger = 0;
        // "12" and 3.0 convert to integers; 2.5 does not and starts at 0, as a negative offset
        // does.
        start = lua_tointegerx(L, 2, &isInteger);
        if (!isInteger || start < 0)
            start = 0;
    }
    TabText::Row cells;
    std::size_t next = 0;
    if (!TabText::decodeLine(text, static_cast<std::size_t>(start), cells, next))
        return 0;
    lua_createtable(L, static_cast<int>(cells.size()), 0);
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        pushBytes(L, cells[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_pushinteger(L, static_cast<lua_Integer>(next));
    return 2;
}

int csv_encode(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    TabText::Row cells;
    // Cells are taken from index 1 up to the first nil, so {"a", nil, "c"} encodes "a" alone.
    // Popping the value in each round keeps the stack from growing with the table.
    for (lua_Integer i = 1;; ++i)
    {
        if (lua_geti(L, 1, i) == LUA_TNIL)
        {
            lua_pop(L, 1);
            break;
        }
        std::size_t length = 0;
        const char* cell = luaL_checklstring(L, -1, &length);
        cells.emplace_back(cell, length);
        lua_pop(L, 1);
    }
    pushBytes(L, TabText::encodeLine(cells));
    return 1;
}

// Row 0 of the file names the columns, and firstRow counts the data rows after it from 1. The
// script gets a list of rows keyed by column name, then the list of names.
int read_csv_file(lua_State* L)
{
    const ZEPH::String path(checkBytes(L, 1));
    lua_Integer firstRow = 1;
    // An argument such as 2.0 or "2" is not of integer type and leaves the first row at 1.
    if (lua_isinteger(L, 2))
        firstRow = lua_tointeger(L, 2);
    if (firstRow < 1)
        firstRow = 1;

    // Just the verdict of confine is used: readTableText takes the script's own path, from which
    // it also derives the resource name.
    std::string ignored;
    if (!ScriptFilePath::confine(path, "read_csv_file", ignored))
        return 0;
    ZEPH::String text;
    if (!ScriptReadRoom::read(L, "read_csv_file", [&] { text = readTableText(path); }))
        return 0;
    if (text.empty())
    {
        ZEPH_LOG_ERROR("failed to read csv file: %s", path.c_str());
        return 0;
    }

    std::string_view bytes(text.data(), text.size());
    // Declared outside the branch below because bytes may come to view it and must stay valid
    // until parseTable has run.
    std::string utf8;
    if (bytes.size() > 2 && startsWith(bytes, "\xEF\xBB\xBF"))
    {
        bytes.remove_prefix(3);
    }
    else if (bytes.size() >= 2 && startsWith(bytes, "\xFF\xFE"))
    {
        if (!Utf16Text::littleEndianToUtf8(bytes.substr(2), false, false, utf8))
            return luaL_error(L, "read_csv_file: invalid UTF-16 text in %s", path.c_str());
        bytes = utf8;
    }

    const std::vector<TabText::Row> rows = TabText::parseTable(bytes);
    if (rows.empty())
    {
        lua_newtable(L);
        lua_newtable(L);
        return 2;
    }
    const TabText::Row& names = rows.front();
    // The size test comes first, so that neither the cast to int nor the addition can overflow.
    if (names.size() > static_cast<std::size_t>(INT_MAX - kCsvStackRoom) ||
        !lua_checkstack(L, static_cast<int>(names.size()) + kCsvStackRoom))
    {
        ZEPH_LOG_ERROR("Failed to read csv file. Cannot allocate enough space for stack");
        return 0;
    }

    // With a header and 4 data rows, rows.size() is 5: firstRow 3 stores rows 3 and 4 as entries 1
    // and 2. firstRow 9 is cut to 5, which gives an empty list and keeps the subtraction below
    // from wrapping.
    const std::size_t first = static_cast<std::size_t>(firstRow) < rows.size() ? static_cast<std::size_t>(firstRow) : rows.size();
    lua_createtable(L, static_cast<int>(rows.size() - first), 0);
    lua_Integer stored = 0;
    for (std::size_t r = first; r < rows.size(); ++r)
    {
        const TabText::Row& row = rows[r];
        lua_createtable(L, 0, static_cast<int>(names.size()));
        // Cells beyond the named columns have no field to go to and are left out.
        const std::size_t cells = row.size() < names.size() ? row.size() : names.size();
        for (std::size_t c = 0; c < cells; ++c)
        {
            pushBytes(L, names[c]);
            pushBytes(L, row[c]);
            // Pops the name and the cell. Where two columns share a name the later cell replaces
            // the earlier one; a short row leaves its last fields nil.
            lua_rawset(L, -3);
        }
        lua_rawseti(L, -2, ++stored);
    }
    // The row tables keep no column order, so this list carries it.
    lua_createtable(L, static_cast<int>(names.size()), 0);
    for (std::size_t c = 0; c < names.size(); ++c)
    {
        pushBytes(L, names[c]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(c + 1));
    }
    return 2;
}

int base64_encode(lua_State* L)
{
    pushBytes(L, Base64::encode(checkBytes(L, 1)));
    return 1;
}

int base64_decode(lua_State* L)
{
    pushBytes(L, Base64::decode(checkBytes(L, 1)));
    return 1;
}
}
