#include "engine/script/ClassInfo.h"

#include "engine/script/LuaClassName.h"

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
}

ClassInfo::ClassInfo(const std::type_info& type) : m_pType(&type) {}

ClassInfo& ClassInfo::recordOf(const std::type_info& type)
{
    auto& table = records();
    auto found = table.find(type);
    if (found == table.end())
        found = table.emplace(type, std::unique_ptr<ClassInfo>(new ClassInfo(type))).first;
    return *found->second;
}

ClassInfo* ClassInfo::find(const std::type_info& type)
{
    auto& table = records();
    auto found = table.find(type);
    return found == table.end() ? nullptr : found->second.get();
}

bool ClassInfo::setClassName(const char* name)
{
    if (!fitsClassName(name))
        return false;
    std::memcpy(m_szClassName, name, std::strlen(name) + 1);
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
    if (!cached->second.bReachable)
        return nullptr;
    for (Upcast upcast : cached->second.casts)
        object = upcast(object);
    return object;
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
