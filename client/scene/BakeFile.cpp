// The bake file: the light-map records of one bake, UTF-8 JSON text written without white
// space. A leading byte-order mark is skipped on reading; anything but white space after the
// top-level value makes the file invalid.
//
//   {"bake": [record, ...]}          one object per valid record, in the table's order
//   record members, in the order written:
//     "id"          integer, unsigned 64-bit: the record key (a negative signed form is read
//                   as the same bits); missing: all bits set
//     "templateId"  integer, signed 64-bit: the owning object's id; missing: -1
//     "meshId"      integer, unsigned 32-bit: FNV-1a of the sub-mesh and texture names; missing: 0
//     "imageName"   string: the page image's resource name, "asset/bake/<page>.png"; missing: ""
//     "offset"      string "x y", each "%g" (six significant digits): the region's place on the
//                   page; read split at commas and blanks, exactly two pieces or (0, 0);
//                   missing: the largest float twice
//     "scale"       as "offset": the region's size on the page
// Elements of "bake" that are not objects are skipped; members of another type read as missing;
// a raw NUL anywhere makes the file invalid.
#include "client/scene/BakeFile.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace QUADRON
{
namespace
{
std::uint64_t readId(const rapidjson::Value& value)
{
    if (value.IsUint64())
        return value.GetUint64();
    if (value.IsInt64())
        return static_cast<std::uint64_t>(value.GetInt64());
    return ~std::uint64_t(0);
}

std::int64_t readTemplateId(const rapidjson::Value& value)
{
    if (value.IsInt64())
        return value.GetInt64();
    if (value.IsUint64())
        return static_cast<std::int64_t>(value.GetUint64());
    return -1;
}

std::uint32_t readMeshId(const rapidjson::Value& value)
{
    if (value.IsUint())
        return value.GetUint();
    if (value.IsInt())
        return static_cast<std::uint32_t>(value.GetInt());
    return 0;
}

ZEPH::Vector2 readVector(const rapidjson::Value& value)
{
    return value.IsString() ? parseBakeVector(value.GetString())
                            : ZEPH::Vector2(BakeRecord::NoValue, BakeRecord::NoValue);
}

bool named(const rapidjson::Value& name, const char* text, rapidjson::SizeType length)
{
    return name.GetStringLength() == length && std::memcmp(name.GetString(), text, length) == 0;
}

// One pass over the members: a later member of the same name wins, as a look-up of the last
// would.
BakeRecord readRecord(const rapidjson::Value& element)
{
    BakeRecord record;
    for (const auto& member : element.GetObject())
    {
        const rapidjson::Value& name = member.name;
        const rapidjson::Value& value = member.value;
        if (named(name, "id", 2))
            record.id = readId(value);
        else if (named(name, "templateId", 10))
            record.templateId = readTemplateId(value);
        else if (named(name, "meshId", 6))
            record.meshId = readMeshId(value);
        else if (named(name, "imageName", 9))
            record.imageName = value.IsString() ? ZEPH::String(value.GetString(), value.GetStringLength()) : "";
        else if (named(name, "offset", 6))
            record.offset = readVector(value);
        else if (named(name, "scale", 5))
            record.scale = readVector(value);
    }
    record.valid = true;
    return record;
}

bool isSeparator(char c) { return c == ',' || c == ' '; }
}

ZEPH::String formatBakeVector(const ZEPH::Vector2& value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g %g", static_cast<double>(value.x), static_cast<double>(value.y));
    return text;
}

ZEPH::Vector2 parseBakeVector(const char* text)
{
    float values[2] = {0.0f, 0.0f};
    std::size_t pieces = 0;
    const char* cursor = text;
    while (*cursor != '\0')
    {
        while (isSeparator(*cursor))
            ++cursor;
        if (*cursor == '\0')
            break;
        const char* end = cursor;
        while (*end != '\0' && !isSeparator(*end))
            ++end;
        if (pieces < 2 && std::from_chars(cursor, end, values[pieces]).ec != std::errc())
            values[pieces] = 0.0f;
        ++pieces;
        cursor = end;
    }
    return pieces == 2 ? ZEPH::Vector2(values[0], values[1]) : ZEPH::Vector2(0.0f, 0.0f);
}

ZEPH::String writeBakeFileText(const std::vector<const BakeRecord*>& records)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("bake");
    writer.StartArray();
    for (const BakeRecord* record : records)
    {
        writer.StartObject();
        writer.Key("id");
        writer.Uint64(record->id);
        writer.Key("templateId");
        writer.Int64(record->templateId);
        writer.Key("meshId");
        writer.Uint(record->meshId);
        writer.Key("imageName");
        writer.String(record->imageName.c_str(), static_cast<rapidjson::SizeType>(record->imageName.size()));
        const ZEPH::String offset = formatBakeVector(record->offset);
        const ZEPH::String scale = formatBakeVector(record->scale);
        writer.Key("offset");
        writer.String(offset.c_str(), static_cast<rapidjson::SizeType>(offset.size()));
        writer.Key("scale");
        writer.String(scale.c_str(), static_cast<rapidjson::SizeType>(scale.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return ZEPH::String(buffer.GetString(), buffer.GetSize());
}

bool readBakeFileText(ZEPH::String& text, std::vector<BakeRecord>& records)
{
    std::size_t start = 0;
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        start = 3;
    // Valid JSON holds no raw NUL, and the in-place parse below would take one for the end.
    if (std::memchr(text.data() + start, '\0', text.size() - start) != nullptr)
        return false;
    rapidjson::Document document;
    // In place: the strings are read where they stand instead of copied out. Iterative: the file
    // comes with a downloaded game, and deep nesting stays off the native stack.
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(text.data() + start);
    if (document.HasParseError())
        return false;
    if (!document.IsObject())
        return true;
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& root = document;
    const auto bake = root.FindMember("bake");
    if (bake == root.MemberEnd() || !bake->value.IsArray())
        return true;
    records.reserve(records.size() + bake->value.Size());
    for (const rapidjson::Value& element : bake->value.GetArray())
    {
        if (element.IsObject())
            records.push_back(readRecord(element));
    }
    return true;
}
}
