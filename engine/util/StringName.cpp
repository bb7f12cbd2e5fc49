#include "engine/util/StringName.h"

#include "engine/memory/StlAllocator.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace ZEPH
{
namespace
{
struct ViewHash
{
    std::size_t operator()(std::string_view text) const { return StringName::computeHash(text.data(), text.size()); }
};

// Keys are views of each entry's own text, so a key lives exactly as long as its entry.
using Pool = std::unordered_map<std::string_view, StringName::Entry*, ViewHash, std::equal_to<std::string_view>,
                                SA<std::pair<const std::string_view, StringName::Entry*>>>;

// Pool and lock are made on first use and never destroyed, so names held by globals may be
// released during process exit.
Pool& pool()
{
    static Pool* instance = [] {
        Pool* created = new Pool(8);
        created->max_load_factor(1.0f);
        return created;
    }();
    return *instance;
}

std::mutex& poolLock()
{
    static std::mutex* instance = new std::mutex;
    return *instance;
}

const String& emptyString()
{
    static const String* instance = new String;
    return *instance;
}

std::string_view viewOf(const StringName::Entry& entry)
{
    return std::string_view(entry.text.data(), entry.text.size());
}
}

std::uint32_t StringName::computeHash(const char* text, std::size_t length)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < length; ++i)
    {
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 16777619u;
    }
    return hash;
}

StringName::StringName(const char* text, std::size_t length)
{
    intern(text, length);
}

StringName::StringName(const char* text)
{
    if (text != nullptr)
        intern(text, std::strlen(text));
}

StringName::StringName(const String& text)
{
    intern(text.data(), text.size());
}

StringName::StringName(const StringName& other)
{
    // An entry whose count already reached 0 is being destroyed by its last holder: not revived.
    if (other.m_pEntry != nullptr && other.m_pEntry->count.fetch_add(1) != 0)
        m_pEntry = other.m_pEntry;
}

StringName::StringName(StringName&& other) noexcept : m_pEntry(other.m_pEntry)
{
    other.m_pEntry = nullptr;
}

StringName& StringName::operator=(const StringName& other)
{
    if (this != &other)
    {
        release();
        if (other.m_pEntry != nullptr && other.m_pEntry->count.fetch_add(1) != 0)
            m_pEntry = other.m_pEntry;
    }
    return *this;
}

StringName& StringName::operator=(StringName&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_pEntry = other.m_pEntry;
        other.m_pEntry = nullptr;
    }
    return *this;
}

StringName::~StringName()
{
    release();
}

void StringName::intern(const char* text, std::size_t length)
{
    if (text == nullptr || length == 0 || text[0] == '\0')
        return;

    const std::string_view key(text, length);
    std::lock_guard<std::mutex> guard(poolLock());
    Pool& names = pool();
    const auto found = names.find(key);
    if (found != names.end() && found->second->count.fetch_add(1) != 0)
    {
        m_pEntry = found->second;
        return;
    }

    // No entry, or one whose last holder is releasing it and waits for the lock: a new entry
    // takes over the slot, key included, so the pool never points at the dying entry's text.
    Entry* entry = new Entry{{1}, computeHash(text, length), String(text, length)};
    if (found != names.end())
    {
        auto node = names.extract(found);
        node.key() = viewOf(*entry);
        node.mapped() = entry;
        names.insert(std::move(node));
    }
    else
    {
        names.emplace(viewOf(*entry), entry);
    }
    m_pEntry = entry;
}

void StringName::release()
{
    Entry* entry = m_pEntry;
    m_pEntry = nullptr;
    if (entry == nullptr || entry->count.fetch_sub(1) != 1)
        return;

    std::lock_guard<std::mutex> guard(poolLock());
    Pool& names = pool();
    const auto found = names.find(viewOf(*entry));
    if (found != names.end() && found->second == entry)
        names.erase(found);
    delete entry;
}

const char* StringName::c_str() const
{
    return m_pEntry != nullptr ? m_pEntry->text.c_str() : "";
}

const String& StringName::str() const
{
    return m_pEntry != nullptr ? m_pEntry->text : emptyString();
}

bool StringName::operator==(const String& text) const
{
    if (m_pEntry == nullptr)
        return text.empty();
    return m_pEntry->text == text;
}

std::int32_t StringName::getRefCount() const
{
    return m_pEntry != nullptr ? m_pEntry->count.load() : 0;
}

std::size_t StringName::getPoolSize()
{
    std::lock_guard<std::mutex> guard(poolLock());
    return pool().size();
}
}
