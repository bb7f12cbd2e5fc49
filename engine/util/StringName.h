#pragma once

#include "engine/memory/String.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// An interned, reference-counted name: equal texts share one pooled entry, so a name is one
// pointer, a copy is one atomic increment and two interned names compare by pointer.
// The empty name holds no entry.
class StringName
{
public:
    struct Entry
    {
        std::atomic<std::int32_t> count; // handles that hold the entry; the pool holds none
        std::uint32_t hash;              // FNV-1a of the text
        String text;
    };

    StringName() = default;
    StringName(const char* text, std::size_t length);
    StringName(const char* text);
    StringName(const String& text);
    StringName(const StringName& other);
    StringName(StringName&& other) noexcept;
    StringName& operator=(const StringName& other);
    StringName& operator=(StringName&& other) noexcept;
    ~StringName();

    // Drops this handle's reference; the handle is empty afterwards.
    void release();

    bool empty() const { return m_pEntry == nullptr; }
    const char* c_str() const;
    const String& str() const;

    bool operator==(const StringName& other) const { return m_pEntry == other.m_pEntry; }
    bool operator==(const String& text) const;

    // Handles holding this name's entry (0 for the empty name).
    std::int32_t getRefCount() const;

    // Entries in the pool, for tests and statistics.
    static std::size_t getPoolSize();

    static std::uint32_t computeHash(const char* text, std::size_t length);

private:
    void intern(const char* text, std::size_t length);

    Entry* m_pEntry = nullptr;
};
}
