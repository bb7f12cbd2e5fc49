#pragma once

#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"

#include <any>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace ZEPH
{
// The process-wide table of named switches and tuning values ("IsChina", "MaxYMotion", camera
// offsets, touch timings) that the engine, the game logic, the client and the scripts share
// instead of holding copies. A name keeps the type of its first value. Main thread only.
class GlobalProperty : public Singleton<GlobalProperty>
{
public:
    // withClientDefaults: the engine root's client switch, which chooses the second set of
    // defaults.
    explicit GlobalProperty(bool withClientDefaults = false);
    GlobalProperty(const GlobalProperty&) = delete;
    GlobalProperty& operator=(const GlobalProperty&) = delete;

    // Empties the table and stores the defaults again.
    void init();

    void setBoolProperty(const std::string& name, bool value) { setProperty(name, value); }
    void setIntProperty(const std::string& name, std::int32_t value) { setProperty(name, value); }
    void setFloatProperty(const std::string& name, float value) { setProperty(name, value); }
    void setStringProperty(const std::string& name, const String& value) { setProperty(name, value); }

    bool getBoolProperty(const std::string& name) const { return getProperty<bool>(name); }
    std::int32_t getIntProperty(const std::string& name) const { return getProperty<std::int32_t>(name); }
    float getFloatProperty(const std::string& name) const { return getProperty<float>(name); }
    String getStringProperty(const std::string& name) const { return getProperty<String>(name); }

    // Stores the value unless the name already holds a value of another type.
    template <typename T>
    void setProperty(const std::string& name, const T& value)
    {
        auto found = m_properties.find(name);
        if (found == m_properties.end())
            m_properties.emplace(name, value);
        else if (found->second.type() == typeid(T))
            found->second = value;
    }

    // An absent name, or a value of another type, is logged as an error and reads as T's zero
    // value: a script's wrong guess of a type must not throw out of the engine. A wrong type is
    // logged once a name (until init): readers that ask every frame would flood the log.
    template <typename T>
    T getProperty(const std::string& name) const
    {
        auto found = m_properties.find(name);
        if (found == m_properties.end())
        {
            reportMissing(name);
            return T();
        }
        if (const T* value = std::any_cast<T>(&found->second))
            return *value;
        reportWrongType(name);
        return T();
    }

    // The charge to a script's state of what its sets made the name hold; it goes with the entry
    // (init), so a script's names and values stay within its memory limit.
    LUA_REGISTER::NativeCharge& scriptCharge(const std::string& name) { return m_scriptCharges[name]; }

    bool hasProperty(const std::string& name) const { return m_properties.count(name) != 0; }
    // True when the name holds a value of another type than T: what a typed get refuses.
    template <typename T>
    bool holdsOtherType(const std::string& name) const
    {
        auto found = m_properties.find(name);
        return found != m_properties.end() && found->second.type() != typeid(T);
    }

private:
    static void reportMissing(const std::string& name);
    void reportWrongType(const std::string& name) const;

    std::unordered_map<std::string, std::any> m_properties;
    mutable std::unordered_set<std::string> m_wrongTypesReported;
    std::unordered_map<std::string, LUA_REGISTER::NativeCharge> m_scriptCharges;
    bool m_bClientDefaults;
};
}
