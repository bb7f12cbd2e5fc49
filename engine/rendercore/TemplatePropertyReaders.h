#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/memory/String.h"
#include "engine/rendercore/TemplateStateNames.h"

#include "rapidjson/document.h"

#include <cstdint>
#include <type_traits>

namespace ZEPH
{
// Readers of one typed property of a material template's JSON object. A missing key is silent
// and a value of the wrong form is a WARNING naming the template (materialName) and the key;
// either way the output keeps what it held, so the caller's default stands. True when written.
bool readBool(const String& materialName, bool& out, const rapidjson::Value& object, const char* key);
// Only numbers parsed as integers that fit 32 signed bits: 1.0, 1e2 and 2147483648 are refused.
bool readInteger(const String& materialName, std::int32_t& out, const rapidjson::Value& object, const char* key);
bool readFloat(const String& materialName, float& out, const rapidjson::Value& object, const char* key);
bool readEnum(const String& materialName, std::uint32_t& out, const rapidjson::Value& object, const char* key,
              const TemplateNameTable& table);
template <typename E>
    requires std::is_enum_v<E>
bool readEnum(const String& materialName, E& out, const rapidjson::Value& object, const char* key,
              const TemplateNameTable& table)
{
    std::uint32_t value = 0;
    if (!readEnum(materialName, value, object, key, table))
        return false;
    out = static_cast<E>(value);
    return true;
}
// "RRGGBBAA" or "RRGGBB" (alpha 1) in hexadecimal.
void readColor(const String& materialName, Color& out, const rapidjson::Value& object, const char* key);
// "number, number"; empty pieces between commas do not count, unreadable numbers are 0.
bool readVector2(const String& materialName, Vector2& out, const rapidjson::Value& object, const char* key);
}
