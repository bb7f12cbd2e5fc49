// The texture, shader and parameter blocks of a material template.
#include "engine/log/Log.h"
#include "engine/rendercore/ResourceJsonText.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/MaterialTemplateBlocks.h"
#include "engine/rendercore/TemplatePropertyReaders.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kTemplateTextureUsage = 36;

// Gives an empty String for a value that is not a string, so a log line can pass an unchecked
// value. The explicit length keeps text after an embedded null character.
String jsonText(const rapidjson::Value& value)
{
    return value.IsString() ? String(value.GetString(), value.GetStringLength()) : String();
}

// A program the manager has under that name, logged as missing otherwise.
ShaderProgram* namedTemplateProgram(const String& templateName, const String& programName)
{
    // A missing manager and an unknown name both end as a null program and share one log message.
    ShaderProgramManager* programs = ShaderProgramManager::current();
    ShaderProgram* program = programs != nullptr ? programs->getShaderProgram(programName) : nullptr;
    if (program == nullptr)
        ZEPH_LOG_ERROR("Failed to set shaderProgram from material %s: shaderProgram %s does not exist",
                       templateName.c_str(), programName.c_str());
    return program;
}

// The program's name is built from the two file names, so templates that name the same pair share
// one program: "a.vs" and "a.ps" give "a.vs/a.ps".
ShaderProgram* pairedTemplateProgram(const String& templateName, const rapidjson::Value& root)
{
    const rapidjson::Value* vs = findJsonMember(root, "vs");
    const rapidjson::Value* ps = findJsonMember(root, "ps");
    // A template that names neither file is accepted silently. Once one of them is there, a
    // missing or non-string partner is logged as an error.
    if (vs == nullptr && ps == nullptr)
        return nullptr;
    if (vs == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to read shader from material %s: missing vs field", templateName.c_str());
        return nullptr;
    }
    if (!vs->IsString())
    {
        ZEPH_LOG_ERROR("Failed to read vs from material %s: vs field must be a string", templateName.c_str());
        return nullptr;
    }
    if (ps == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to read shader from material %s: missing ps field", templateName.c_str());
        return nullptr;
    }
    if (!ps->IsString())
    {
        ZEPH_LOG_ERROR("Failed to read ps from material %s: ps field must be a string", templateName.c_str());
        return nullptr;
    }
    const String vsFile = jsonText(*vs);
    const String psFile = jsonText(*ps);
    const String programName = vsFile + "/" + psFile;
    ShaderProgramManager* programs = ShaderProgramManager::current();
    // Without a manager nothing can be made; this call is there for its log message and null
    // result.
    if (programs == nullptr)
        return namedTemplateProgram(templateName, programName);
    // Looking the name up first means that creation runs only for a pair the manager does not have
    // yet.
    if (ShaderProgram* shared = programs->findShaderProgram(programName))
        return shared;
    return programs->createShaderProgram(programName, vsFile, psFile);
}

// Adds one parameter from its setting unless it is refused (logged). The count is at most 1,
// the one element a template gives; below 1 nothing is uploaded.
void addTemplateParam(const String& templateName, const String& paramName, const rapidjson::Value& setting,
                      Material& material)
{
    const char* name = paramName.c_str();
    if (!setting.IsObject())
    {
        ZEPH_LOG_ERROR("Failed to read param %s from material %s: param setting must be a json object", name,
                       templateName.c_str());
        return;
    }
    const rapidjson::Value* typeValue = findJsonMember(setting, "type");
    if (typeValue == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to read param %s from material %s: param setting must have \"type\" field", name,
                       templateName.c_str());
        return;
    }
    const rapidjson::Value* value = findJsonMember(setting, "value");
    if (value == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to read param %s from material %s: param setting must have \"value\" field", name,
                       templateName.c_str());
        return;
    }
    // The list of types must match the cases of the switch below, whose default branch treats
    // whatever is left as SPT_MAT4. A type added here without its own case would be handled as a
    // matrix.
    std::uint32_t type = SPT_UNKNOWN;
    if (!readEnum(templateName, type, setting, "type", g_templateParamTypes) ||
        (type != SPT_INT && type != SPT_FLOAT && type != SPT_VEC2 && type != SPT_MAT4 && type != SPT_TEXTURE))
    {
        ZEPH_LOG_ERROR("Failed to read param %s from material %s: unsupported type %s", name, templateName.c_str(),
                       jsonText(*typeValue).c_str());
        return;
    }
    // "num" can lower the count but not raise it: 5 becomes 1, 0 stays 0 and -2 stays -2. Each
    // value below holds one element, so a larger count would reach past it.
    std::int32_t num = 1;
    readInteger(templateName, num, setting, "num");
    const std::int32_t count = num > 1 ? 1 : num;

    switch (type)
    {
    case SPT_INT:
    case SPT_TEXTURE:
    {
        // A TEXTURE value is a unit number, not a texture name: 3 refers to the unit that key "3"
        // of the "texture" block fills. That is why it shares the integer path and only adds a
        // range check.
        const char* typeName = type == SPT_INT ? "INT" : "TEXTURE";
        if (!value->IsInt())
        {
            ZEPH_LOG_ERROR("Failed to read param %s from material %s: value field must be an integer when type = "
                           "\"%s\"",
                           name, templateName.c_str(), typeName);
            return;
        }
        const std::int32_t number = value->GetInt();
        if (type == SPT_TEXTURE && (number < 0 || number >= Material::UnitCount))
        {
            ZEPH_LOG_ERROR("Failed to read param %s from material %s: value field must in 0~5 when type = "
                           "\"TEXTURE\"",
                           name, templateName.c_str());
            return;
        }
        // The number is a local that ends with this call, so it is passed with its size. The run
        // time and the camera matrix below are long-lived sources and are passed by address with
        // size 0.
        material.addShaderParamGetIndex(paramName, type, &number, count, sizeof(number));
        return;
    }
    case SPT_FLOAT:
    {
        // strcmp stops at the first null character, while a JSON string may hold one in the
        // middle. The length test refuses text that merely starts with "runtime" and such a null.
        if (value->IsString() && std::strcmp(value->GetString(), "runtime") == 0 && value->GetStringLength() == 7)
        {
            material.addShaderParamGetIndex(paramName, type, Root::getRunTime(), count, 0);
            return;
        }
        // rapidjson's IsDouble depends on how the number is written: 1.0 passes, 1 is refused. The
        // negated comparison also refuses NaN, and a value such as 1e39 is stopped before the cast
        // to float, which could not represent it.
        if (!value->IsDouble() || !(std::fabs(value->GetDouble()) <= FLT_MAX))
        {
            ZEPH_LOG_ERROR("Failed to read param %s from material %s: value field must be a float when type = "
                           "\"FLOAT\"",
                           name, templateName.c_str());
            return;
        }
        const float number = static_cast<float>(value->GetDouble());
        material.addShaderParamGetIndex(paramName, type, &number, count, sizeof(number));
        return;
    }
    case SPT_VEC2:
    {
        Vector2 vector;
        readVector2(templateName, vector, setting, "value");
        // A plain array guarantees two adjacent floats, whatever the layout of Vector2.
        const float pair[2] = {vector.x, vector.y};
        material.addShaderParamGetIndex(paramName, type, pair, count, sizeof(pair));
        return;
    }
    default: // SPT_MAT4: only the active camera's matrix, anything else dropped silently
        if (!value->IsString() || std::strcmp(value->GetString(), "activeCamera") != 0 ||
            value->GetStringLength() != 12)
            return;
        material.addShaderParamGetIndex(paramName, type, &Camera::getSharedViewProjection(), count, 0);
        return;
    }
}
}

// Entries are handled one by one, and a failed one leaves its unit as it was. The key is checked
// before the texture is requested, so a bad key costs no load.
void readTexture(const String& templateName, const rapidjson::Value& root, Ref<Material> material)
{
    const auto block = root.FindMember("texture");
    if (block == root.MemberEnd() || !block->value.IsObject())
        return;
    for (const auto& member : block->value.GetObject())
    {
        if (!member.value.IsString())
        {
            ZEPH_LOG_ERROR("Failed to read texture from material %s: texture must be a string", templateName.c_str());
            continue;
        }
        const std::int32_t unit = templateUnitOf(member.name.GetString());
        if (unit < 0 || unit >= Material::UnitCount)
        {
            ZEPH_LOG_ERROR("Failed to read texture from material %s: key must be an integer in 0~5",
                           templateName.c_str());
            continue;
        }
        const String textureName = jsonText(member.value);
        TextureManager* textures = TextureManager::Instance();
        Texture* texture =
            textures != nullptr ? textures->createTexture(textureName, kTemplateTextureUsage, 0, false, false) : nullptr;
        // Null means either no manager or no texture. Skipping the entry here is also what
        // guarantees a manager for the release at the end of the loop.
        if (texture == nullptr)
        {
            ZEPH_LOG_ERROR("Failed to read texture from material %s: cannot read texture %s", templateName.c_str(),
                           textureName.c_str());
            continue;
        }
        // The material must take its reference before the release below, or the texture could lose
        // its last one in between. The release runs after a failed load too, so the reference from
        // createTexture is given back either way.
        if (texture->load())
            material->setTexture(unit, texture);
        else
            ZEPH_LOG_ERROR("Failed to read texture from material %s: load texture failed %s", templateName.c_str(),
                           textureName.c_str());
        // The material holds its own reference; the manager's goes back.
        textures->releaseResource(texture, true);
    }
}

// "shaderProgram" takes precedence: once the key is present, "vs" and "ps" are not tried, even if
// its value is no string or names an unknown program. This has to run before readParam, which
// needs the program.
void readShader(const String& templateName, const rapidjson::Value& root, Ref<Material> material)
{
    ShaderProgram* program = nullptr;
    if (const rapidjson::Value* named = findJsonMember(root, "shaderProgram"))
    {
        if (!named->IsString())
        {
            ZEPH_LOG_ERROR("Failed to read shaderProgram from material %s: shaderProgram field must be a string",
                           templateName.c_str());
            return;
        }
        program = namedTemplateProgram(templateName, jsonText(*named));
    }
    else
        program = pairedTemplateProgram(templateName, root);
    // Null leaves the material's program as it was; the cause has been logged, unless the template
    // names no shader at all.
    if (program != nullptr)
        material->setSharedProgram(program);
}

void readParam(const String& templateName, const rapidjson::Value& root, Ref<Material> material)
{
    const auto block = root.FindMember("param");
    if (block == root.MemberEnd() || !block->value.IsObject())
        return;
    // Tested after the block lookup, so a template with neither parameters nor a shader brings no
    // error.
    if (material->getShaderProgram() == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to read param from material %s: shader is not set", templateName.c_str());
        return;
    }
    // Each parameter stands alone: a refused one is logged or dropped and the next is still added,
    // in document order.
    for (const auto& member : block->value.GetObject())
        addTemplateParam(templateName, jsonText(member.name), member.value, *material);
}
}
