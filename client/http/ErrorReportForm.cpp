/*
 * Parses the fields text as JSON, collects one text part per member and then the attached bytes in
 * a local list, and hands that list to the caller in one step at the end.
 */
#include "client/http/ErrorReportForm.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace QUADRON
{
bool ErrorReportForm::build(std::string_view fields, std::string_view data, std::string_view fileName,
                            std::vector<Platform::HttpFormPart>& parts)
{
    rapidjson::Document document;
    // The iterative parser keeps its nesting on the heap, not on the call stack, so deeply nested
    // text does not overflow the thread's stack here. The length is passed because a view need not
    // end in a null.
    document.Parse<rapidjson::kParseIterativeFlag>(fields.data(), fields.size());
    if (document.HasParseError() || !document.IsObject())
        return false;
    std::vector<Platform::HttpFormPart> built;
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& root = document;
    for (const auto& member : root.GetObject())
    {
        Platform::HttpFormPart part;
        part.kind = Platform::HttpFormPart::Kind::Text;
        part.name.assign(member.name.GetString(), member.name.GetStringLength());
        if (member.value.IsString())
            part.content.assign(member.value.GetString(), member.value.GetStringLength());
        else
        {
            // The number 5 becomes the text 5 and a null the text null, while a string above goes
            // without its quotes.
            rapidjson::StringBuffer text;
            rapidjson::Writer<rapidjson::StringBuffer> writer(text);
            member.value.Accept(writer);
            part.content.assign(text.GetString(), text.GetSize());
        }
        part.contentType = PartContentType;
        built.push_back(std::move(part));
    }
    if (!data.empty())
    {
        Platform::HttpFormPart file;
        file.kind = Platform::HttpFormPart::Kind::Memory;
        file.name = "file";
        file.content.assign(data);
        file.fileName.assign(fileName);
        file.contentType = PartContentType;
        built.push_back(std::move(file));
    }
    // Replaces whatever the caller's list held before.
    parts = std::move(built);
    return true;
}
}
