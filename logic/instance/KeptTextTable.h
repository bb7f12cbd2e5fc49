#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <type_traits>
#include <utility>

// What a table an instance keeps for scripts takes (Instance::setterTextBytes), and a table that
// counts it as it is written, so that the charge around a script's call reads it without a walk.
namespace QUADRON
{
// The text a kept value holds: a text, the first of a pair, or for a value of another kind
// nothing, unless it has a textLength of its own.
inline std::size_t textLength(const ZEPH::String& text)
{
    return text.size();
}
template <typename V>
std::size_t textLength(const V&)
{
    return 0;
}
template <typename V, typename Flag>
std::size_t textLength(const std::pair<V, Flag>& value)
{
    return textLength(value.first);
}

// What an entry of a table takes besides its texts: its value in a node of the table's links (a
// tree's three and its colour, or a hash table's next link and hash).
template <typename Map>
constexpr std::size_t heldEntryBytes()
{
    constexpr std::size_t NodeLinkBytes = 4 * sizeof(void*);
    return sizeof(typename Map::value_type) + NodeLinkBytes;
}
// A table's entries alone, for one that holds no texts.
template <typename Map>
std::size_t heldEntryBytes(const Map& entries)
{
    return entries.size() * heldEntryBytes<Map>();
}
template <typename Map>
std::size_t heldTextBytes(const Map& entries)
{
    std::size_t bytes = heldEntryBytes(entries);
    for (const auto& [key, value] : entries)
        bytes += textLength(key) + textLength(value);
    return bytes;
}

// A table of Map kept for scripts, holding heldTextBytes of its entries as they are written: its
// entries are read freely, and written only through the writers here, which keep the count.
template <typename Map>
class KeptTextTable
{
public:
    using key_type = typename Map::key_type;
    using mapped_type = typename Map::mapped_type;
    using value_type = typename Map::value_type;
    using const_iterator = typename Map::const_iterator;

    KeptTextTable() = default;
    // A whole table at once, its nodes reused where the table has them.
    KeptTextTable& operator=(const Map& entries)
    {
        m_entries = entries;
        m_nBytes = heldTextBytes(m_entries);
        return *this;
    }
    KeptTextTable& operator=(Map&& entries)
    {
        m_entries = std::move(entries);
        m_nBytes = heldTextBytes(m_entries);
        return *this;
    }

    const Map& entries() const { return m_entries; }
    std::size_t bytes() const { return m_nBytes; }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    template <typename K>
    const_iterator find(const K& key) const
    {
        return m_entries.find(key);
    }
    template <typename K>
    std::size_t count(const K& key) const
    {
        return m_entries.count(key);
    }
    const mapped_type& at(const key_type& key) const { return m_entries.at(key); }

    template <typename K, typename V>
    void insert_or_assign(K&& key, V&& value)
    {
        auto [entry, added] = m_entries.try_emplace(std::forward<K>(key));
        m_nBytes += added ? heldEntryBytes<Map>() + textLength(entry->first) : 0;
        replace(entry->second, std::forward<V>(value));
    }
    // The value of key, added as initial when absent, changed by edit(value&).
    template <typename K, typename V, typename Edit>
    void edit(K&& key, V&& initial, Edit&& change)
    {
        auto [entry, added] = m_entries.try_emplace(std::forward<K>(key), std::forward<V>(initial));
        m_nBytes += added ? heldEntryBytes<Map>() + textLength(entry->first) + textLength(entry->second) : 0;
        m_nBytes -= textLength(entry->second);
        std::forward<Edit>(change)(entry->second);
        m_nBytes += textLength(entry->second);
    }
    // The number of key, added as initial when absent, for the caller to read and write.
    template <typename K>
    mapped_type& numberAt(K&& key, mapped_type initial)
    {
        static_assert(std::is_arithmetic_v<mapped_type>, "a text is written through the writers above");
        auto [entry, added] = m_entries.try_emplace(std::forward<K>(key), initial);
        m_nBytes += added ? heldEntryBytes<Map>() + textLength(entry->first) : 0;
        return entry->second;
    }
    template <typename K>
    std::size_t erase(const K& key)
    {
        const const_iterator found = m_entries.find(key);
        if (found == m_entries.end())
            return 0;
        erase(found);
        return 1;
    }
    const_iterator erase(const_iterator entry)
    {
        m_nBytes -= heldEntryBytes<Map>() + textLength(entry->first) + textLength(entry->second);
        return m_entries.erase(entry);
    }
    void clear()
    {
        m_entries.clear();
        m_nBytes = 0;
    }

private:
    template <typename V>
    void replace(mapped_type& value, V&& replacement)
    {
        m_nBytes -= textLength(value);
        value = std::forward<V>(replacement);
        m_nBytes += textLength(value);
    }

    Map m_entries;
    std::size_t m_nBytes = 0;
};
}
