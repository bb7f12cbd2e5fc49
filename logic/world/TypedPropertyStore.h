#pragma once

#include "engine/log/Log.h"
#include "engine/util/Any.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace QUADRON
{
template <typename T>
concept StoredPropertyType = std::same_as<T, bool> || std::same_as<T, std::int32_t> || std::same_as<T, float> ||
                             std::same_as<T, std::string>;

// The values that scripts set on an object by name: one value a name, of type bool, int32,
// float or string. A name keeps the type it was first written with until it is dropped.
class TypedPropertyStore
{
public:
    // A missing name logs and answers T's zero value; a value of another type throws
    // ZEPH::bad_any_cast, so a read never answers a value of another type.
    template <StoredPropertyType T>
    T get(const std::string& name) const
    {
        const auto found = m_values.find(name);
        if (found == m_values.end())
        {
            ZEPH_LOG_ERROR("get property %s failed!", name.c_str());
            return T();
        }
        return ZEPH::any_cast<T>(found->second);
    }

    // A value of another type under the name stays and the write is dropped.
    template <StoredPropertyType T>
    void set(const std::string& name, const T& value)
    {
        const auto found = m_values.find(name);
        if (found != m_values.end())
        {
            if (!found->second.holds<T>())
                return;
            m_nBytes -= entryBytes(name, found->second);
            m_values.erase(found);
        }
        const auto made = m_values.emplace(name, ZEPH::Any(value)).first;
        m_nBytes += entryBytes(name, made->second);
    }

    std::size_t size() const { return m_values.size(); }
    // What the values hold: their entries, names and texts.
    std::size_t bytes() const { return m_nBytes; }

private:
    static std::size_t entryBytes(const std::string& name, const ZEPH::Any& value)
    {
        const std::size_t text = value.holds<std::string>() ? value.get<std::string>().size() : 0;
        return sizeof(std::pair<const std::string, ZEPH::Any>) + name.size() + text;
    }

    std::unordered_map<std::string, ZEPH::Any> m_values;
    std::size_t m_nBytes = 0;
};
}
