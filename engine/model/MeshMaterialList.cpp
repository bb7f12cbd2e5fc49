// The ".matl" material list beside a mesh: UTF-8 JSON (a leading byte order mark is skipped),
// the mesh's name with ".mesh" or ".skin" replaced by ".matl".
//
//   { "MtlName": "<material name>",
//     "Params": { "<parameter>": { "type": "<type text>", "value": "<value text>" }, ... } }
//
// Both root keys are required, and both texts of every parameter; other keys are ignored. The
// texts are kept as they are; a later parameter of the same name replaces an earlier one.
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/StringUtil.h"

#include "rapidjson/document.h"

#include <vector>

namespace ZEPH
{
namespace
{
bool materialListShapeValid(const rapidjson::Document& document)
{
    if (!document.IsObject())
        return false;
    const auto name = document.FindMember("MtlName");
    const auto params = document.FindMember("Params");
    if (name == document.MemberEnd() || !name->value.IsString() || params == document.MemberEnd() ||
        !params->value.IsObject())
        return false;
    for (const auto& param : params->value.GetObject())
    {
        if (!param.value.IsObject())
            return false;
        const auto type = param.value.FindMember("type");
        const auto value = param.value.FindMember("value");
        if (type == param.value.MemberEnd() || !type->value.IsString() || value == param.value.MemberEnd() ||
            !value->value.IsString())
            return false;
    }
    return true;
}
}

String Mesh::materialListName(const String& meshName)
{
    if (StringUtil::EndWith(meshName, ".mesh"))
        return StringUtil::Replace(meshName, ".mesh", ".matl");
    if (StringUtil::EndWith(meshName, ".skin"))
        return StringUtil::Replace(meshName, ".skin", ".matl");
    return String();
}

bool Mesh::parseMtl()
{
    const String fileName = materialListName(getName());
    const FileResourceManager* files = FileResourceManager::Instance();
    if (fileName.empty() || files == nullptr)
        return false;
    std::unique_ptr<DataStream> stream = files->openResource(fileName);
    if (stream == nullptr)
        return false;
    const String text = stream->readAllAsString();
    return parseMtlText(text.data(), text.size(), fileName);
}

bool Mesh::parseMtlText(const char* text, std::size_t size, const String& fileName)
{
    std::vector<char> buffer(text, text + size);
    buffer.push_back('\0');
    std::size_t start = 0;
    if (size > 2 && static_cast<unsigned char>(buffer[0]) == 0xEF && static_cast<unsigned char>(buffer[1]) == 0xBB &&
        static_cast<unsigned char>(buffer[2]) == 0xBF)
        start = 3;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(buffer.data() + start, size - start);
    if (document.HasParseError() || !materialListShapeValid(document))
    {
        reportError("Failed to parse .matl -> json %s", fileName.c_str());
        ZEPH_LOG_ERROR("Failed to parse .matl -> json %s", fileName.c_str());
        return false;
    }
    m_mtlName = document["MtlName"].GetString();
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& params = document["Params"];
    for (const auto& param : params.GetObject())
    {
        MtlParam& entry = m_mtlParams[String(param.name.GetString(), param.name.GetStringLength())];
        const auto& value = param.value["value"];
        const auto& type = param.value["type"];
        entry.value.assign(value.GetString(), value.GetStringLength());
        entry.type.assign(type.GetString(), type.GetStringLength());
    }
    return true;
}
}
