/*
 * Reads queue names, in file order, from JSON shaped like {"RenderQueueGroup": {"RenderQueue":
 * [{"name": "A"}]}}, which yields the single name A. The result is all or nothing: one malformed
 * element fails the whole read. An empty array succeeds with no names.
 */
#include "engine/scenerender/RenderQueueDefine.h"

#include "rapidjson/document.h"

#include <cstring>

namespace ZEPH
{
namespace
{
bool queueNamesOfDefine(const rapidjson::Document& document, std::vector<String>& names)
{
    if (!document.IsObject())
        return false;
    const auto group = document.FindMember("RenderQueueGroup");
    if (group == document.MemberEnd() || !group->value.IsObject())
        return false;
    const auto queues = group->value.FindMember("RenderQueue");
    if (queues == group->value.MemberEnd() || !queues->value.IsArray())
        return false;
    for (const rapidjson::Value& element : queues->value.GetArray())
    {
        if (!element.IsObject())
            return false;
        const auto name = element.FindMember("name");
        if (name == element.MemberEnd() || !name->value.IsString())
            return false;
        names.emplace_back(name->value.GetString(), name->value.GetStringLength());
    }
    return true;
}
}

bool readRenderQueueDefine(const char* data, std::size_t size, std::vector<String>& names)
{
    names.clear();
    // The parser reads up to a terminating zero.
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    const char* text = buffer.data();
    // A leading UTF-8 byte order mark is skipped, as the parser would take it for an invalid
    // value.
    if (size > 2 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3;
    rapidjson::Document document;
    // Iterative parsing keeps deeply nested input from using up the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text);
    if (document.HasParseError() || !queueNamesOfDefine(document, names))
    {
        // Names gathered before a bad element are dropped, so a failed read leaves the list empty.
        names.clear();
        return false;
    }
    return true;
}
}
