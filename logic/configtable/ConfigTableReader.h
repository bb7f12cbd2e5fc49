#pragma once

#include "engine/memory/ShortTextEquality.h"
#include "engine/memory/String.h"

#include <array>
#include <cstdint>
#include <string>

struct lua_State;

namespace QUADRON
{
// Reads the keys of a configuration table that a game script handed over, one key at a time,
// as every configuration loader does: a key is applied only when its value is not nil; a bool
// takes a boolean as it is and counts any other value as true when it converts to a number
// other than 0 and NaN; a float takes a number and an integer an integer, another type
// counting as 0; text takes a string or a number's text, any other value giving the empty
// text. Each read leaves the stack as it was.
//
// A table holds a dozen of the scores of keys a loader asks for: the reader notes the string
// keys it holds once, in a filter of their lengths and letters, and skips the lookup of a key
// the filter shows absent. A table with a metatable (whose __index may answer any key) or with
// more entries than the filter is worth is looked up key by key.
//
// A reader that holds the values keeps the walk's keys and values on the stack above the table
// until it goes, so that a key read is answered from its slot with no lookup at all; it cuts the
// stack back to where it found it when it goes, so it suits a scope that leaves nothing on the
// stack (a loader's), not a function that returns values pushed meanwhile.
class ConfigTableReader
{
public:
    // Ids that size a configuration table come from scripts: at most this many entries' worth.
    static constexpr std::int32_t MaxConfigId = 1 << 20;

    enum class Walk
    {
        NoteKeys,
        HoldValues,
    };

    // The table at index of L (made absolute).
    ConfigTableReader(lua_State* L, int index, Walk walk = Walk::NoteKeys);
    ~ConfigTableReader();
    ConfigTableReader(const ConfigTableReader&) = delete;
    ConfigTableReader& operator=(const ConfigTableReader&) = delete;

    bool isTable() const { return m_bTable; }
    // False only when the table surely lacks a value for key. Always inline (as are the reads),
    // so that a literal key's length and filter bit fold to constants.
    [[gnu::always_inline]] bool mayHold(const char* key) const
    {
        if (!m_bFiltered)
            return m_bTable;
        const std::uint32_t bit = keyBit(key, std::char_traits<char>::length(key));
        return (m_keyFilter[bit >> 6] >> (bit & 63) & 1) != 0;
    }
    lua_State* getState() const { return m_pState; }
    int getIndex() const { return m_nIndex; }

    [[gnu::always_inline]] bool read(const char* key, bool& out) const { return mayHold(key) && readPast(key, out); }
    [[gnu::always_inline]] bool read(const char* key, float& out) const { return mayHold(key) && readPast(key, out); }
    [[gnu::always_inline]] bool read(const char* key, std::int32_t& out) const { return mayHold(key) && readPast(key, out); }
    [[gnu::always_inline]] bool read(const char* key, ZEPH::String& out) const { return mayHold(key) && readPast(key, out); }

    // Pushes the field when it is a table and answers true; else pushes nothing.
    [[gnu::always_inline]] bool pushSubtable(const char* key) const
    {
        if (!mayHold(key))
            return false;
        return m_nHeldTop == 0 ? pushLookedUpSubtable(key) : pushHeldSubtable(heldSlotOf(key));
    }

    // False, with an ERROR naming the loader, for an id that is negative or at or above
    // MaxConfigId.
    static bool checkConfigId(std::int64_t id, const char* loader);
    // The size a table grows to so that it holds id: 2 * id + 2.
    static std::size_t grownSize(std::int32_t id) { return 2 * static_cast<std::size_t>(id) + 2; }

private:
    // A read past the filter: from the key's slot while the reader holds values, else by a
    // lookup. Inline, so that a literal key's length and bit fold for the slot's search.
    template <typename Value>
    [[gnu::always_inline]] bool readPast(const char* key, Value& out) const
    {
        return m_nHeldTop == 0 ? readLookedUp(key, out) : readHeld(heldSlotOf(key), out);
    }
    // The held slot of the key's value; 0 when the table has none. The first key of the key's
    // filter bit is compared inline, where a literal key's length folds; the rest of its list
    // (keys whose bits collide) is searched out of line.
    [[gnu::always_inline]] int heldSlotOf(const char* key) const
    {
        const std::size_t length = std::char_traits<char>::length(key);
        const std::uint8_t first = m_firstHeldAtBit[keyBit(key, length)];
        if (first == 0)
            return 0;
        const HeldKey& held = m_heldKeys[first - 1u];
        if (held.length == length && ZEPH::sameShortText(held.text, key, length))
            return held.valueSlot;
        return heldSlotAfter(held.next, key, length);
    }
    int heldSlotAfter(std::uint8_t entry, const char* key, std::size_t length) const;

    // For bool, float, std::int32_t and ZEPH::String; readHeld from a held slot (0: absent).
    template <typename Value>
    bool readLookedUp(const char* key, Value& out) const;
    template <typename Value>
    bool readHeld(int slot, Value& out) const;
    bool pushLookedUpSubtable(const char* key) const;
    bool pushHeldSubtable(int slot) const;

    // Pushes the value of the key; false (popped) when it is nil.
    bool pushValue(const char* key) const;

    void noteKeys(Walk walk);

    // A string key the walk held: its text (kept alive by its slot) and the slot of its value.
    struct HeldKey
    {
        const char* text;
        std::size_t length;
        int valueSlot;
        // The next key of the same filter bit, plus one; 0 ends the list.
        std::uint8_t next;
    };
    [[gnu::always_inline]] static constexpr std::uint32_t keyBit(const char* key, std::size_t length)
    {
        if (length == 0)
            return 0;
        const auto letter = [key](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(key[at])); };
        std::uint32_t hash = static_cast<std::uint32_t>(length);
        hash = hash * 31 + letter(0);
        hash = hash * 31 + letter(length / 2);
        hash = hash * 31 + letter(length - 1);
        return (hash * 2654435761u) >> 24;
    }

    // Entries walked to fill the filter before the reader gives it up as not worth it.
    static constexpr int MaxFilteredEntries = 64;

    lua_State* m_pState;
    int m_nIndex;
    bool m_bTable;
    bool m_bFiltered = false;
    std::array<std::uint64_t, 4> m_keyFilter{};
    // Above the table: the stack top the reader found, while it holds values; else 0.
    int m_nHeldTop = 0;
    // The exceptions in flight when the reader began to hold: more when it goes mean a Lua
    // error unwinds through it.
    int m_nUncaughtExceptions = 0;
    // The first held key of each filter bit, plus one; 0 for none. Cleared only by a reader that
    // holds values.
    std::array<std::uint8_t, 256> m_firstHeldAtBit;
    std::array<HeldKey, MaxFilteredEntries> m_heldKeys;
};
}
