/*
 * Turns the text of a shader definitions file into a list of program names with their vertex and
 * pixel file names. parse finds the group object under the root and passes each member to
 * readDefinition, which looks up both strings through memberString before it writes anything. A
 * faulty entry costs only itself.
 */
#include "engine/render/ShaderDefinitions.h"

#include "engine/log/Log.h"
#include "engine/util/StringUtil.h"

#include "rapidjson/document.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Must match the key in the file byte for byte, so this spelling can't change without changing the
// files.
constexpr char kDefinitionGroup[] = "ShderDefineGroup";

// Null stands for a missing key and for a value of another type alike. The string belongs to the
// document and is valid only while that lives.
const char* memberString(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : nullptr;
}

// The two file names of one entry; false, with the entry named in the log, when it has none.
bool readDefinition(const char* name, const rapidjson::Value& entry, ShaderDefinition& definition)
{
    const rapidjson::Value* shader = nullptr;
    if (entry.IsObject())
    {
        const auto found = entry.FindMember("shader");
        if (found != entry.MemberEnd() && found->value.IsObject())
            shader = &found->value;
    }
    const char* vs = shader != nullptr ? memberString(*shader, "vs") : nullptr;
    const char* ps = shader != nullptr ? memberString(*shader, "ps") : nullptr;
    if (vs == nullptr || ps == nullptr)
    {
        ZEPH_LOG_ERROR("ShaderDefine entry [%s] has no \"shader\" object with \"vs\" and \"ps\" strings, skipped",
                       name);
        return false;
    }
    definition.name = name;
    definition.vsFile = vs;
    definition.psFile = ps;
    return true;
}
}

bool ShaderDefinitions::parse(const char* text, std::size_t length, ShaderDefinitionList& definitions)
{
    // Cleared before parsing, so a failed parse leaves an empty list and not the entries of an
    // earlier call.
    definitions.clear();
    const std::string_view body = StringUtil::SkipBOM(std::string_view(text, length));
    // The iterative flag keeps deeply nested text from using up the call stack.
    rapidjson::Document document;
    // The default flags are strict JSON, and reject anything after the one value.
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (document.HasParseError())
        return false;
    const rapidjson::Value* group = nullptr;
    if (document.IsObject())
    {
        // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
        const rapidjson::Value& root = document;
        const auto found = root.FindMember(kDefinitionGroup);
        if (found != root.MemberEnd() && found->value.IsObject())
            group = &found->value;
    }
    if (group == nullptr)
    {
        ZEPH_LOG_ERROR("ShaderDefine file has no \"%s\" object, nothing applied", kDefinitionGroup);
        return true;
    }
    // rapidjson keeps repeated keys, so a name given twice yields two definitions.
    for (const auto& member : group->GetObject())
    {
        ShaderDefinition definition;
        if (readDefinition(member.name.GetString(), member.value, definition))
            definitions.push_back(std::move(definition));
    }
    return true;
}
}
