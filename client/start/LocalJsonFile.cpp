#include "client/start/LocalJsonFile.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include "rapidjson/error/en.h"

#include <algorithm>

namespace GameClient
{
bool LocalJsonFile::readText(const ZEPH::String& fileName, ZEPH::String& text)
{
    text.clear();
    // Only regular files: opening a folder of that name is no read.
    if (!ZEPH::PathUtil::IsFileExist(fileName))
        return false;
    return ZEPH::FileResourceManager::ReadFileAsText(fileName, text);
}

bool LocalJsonFile::parse(const ZEPH::String& text, rapidjson::Document& document)
{
    const std::string_view json = ZEPH::StringUtil::SkipBOM(text);
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    return !document.HasParseError();
}

ZEPH::String LocalJsonFile::describeParseError(const ZEPH::String& fileName, const ZEPH::String& text,
                                              const rapidjson::Document& document)
{
    const std::string_view json = ZEPH::StringUtil::SkipBOM(text);
    const std::string_view before = json.substr(0, std::min(document.GetErrorOffset(), json.size()));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t column = before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return ZEPH::StringUtil::Format("%s, line %zu, column %zu: %s", fileName.c_str(), line, column,
                                    rapidjson::GetParseError_En(document.GetParseError()));
}

namespace
{
const rapidjson::Value* findLocalJsonMember(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}
}

const rapidjson::Value* LocalJsonFile::findString(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findLocalJsonMember(object, key);
    return value != nullptr && value->IsString() ? value : nullptr;
}

const rapidjson::Value* LocalJsonFile::findInt(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findLocalJsonMember(object, key);
    return value != nullptr && value->IsInt() ? value : nullptr;
}

const rapidjson::Value* LocalJsonFile::findBool(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findLocalJsonMember(object, key);
    return value != nullptr && value->IsBool() ? value : nullptr;
}

const rapidjson::Value* LocalJsonFile::findNumber(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findLocalJsonMember(object, key);
    return value != nullptr && value->IsNumber() ? value : nullptr;
}

ZEPH::String LocalJsonFile::stringOf(const rapidjson::Value& value)
{
    return ZEPH::String(value.GetString(), value.GetStringLength());
}
}
