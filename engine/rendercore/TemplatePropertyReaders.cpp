/*
 * Reads typed values out of a template's JSON object, each reader going through the same steps:
 * find the member, check its JSON type, convert, and only then write the output. Colours and
 * vectors arrive as strings and need parsing, which adds checks on their form. Since a refused
 * value leaves the output alone, callers set their defaults before calling.
 */
#include "engine/rendercore/TemplatePropertyReaders.h"

#include "engine/log/Log.h"
#include "engine/rendercore/ResourceJsonText.h"
#include "engine/util/StringUtil.h"

#include <cctype>
#include <locale>
#include <sstream>
#include <string>

namespace ZEPH
{
namespace
{
// The number a hexadecimal stream extraction reads from the text's start; false when it reads
// none. A minus sign is refused: the extraction would wrap it into a large unsigned value.
bool leadingHexNumber(const rapidjson::Value& text, std::uint32_t& number)
{
    const std::string bytes(text.GetString(), text.GetStringLength());
    std::size_t first = 0;
    // Extraction skips leading white space by itself, so the sign has to be looked for behind it;
    // otherwise " -1" would get past the check.
    while (first < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[first])) != 0)
        ++first;
    if (first < bytes.size() && bytes[first] == '-')
        return false;
    std::istringstream stream(bytes);
    // The classic locale has no digit grouping, so the result does not depend on the global locale
    // of the process.
    stream.imbue(std::locale::classic());
    stream >> std::hex >> number;
    // A value beyond 32 bits also sets the fail state: "1FFFFFFFF" is refused here, before its
    // length is ever looked at.
    return !stream.fail();
}
}

bool readBool(const String& materialName, bool& out, const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value == nullptr)
        return false;
    // A JSON null is a member that exists, so it ends up here with a warning and is not passed
    // over like a missing key.
    if (!value->IsBool())
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: %s should be a boolean value",
                         materialName.c_str(), key);
        return false;
    }
    out = value->GetBool();
    return true;
}

bool readInteger(const String& materialName, std::int32_t& out, const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value == nullptr)
        return false;
    if (!value->IsInt())
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: %s should be an integer", materialName.c_str(),
                         key);
        return false;
    }
    out = value->GetInt();
    return true;
}

bool readFloat(const String& materialName, float& out, const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value == nullptr)
        return false;
    // Integers pass as well as fractions, so both 1 and 1.0 are accepted, unlike in readInteger.
    if (!value->IsNumber())
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: %s should be a number", materialName.c_str(), key);
        return false;
    }
    out = static_cast<float>(value->GetDouble());
    return true;
}

bool readEnum(const String& materialName, std::uint32_t& out, const rapidjson::Value& object, const char* key,
              const TemplateNameTable& table)
{
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value == nullptr)
        return false;
    if (!value->IsString())
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: %s should be an enum string",
                         materialName.c_str(), key);
        return false;
    }
    // Built with the explicit length, so the name does not depend on a terminator search in the
    // JSON text.
    const String name(value->GetString(), value->GetStringLength());
    if (!lookupTemplateName(table, name, out))
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: %s used invalid enum \"%s\"",
                         materialName.c_str(), key, name.c_str());
        return false;
    }
    return true;
}

void readColor(const String& materialName, Color& out, const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value == nullptr)
        return;
    if (!value->IsString())
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: %s should be a color string",
                         materialName.c_str(), key);
        return;
    }
    std::uint32_t number = 0;
    if (!leadingHexNumber(*value, number))
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: %s is not a hex string", materialName.c_str(),
                         key);
        return;
    }
    // The length is that of the whole string, white space included, and is tested after the parse:
    // "xyz" is reported as not hexadecimal, "FFF" as having the wrong length.
    const rapidjson::SizeType length = value->GetStringLength();
    if (length != 8 && length != 6)
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: length of %s should be 6 or 8",
                         materialName.c_str(), key);
        return;
    }
    // Six digits move up one byte to make room for an opaque alpha: FF8000 becomes FF8000FF, so
    // both forms unpack the same way below.
    if (length == 6)
        number = (number << 8) | 0xFFu;
    constexpr float toUnit = 1.0f / 255.0f;
    // Red sits in the top byte and alpha in the lowest, each scaled from 0..255 to 0..1: 80
    // hexadecimal is 128, giving about 0.502.
    out = Color(static_cast<float>((number >> 24) & 0xFFu) * toUnit, static_cast<float>((number >> 16) & 0xFFu) * toUnit,
                static_cast<float>((number >> 8) & 0xFFu) * toUnit, static_cast<float>(number & 0xFFu) * toUnit);
}

bool readVector2(const String& materialName, Vector2& out, const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value == nullptr)
        return false;
    if (!value->IsString())
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: %s should be a number", materialName.c_str(), key);
        return false;
    }
    const StringVector pieces = StringUtil::Split(String(value->GetString(), value->GetStringLength()), ",");
    // "1,2,3" splits into three pieces and is refused as a whole; no component is taken from it.
    if (pieces.size() != 2)
    {
        ZEPH_LOG_WARNING("Failed to read property from material %s: length of %s should be 2, format must be "
                         "\"number, number\"",
                         materialName.c_str(), key);
        return false;
    }
    // From here on the read counts as a success, even when a piece is no number: "a,2" yields (0,
    // 2) and true.
    out = Vector2(StringUtil::ParseFloat(pieces[0]), StringUtil::ParseFloat(pieces[1]));
    return true;
}
}
