#include "client/shell/DispatchBody.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Pelorin
{
namespace
{
std::string jsonString(const std::string& text)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

// An integer as JSON writes it: an optional minus, then 0 or digits without a leading zero.
bool isJsonInteger(const std::string& text)
{
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start == text.size() || (text[start] == '0' && text.size() > start + 1))
        return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

std::string jsonNumberOrString(const std::string& text)
{
    return isJsonInteger(text) ? text : jsonString(text);
}
}

std::string buildDispatchBody(const DispatchBodyValues& values)
{
    return "{\"clz\":0, \"name\":" + jsonString(values.nickName) + ",\"pioneer\":true, \"ever\":" +
           jsonNumberOrString(values.engineVersion) + ",\"rid\":" + std::to_string(values.regionId) +
           ",\"targetId\":" + jsonNumberOrString(values.targetId) +
           ",\"resVersion\":" + std::to_string(values.remoteMapVersion) +
           ",\"attributesJson\":" + jsonString(values.gameAttr) + "}";
}
}
