#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <variant>

struct lua_State;

namespace QUADRON
{
class Instance;

// The argument type of signals and scene events.
class Variant
{
public:
    enum Kind : std::int32_t
    {
        Valueless = -1, // holds no value yet counts as a given argument
        None = 0,       // an argument place left empty
        Bool = 1,
        Integer = 2,
        Number = 3,
        Text = 4,
        Vec2 = 5,
        Vec3 = 6,
        InstancePointer = 7,
    };

    Variant() = default;
    Variant(bool value) : m_value(value) {}
    Variant(std::int32_t value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(std::int64_t value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(const ZEPH::String& value) : m_value(value) {}
    // Built in place: no temporary text to move in.
    Variant(const char* value) : m_value(std::in_place_type<ZEPH::String>, value) {}
    Variant(const ZEPH::Vector2& value) : m_value(value) {}
    Variant(const ZEPH::Vector3& value) : m_value(value) {}
    Variant(Instance* value) : m_value(value) {}

    static Variant valueless();
    // The empty value that argument places left unfilled refer to, so that a call does not
    // build and destroy one per place.
    static const Variant& none() { return s_none; }

    Kind getKind() const
    {
        static constexpr Kind kinds[] = {None, Valueless, Bool, Integer, Number, Text, Vec2, Vec3, InstancePointer};
        return kinds[m_value.index()];
    }
    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }

    bool getBool() const;
    // Inline: handlers read their arguments on every emission.
    std::int64_t getInteger() const
    {
        if (const std::int64_t* value = std::get_if<std::int64_t>(&m_value))
            return *value;
        if (const double* value = std::get_if<double>(&m_value))
            return static_cast<std::int64_t>(*value);
        return 0;
    }
    double getNumber() const
    {
        if (const double* value = std::get_if<double>(&m_value))
            return *value;
        if (const std::int64_t* value = std::get_if<std::int64_t>(&m_value))
            return static_cast<double>(*value);
        return 0.0;
    }
    // The text of a Text variant; empty for every other kind.
    const ZEPH::String& getText() const;
    ZEPH::Vector2 getVector2() const;
    ZEPH::Vector3 getVector3() const;
    Instance* getInstance() const;

    // Pushes the value as its Lua counterpart (nil for None and Valueless).
    void push(lua_State* L) const;

    // The leading arguments that are not empty: counting stops at the first None.
    static std::int32_t countArgs(const Variant* const* args, std::int32_t size)
    {
        std::int32_t count = 0;
        while (count < size && args[count] != nullptr && !args[count]->isEmpty())
            ++count;
        return count;
    }
    // Sets table[1..count] of the table on top of the stack.
    static void pushArgs(lua_State* L, const Variant* const* args, std::int32_t count);

private:
    static const Variant s_none;

    struct NoValue
    {
    };
    std::variant<std::monostate, NoValue, bool, std::int64_t, double, ZEPH::String, ZEPH::Vector2, ZEPH::Vector3,
                 Instance*>
        m_value;
};
}
