#pragma once

#include "engine/memory/String.h"

#include <cstdint>

struct lua_State;

namespace QUADRON
{
// Reads the keys of a configuration table that a game script handed over, one key at a time,
// as every configuration loader does: a key is applied only when its value is not nil; a bool
// takes a boolean as it is and counts any other value as true when it converts to a number
// other than 0 and NaN; a float takes a number and an integer an integer, another type
// counting as 0; text takes a string or a number's text, any other value giving the empty
// text. Each read leaves the stack as it was.
class ConfigTableReader
{
public:
    // Ids that size a configuration table come from scripts: at most this many entries' worth.
    static constexpr std::int32_t MaxConfigId = 1 << 20;

    // The table at index of L (made absolute).
    ConfigTableReader(lua_State* L, int index);

    bool isTable() const;
    lua_State* getState() const { return m_pState; }
    int getIndex() const { return m_nIndex; }

    bool read(const char* key, bool& out) const;
    bool read(const char* key, float& out) const;
    bool read(const char* key, std::int32_t& out) const;
    bool read(const char* key, ZEPH::String& out) const;

    // Pushes the field when it is a table and answers true; else pushes nothing.
    bool pushSubtable(const char* key) const;

    // False, with an ERROR naming the loader, for an id that is negative or at or above
    // MaxConfigId.
    static bool checkConfigId(std::int64_t id, const char* loader);
    // The size a table grows to so that it holds id: 2 * id + 2.
    static std::size_t grownSize(std::int32_t id) { return 2 * static_cast<std::size_t>(id) + 2; }

private:
    // Pushes the value of the key; false (popped) when it is nil.
    bool pushValue(const char* key) const;

    lua_State* m_pState;
    int m_nIndex;
};
}
