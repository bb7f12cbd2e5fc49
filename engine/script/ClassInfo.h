#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace LUA_REGISTER
{
// What the binding knows of one program type: its Lua class-name buffer and the casts to its
// direct bases. A proxy keeps the most-derived object with its record, so converting it to a
// base walks the registered casts and applies every pointer adjustment on the way: multiple and
// virtual inheritance convert correctly, and a class outside the object's ancestry is refused.
class ClassInfo
{
public:
    using Upcast = void* (*)(void*);
    static constexpr std::size_t ClassNameSize = 256;

    template <typename T>
    static ClassInfo& of()
    {
        static ClassInfo& info = recordOf(typeid(std::remove_cv_t<T>));
        return info;
    }

    // The record of a type that has one, else null.
    static ClassInfo* find(const std::type_info& type);

    const std::type_info& type() const { return *m_pType; }

    // The class-name buffer: the name the class was last opened or linked as a parent under,
    // empty before. A name of ClassNameSize characters or more does not fit: it is refused
    // (false) and the buffer keeps what it held.
    const char* className() const { return m_szClassName; }
    bool setClassName(const char* name);
    static bool fitsClassName(const char* name) { return std::strlen(name) < ClassNameSize; }

    // The Lua class name of the type (getLuaClassName), looked up once.
    const char* luaClassName() const;

    template <typename Derived, typename Base>
    static void addBase()
    {
        static_assert(std::is_base_of_v<Base, Derived>, "not a base");
        of<Derived>().addBase(of<Base>(), [](void* object) -> void* {
            return static_cast<Base*>(static_cast<Derived*>(object));
        });
    }
    void addBase(ClassInfo& base, Upcast upcast);

    // The object (of this class) as an object of target, when target is this class or one of
    // its registered ancestors; null otherwise.
    void* castTo(const ClassInfo& target, void* object) const;
    // True when target is this class or one of its registered ancestors.
    bool isA(const ClassInfo& target) const { return &target == this || pathTo(target).bReachable; }

private:
    explicit ClassInfo(const std::type_info& type);
    static ClassInfo& recordOf(const std::type_info& type);

    struct BaseLink
    {
        ClassInfo* pBase;
        Upcast upcast;
    };
    // A found road to an ancestor (the casts in order), or none when bReachable is false.
    struct CastPath
    {
        bool bReachable = false;
        std::vector<Upcast> casts;
    };
    bool findPath(const ClassInfo& target, std::vector<Upcast>& casts, int depth) const;
    const CastPath& pathTo(const ClassInfo& target) const;

    const std::type_info* m_pType;
    char m_szClassName[ClassNameSize] = {};
    mutable const char* m_pLuaClassName = nullptr;
    std::vector<BaseLink> m_bases;
    mutable std::unordered_map<const ClassInfo*, CastPath> m_pathCache;
    mutable std::uint64_t m_nCacheGeneration = 0;
};
}
