// A bake file, which a game ships beside its maps, through the bake-file reader: any bytes give
// records or a refusal. The reader builds its records from the parse's events; a walk of the
// document RapidJSON builds from the same bytes must give the same refusal and the same records,
// bit for bit. What was read is written out and read again, as a bake's save and a later load do.
#include "client/scene/BakeFile.h"

#include <rapidjson/document.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{
using QUADRON::BakeFileRecord;
using QUADRON::BakeRecord;

// The two numbers of an "x y" text, split into its pieces first.
ZEPH::Vector2 walkedVector(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(", ", at)) != std::string_view::npos)
    {
        const std::size_t end = std::min(text.find_first_of(", ", at), text.size());
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    if (pieces.size() != 2)
        return {0.0f, 0.0f};
    float values[2];
    for (int i = 0; i < 2; ++i)
    {
        if (std::from_chars(pieces[i].data(), pieces[i].data() + pieces[i].size(), values[i]).ec != std::errc())
            values[i] = 0.0f;
    }
    return {values[0], values[1]};
}

ZEPH::Vector2 walkedVectorOf(const rapidjson::Value& value)
{
    if (!value.IsString())
        return {BakeRecord::NoValue, BakeRecord::NoValue};
    return walkedVector(std::string_view(value.GetString(), value.GetStringLength()));
}

// A record from the members of one element, looked up by name, the last of a name winning.
BakeFileRecord walkedRecord(const rapidjson::Value& element)
{
    BakeFileRecord record;
    for (const auto& member : element.GetObject())
    {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (name == "id")
            record.id = value.IsUint64() ? value.GetUint64()
                        : value.IsInt64() ? std::uint64_t(value.GetInt64())
                                          : ~std::uint64_t(0);
        else if (name == "templateId")
            record.templateId = value.IsInt64() ? value.GetInt64()
                                : value.IsUint64() ? std::int64_t(value.GetUint64())
                                                   : -1;
        else if (name == "meshId")
            record.meshId = value.IsUint() ? value.GetUint() : value.IsInt() ? std::uint32_t(value.GetInt()) : 0;
        else if (name == "imageName")
            record.imageName = value.IsString() ? std::string_view(value.GetString(), value.GetStringLength())
                                                : std::string_view();
        else if (name == "offset")
            record.offset = walkedVectorOf(value);
        else if (name == "scale")
            record.scale = walkedVectorOf(value);
    }
    return record;
}

// False for text the document refuses; the records of its first "bake" member otherwise. Parsed
// in place as the reader parses, which skips no part of a byte-order mark.
bool walkedRecords(ZEPH::String& text, std::vector<BakeFileRecord>& records, rapidjson::Document& document)
{
    const std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (text.find('\0', start) != ZEPH::String::npos)
        return false;
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(text.data() + start);
    if (document.HasParseError())
        return false;
    const rapidjson::Value& root = document;
    if (!root.IsObject())
        return true;
    const auto bake = root.FindMember("bake");
    if (bake == root.MemberEnd() || !bake->value.IsArray())
        return true;
    for (const rapidjson::Value& element : bake->value.GetArray())
    {
        if (element.IsObject())
            records.push_back(walkedRecord(element));
    }
    return true;
}

bool sameBits(const ZEPH::Vector2& a, const ZEPH::Vector2& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0;
}

bool sameRecord(const BakeFileRecord& a, const BakeFileRecord& b)
{
    return a.id == b.id && a.templateId == b.templateId && a.meshId == b.meshId && sameBits(a.offset, b.offset) &&
           sameBits(a.scale, b.scale) && a.imageName == b.imageName;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::String bytes(reinterpret_cast<const char*>(data), size);
    ZEPH::String text = bytes;
    std::vector<BakeFileRecord> read;
    const bool readable = QUADRON::readBakeFileRecords(text, read);
    ZEPH::String walkedText = bytes;
    std::vector<BakeFileRecord> walked;
    rapidjson::Document document;
    if (walkedRecords(walkedText, walked, document) != readable || walked.size() != read.size())
        std::abort();
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        if (!sameRecord(read[i], walked[i]))
            std::abort();
    }
    if (!readable)
        return 0;
    std::vector<BakeRecord> records(read.size());
    std::vector<const BakeRecord*> written;
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        read[i].fill(records[i]);
        written.push_back(&records[i]);
    }
    std::vector<BakeFileRecord> again;
    ZEPH::String writtenText = QUADRON::writeBakeFileText(written);
    if (!QUADRON::readBakeFileRecords(writtenText, again) || again.size() != read.size())
        std::abort();
    return 0;
}
