// Pixmap font mapping file: JSON in UTF-8, an optional byte-order mark (EF BB BF) first. Only the
// document's first member is read; its name is free:
//   {"<name>": {
//      "Imageset": string, required: imageset names separated by "|", searched in that order
//      "Mapping":  array, required: one object per glyph, in order
//         "CodePoint"   string, required: the code unit in decimal; 0 when it is not a number
//                       of 0 to 65535
//         "ImageName"   string, required: the image in one of the imagesets
//         "HorzAdvance" number, optional: pixels the pen moves; absent (or beyond a float's
//                       range) means the image's width plus its x offset
//   }}
// Other members are ignored; entries whose required members are missing are skipped.
#include "engine/guifont/GUIPixmapFontFile.h"

#include "rapidjson/document.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ZEPH
{
namespace
{
std::uint16_t codeUnitOf(const char* text)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > 0xFFFFu || std::strchr(text, '-') != nullptr)
        return 0;
    return static_cast<std::uint16_t>(value);
}

void splitNames(const char* text, std::vector<String>& names)
{
    String all(text);
    std::size_t start = 0;
    while (start <= all.size())
    {
        const std::size_t bar = all.find('|', start);
        const std::size_t end = bar == String::npos ? all.size() : bar;
        if (end > start)
            names.push_back(all.substr(start, end - start));
        if (bar == String::npos)
            break;
        start = bar + 1;
    }
}
}

bool readGUIPixmapFontFile(const char* data, std::size_t size, GUIPixmapFontFileContent& content)
{
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
    {
        data += 3;
        size -= 3;
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(data, size);
    if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
        return false;
    const rapidjson::Value& font = document.MemberBegin()->value;
    if (!font.IsObject())
        return false;
    const auto imagesets = font.FindMember("Imageset");
    const auto mapping = font.FindMember("Mapping");
    if (imagesets == font.MemberEnd() || !imagesets->value.IsString() || mapping == font.MemberEnd() ||
        !mapping->value.IsArray())
        return false;
    GUIPixmapFontFileContent read;
    splitNames(imagesets->value.GetString(), read.imagesets);
    for (const rapidjson::Value& item : mapping->value.GetArray())
    {
        if (!item.IsObject())
            continue;
        const auto code = item.FindMember("CodePoint");
        const auto image = item.FindMember("ImageName");
        if (code == item.MemberEnd() || !code->value.IsString() || image == item.MemberEnd() ||
            !image->value.IsString())
            continue;
        GUIPixmapFontFileContent::Entry entry;
        entry.codeUnit = codeUnitOf(code->value.GetString());
        entry.imageName = image->value.GetString();
        const auto advance = item.FindMember("HorzAdvance");
        // A number that no float holds is treated as absent.
        if (advance != item.MemberEnd() && advance->value.IsNumber() &&
            std::fabs(advance->value.GetDouble()) <= double(std::numeric_limits<float>::max()))
            entry.advance = static_cast<float>(advance->value.GetDouble());
        read.entries.push_back(std::move(entry));
    }
    content = std::move(read);
    return true;
}
}
