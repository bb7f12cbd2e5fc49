#include "engine/script/LuaClassName.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace LUA_REGISTER
{
namespace
{
// Node-based, so the texts handed out stay where they are while the map grows.
std::unordered_map<std::type_index, ZEPH::String>& registry()
{
    static std::unordered_map<std::type_index, ZEPH::String> names;
    return names;
}

// The types that wear each Lua class name: those bound to it and those whose class tables carry
// it. Several types may share one table.
std::unordered_map<std::string, std::vector<std::type_index>>& owners()
{
    static std::unordered_map<std::string, std::vector<std::type_index>> names;
    return names;
}

void addOwner(const std::type_info& type, const char* luaClassName)
{
    std::vector<std::type_index>& types = owners()[luaClassName];
    if (std::find(types.begin(), types.end(), std::type_index(type)) == types.end())
        types.emplace_back(type);
}

bool ownedByAnotherType(const std::type_info& type, const ZEPH::String& luaClassName)
{
    const auto found = owners().find(std::string(luaClassName.data(), luaClassName.size()));
    return found != owners().end() &&
           std::find(found->second.begin(), found->second.end(), std::type_index(type)) == found->second.end();
}

// A binding never changes once made and its text never moves, so each thread remembers its
// recent answers by the address of the type's record of the compiler, without hashing the type's
// name again: a push of an object whose dynamic type has no class of its own asks on every push.
struct KnownName
{
    const std::type_info* pType = nullptr;
    const char* pName = nullptr;
};
constexpr std::size_t KnownNameSlots = 64;
thread_local KnownName t_knownNames[KnownNameSlots];
}

ZEPH::String printedTypeName(const std::type_info& type)
{
    // The compiler's type names are mangled; the demangler of its run-time library gives the
    // source form that the name rule works on.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    if (status != 0 || demangled == nullptr)
        return ZEPH::String(type.name());
    return ZEPH::String(demangled.get());
}

namespace
{
const char* bindingOf(const std::type_info& type)
{
    auto& names = registry();
    auto found = names.find(type);
    if (found != names.end())
        return found->second.c_str();

    const ZEPH::String printed = printedTypeName(type);
    const std::size_t colon = printed.rfind(':');
    ZEPH::String name = colon == ZEPH::String::npos ? printed : printed.substr(colon + 1);
    if (ownedByAnotherType(type, name))
    {
        // Wearing another type's table, the object would be read as that type by its methods.
        // A qualified name holds "::", which no Lua class name does.
        ZEPH::String qualified = printed.find("::") == ZEPH::String::npos ? "::" + printed : printed;
        ZEPH_LOG_WARNING("Lua class name \"%s\" belongs to another type; %s is named \"%s\"", name.c_str(),
                         printed.c_str(), qualified.c_str());
        name = std::move(qualified);
    }
    return names.emplace(type, std::move(name)).first->second.c_str();
}
}

const char* getLuaClassName(const std::type_info& type)
{
    KnownName& slot = t_knownNames[(reinterpret_cast<std::uintptr_t>(&type) >> 3) % KnownNameSlots];
    if (slot.pType != &type)
        slot = {&type, bindingOf(type)};
    return slot.pName;
}

void setLuaClassName(const std::type_info& type, const char* luaClassName)
{
    if (registry().emplace(type, ZEPH::String(luaClassName)).second)
        addOwner(type, luaClassName);
}

void claimLuaClassName(const std::type_info& type, const char* luaClassName) { addOwner(type, luaClassName); }
}
