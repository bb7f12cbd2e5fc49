#include "engine/script/ClassInfo.h"

#include "engine/script/LuaClassName.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

namespace LUA_REGISTER
{
namespace
{
// Deeper base chains than this are taken for a cycle and not followed.
constexpr int MaxBaseDepth = 64;

// Adding a base changes which roads exist, so every cached road is dropped with it.
std::uint64_t s_nBaseGeneration = 1;

std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>>& records()
{
    static std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> table;
    return table;
}

// Every polymorphic push asks for the record of the object's dynamic type, and hashing the
// type's name costs more than the rest of the push's native work: each thread remembers its
// recent answers by the address of the type's record of the compiler. Records are never removed,
// so a remembered record stays right; a remembered absence only until the next record is made.
std::atomic<std::uint64_t> s_nRecordGeneration{0};

struct FoundRecord
{
    const std::type_info* pType = nullptr;
    ClassInfo* pRecord = nullptr;
    std::uint64_t nGeneration = 0;
};
constexpr std::size_t FoundRecordSlots = 64;
thread_local FoundRecord t_foundRecords[FoundRecordSlots];

FoundRecord& foundRecordSlot(const std::type_info& type)
{
    return t_foundRecords[(reinterpret_cast<std::uintptr_t>(&type) >> 3) % FoundRecordSlots];
}

// Every call of a method bound on a base converts its object to that base: each thread also
// remembers its recent roads by the pair of records, without hashing into the class's cache.
// A remembered road holds for the generation of bases it was found in.
struct KnownPath
{
    const ClassInfo* pFrom = nullptr;
    const ClassInfo* pTo = nullptr;
    std::uint64_t nGeneration = 0;
    const void* pPath = nullptr;
};
constexpr std::size_t KnownPathSlots = 64;
thread_local KnownPath t_knownPaths[KnownPathSlots];

KnownPath& knownPathSlot(const ClassInfo* from, const ClassInfo* to)
{
    const std::uintptr_t key = (reinterpret_cast<std::uintptr_t>(from) >> 4) ^ (reinterpret_cast<std::uintptr_t>(to) >> 3);
    return t_knownPaths[key % KnownPathSlots];
}
}

ClassInfo::ClassInfo(const std::type_info& type) : m_pType(&type) {}

ClassInfo& ClassInfo::recordOf(const std::type_info& type)
{
    auto& table = records();
    auto found = table.find(type);
    if (found == table.end())
    {
        found = table.emplace(type, std::unique_ptr<ClassInfo>(new ClassInfo(type))).first;
        s_nRecordGeneration.fetch_add(1, std::memory_order_relaxed);
    }
    return *found->second;
}

ClassInfo* ClassInfo::find(const std::type_info& type)
{
    FoundRecord& slot = foundRecordSlot(type);
    const std::uint64_t generation = s_nRecordGeneration.load(std::memory_order_relaxed);
    if (slot.pType == &type && (slot.pRecord != nullptr || slot.nGeneration == generation))
        return slot.pRecord;
    auto& table = records();
    auto found = table.find(type);
    ClassInfo* record = found == table.end() ? nullptr : found->second.get();
    slot = {&type, record, generation};
    return record;
}

bool ClassInfo::setClassName(const char* name)
{
    if (!fitsClassName(name))
        return false;
    std::memcpy(m_szClassName, name, std::strlen(name) + 1);
    claimLuaClassName(*m_pType, name);
    return true;
}

const char* ClassInfo::luaClassName() const
{
    if (m_pLuaClassName == nullptr)
        m_pLuaClassName = getLuaClassName(*m_pType);
    return m_pLuaClassName;
}

void ClassInfo::addBase(ClassInfo& base, Upcast upcast)
{
    for (const BaseLink& link : m_bases)
    {
        if (link.pBase == &base)
            return;
    }
    m_bases.push_back({&base, upcast});
    ++s_nBaseGeneration;
}

void* ClassInfo::castTo(const ClassInfo& target, void* object) const
{
    if (&target == this)
        return object;
    const CastPath& path = pathTo(target);
    if (!path.bReachable)
        return nullptr;
    for (Upcast upcast : path.casts)
        object = upcast(object);
    return object;
}

const ClassInfo::CastPath& ClassInfo::pathTo(const ClassInfo& target) const
{
    KnownPath& known = knownPathSlot(this, &target);
    if (known.pFrom == this && known.pTo == &target && known.nGeneration == s_nBaseGeneration)
        return *static_cast<const CastPath*>(known.pPath);
    if (m_nCacheGeneration != s_nBaseGeneration)
    {
        m_pathCache.clear();
        m_nCacheGeneration = s_nBaseGeneration;
    }
    auto cached = m_pathCache.find(&target);
    if (cached == m_pathCache.end())
    {
        CastPath path;
        path.bReachable = findPath(target, path.casts, 0);
        cached = m_pathCache.emplace(&target, std::move(path)).first;
    }
    // The cache's nodes stay where they are until the next generation empties it.
    known = {this, &target, s_nBaseGeneration, &cached->second};
    return cached->second;
}

bool ClassInfo::findPath(const ClassInfo& target, std::vector<Upcast>& casts, int depth) const
{
    if (&target == this)
        return true;
    if (depth >= MaxBaseDepth)
        return false;
    for (const BaseLink& link : m_bases)
    {
        casts.push_back(link.upcast);
        if (link.pBase->findPath(target, casts, depth + 1))
            return true;
        casts.pop_back();
    }
    return false;
}
}
