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
//                   page; read split at commas and blanks up to an escaped NUL, exactly two
//                   pieces or (0, 0); missing: the largest float twice
//     "scale"       as "offset": the region's size on the page
// Only the top-level object's first "bake" member is read. Elements of "bake" that are not
// objects are skipped; members of another type read as missing, the last of a name counting;
// a raw NUL anywhere makes the file invalid.
#include "client/scene/BakeFile.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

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
    return value.IsString() ? parseBakeVector(std::string_view(value.GetString(), value.GetStringLength()))
                            : ZEPH::Vector2(BakeRecord::NoValue, BakeRecord::NoValue);
}

enum class BakeField
{
    None,
    Id,
    TemplateId,
    MeshId,
    ImageName,
    Offset,
    Scale
};

template <std::size_t Size>
bool sameName(const char* name, const char (&text)[Size])
{
    return std::memcmp(name, text, Size - 1) == 0;
}

// By length first: each name is then one compare of a known size.
BakeField fieldNamed(const char* name, rapidjson::SizeType length)
{
    switch (length)
    {
    case 2:
        return sameName(name, "id") ? BakeField::Id : BakeField::None;
    case 5:
        return sameName(name, "scale") ? BakeField::Scale : BakeField::None;
    case 6:
        return sameName(name, "meshId") ? BakeField::MeshId
               : sameName(name, "offset") ? BakeField::Offset
                                          : BakeField::None;
    case 9:
        return sameName(name, "imageName") ? BakeField::ImageName : BakeField::None;
    case 10:
        return sameName(name, "templateId") ? BakeField::TemplateId : BakeField::None;
    default:
        return BakeField::None;
    }
}

void readField(BakeFileRecord& record, BakeField field, const rapidjson::Value& value)
{
    switch (field)
    {
    case BakeField::None:
        break;
    case BakeField::Id:
        record.id = readId(value);
        break;
    case BakeField::TemplateId:
        record.templateId = readTemplateId(value);
        break;
    case BakeField::MeshId:
        record.meshId = readMeshId(value);
        break;
    case BakeField::ImageName:
        record.imageName = value.IsString() ? std::string_view(value.GetString(), value.GetStringLength())
                                            : std::string_view();
        break;
    case BakeField::Offset:
        record.offset = readVector(value);
        break;
    case BakeField::Scale:
        record.scale = readVector(value);
        break;
    }
}

// Builds the records straight from the parse's events, where a document of the whole file
// would be built only to be walked once. It reads what a walk of that document would: the
// first "bake" member of the top-level object, if an array; its object elements, one record
// each, a later member of the same name winning; a value of another type (a container's
// contents unread) as a missing member. Every event is accepted, so the parse refuses exactly
// the text a document's parse refuses. It keeps no state per level: deep nesting costs nothing.
class BakeRecordBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, BakeRecordBuilder>
{
public:
    explicit BakeRecordBuilder(std::vector<BakeFileRecord>& records) : m_records(records) {}

    bool Default() { return read(rapidjson::Value()); }
    bool Int(int value) { return read(rapidjson::Value(value)); }
    bool Uint(unsigned value) { return read(rapidjson::Value(value)); }
    bool Int64(std::int64_t value) { return read(rapidjson::Value(value)); }
    bool Uint64(std::uint64_t value) { return read(rapidjson::Value(value)); }
    bool Double(double value) { return read(rapidjson::Value(value)); }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return read(rapidjson::Value(rapidjson::StringRef(text, length)));
    }

    bool Key(const char* name, rapidjson::SizeType length, bool)
    {
        if (m_bRecordOpen && m_nDepth == RecordDepth)
            m_field = fieldNamed(name, length);
        else if (m_nDepth == RootDepth)
        {
            m_bBakeValueNext = !m_bBakeFound && length == 4 && sameName(name, "bake");
            m_bBakeFound = m_bBakeFound || m_bBakeValueNext;
        }
        return true;
    }

    bool StartObject()
    {
        const bool beginsRecord = m_bBakeOpen && m_nDepth == BakeDepth;
        if (beginsRecord)
            m_records.emplace_back();
        return enter(beginsRecord, m_bRecordOpen);
    }
    bool EndObject(rapidjson::SizeType) { return leave(BakeDepth, m_bRecordOpen); }
    bool StartArray() { return enter(m_nDepth == RootDepth && m_bBakeValueNext, m_bBakeOpen); }
    bool EndArray(rapidjson::SizeType) { return leave(RootDepth, m_bBakeOpen); }

private:
    // Levels of the containers the events are inside: the top-level object's members, the
    // "bake" array's elements, a record's members.
    static constexpr std::size_t RootDepth = 1;
    static constexpr std::size_t BakeDepth = 2;
    static constexpr std::size_t RecordDepth = 3;

    bool read(const rapidjson::Value& value)
    {
        if (m_bRecordOpen && m_nDepth == RecordDepth)
            readField(m_records.back(), m_field, value);
        return true;
    }

    // A container that begins the record or the "bake" array opens it; any other is a value of
    // another type to the member it stands for.
    bool enter(bool begins, bool& open)
    {
        if (begins)
            open = true;
        else
            read(rapidjson::Value());
        ++m_nDepth;
        return true;
    }

    // The container closing back at level is the one open there, if any.
    bool leave(std::size_t level, bool& open)
    {
        --m_nDepth;
        if (m_nDepth == level)
            open = false;
        return true;
    }

    std::vector<BakeFileRecord>& m_records;
    std::size_t m_nDepth = 0;
    bool m_bBakeFound = false;
    bool m_bBakeValueNext = false;
    bool m_bBakeOpen = false;
    bool m_bRecordOpen = false;
    BakeField m_field = BakeField::None;
};

bool isSeparator(char c) { return c == ',' || c == ' '; }
}

ZEPH::String formatBakeVector(const ZEPH::Vector2& value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g %g", static_cast<double>(value.x), static_cast<double>(value.y));
    return text;
}

void BakeFileRecord::fill(BakeRecord& record) const
{
    record.id = id;
    record.templateId = templateId;
    record.meshId = meshId;
    record.offset = offset;
    record.scale = scale;
    record.imageName = ZEPH::String(imageName.data(), imageName.size());
    record.valid = true;
}

ZEPH::Vector2 parseBakeVector(std::string_view text)
{
    float values[2] = {0.0f, 0.0f};
    std::size_t pieces = 0;
    const char* const end = text.data() + text.size();
    const char* cursor = text.data();
    const auto atEnd = [end](const char* at) { return at == end || *at == '\0'; };
    while (!atEnd(cursor))
    {
        while (!atEnd(cursor) && isSeparator(*cursor))
            ++cursor;
        if (atEnd(cursor))
            break;
        // A number holds neither a separator nor a NUL, so it reads the same up to the text's
        // end as up to its piece's end; the scan for that end starts behind it.
        if (pieces < 2)
        {
            const std::from_chars_result read = std::from_chars(cursor, end, values[pieces]);
            if (read.ec != std::errc())
                values[pieces] = 0.0f;
            else
                cursor = read.ptr;
        }
        while (!atEnd(cursor) && !isSeparator(*cursor))
            ++cursor;
        ++pieces;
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

bool readBakeFileRecords(ZEPH::String& text, std::vector<BakeFileRecord>& records)
{
    std::size_t start = 0;
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        start = 3;
    // Valid JSON holds no raw NUL, and the in-place parse below would take one for the end.
    if (std::memchr(text.data() + start, '\0', text.size() - start) != nullptr)
        return false;
    // In place: the strings are read where they stand instead of copied out. Iterative: the file
    // comes with a downloaded game, and deep nesting stays off the native stack.
    const std::size_t before = records.size();
    BakeRecordBuilder builder(records);
    rapidjson::InsituStringStream stream(text.data() + start);
    rapidjson::Reader reader;
    if (reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag>(stream, builder).IsError())
    {
        records.resize(before);
        return false;
    }
    return true;
}
}
