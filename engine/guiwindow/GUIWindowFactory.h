#pragma once

#include "engine/gui/GUIString.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowType.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace ZEPH
{
class GUIWindow;

// A second registration under a name or number the factory already holds.
class duplicate_gui_window_creator : public std::exception
{
public:
    explicit duplicate_gui_window_creator(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// Turns the type names and numbers of layouts and scripts into windows, and property names into
// their numbers. Built with every built-in type and property on first use; lives until the
// process ends. The tables have no lock: main thread only, apart from Instance.
class GUIWindowFactory
{
public:
    struct GUIWindowTypeComparator
    {
        bool operator()(const GUIWindowType& a, const GUIWindowType& b) const { return std::strcmp(a.name, b.name) < 0; }
    };
    using Creator = std::function<GUIWindow*(const GUIWindowType&, const GUIString&)>;
    using CreatorMap = std::map<GUIWindowType, Creator, GUIWindowTypeComparator>;

    static GUIWindowFactory& Instance();

    GUIWindowFactory(const GUIWindowFactory&) = delete;
    GUIWindowFactory& operator=(const GUIWindowFactory&) = delete;

    // The type names the factory keeps for the process's life: distinct ones, and their length.
    static constexpr std::size_t MaxTypeNames = 1024;
    static constexpr std::size_t MaxTypeNameBytes = 256;

    // Each throws duplicate_gui_window_creator, changing nothing, when the key is taken. A new
    // type name past MaxTypeNames, or longer than MaxTypeNameBytes, throws std::length_error,
    // logged, changing nothing: a script registers them.
    void registerWindowType(const GUIWindowType& type, Creator creator);
    void registerTypeId(std::uint32_t id, const GUIWindowType& type);
    void registerProperty(const GUIString& name, GUIWindowPropertyEnum::WindowPropertyEnum id);
    // Drops the type's creator, so that create fails for it as for a type never registered (a
    // creator that belongs to a script state goes when the state closes). The copy of its name
    // stays: types handed out may point at it.
    void unregisterWindowType(const GUIWindowType& type);

    // Throws std::out_of_range for a type without a creator, std::bad_function_call for an
    // empty creator.
    GUIWindow* create(const GUIWindowType& type, const GUIString& name) const;
    const CreatorMap& registry() const { return m_creators; }
    // Null for a number no type has.
    const GUIWindowType* findTypeById(std::uint32_t id) const;
    std::optional<GUIWindowPropertyEnum::WindowPropertyEnum> findPropertyId(const GUIString& name) const;

private:
    GUIWindowFactory() = default;
    void registerBuiltIns();

    CreatorMap m_creators;
    // The type names of the creator keys, copied once each so that a script's name outlives its
    // call; a name registered again takes its copy.
    std::set<std::string, std::less<>> m_typeNames;
    // The built-in constants, or types that live as long as the factory.
    std::map<std::uint32_t, const GUIWindowType*> m_typeIds;
    struct PropertyNameHash
    {
        // The names are short and few: a multiply-add over the units spreads them well enough.
        std::size_t operator()(const GUIString& name) const noexcept
        {
            std::size_t hash = name.length();
            for (const GUIString::value_type unit : name)
                hash = hash * 31 + unit;
            return hash;
        }
    };
    struct PropertyNameEqual
    {
        bool operator()(const GUIString& a, const GUIString& b) const noexcept { return a.sameUnits(b); }
    };
    // Looked up for every property a layout sets.
    std::unordered_map<GUIString, GUIWindowPropertyEnum::WindowPropertyEnum, PropertyNameHash, PropertyNameEqual>
        m_propertyIds;
};
}
