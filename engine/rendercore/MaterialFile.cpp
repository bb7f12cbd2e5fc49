/*
 * Turns the JSON of a material file into a filled record, then asks the current program manager
 * for the matching shader program. Create drives the work in a fixed order: name, render level,
 * defines, render states, properties, shaders. The defines come before the shaders because the
 * program is made from the define map as it stands at that moment. The small mtl helpers read one
 * member each and leave their target alone when the key is absent, so defaults set beforehand
 * survive. A step that fails makes Create drop the half-filled record and return null.
 */
#include "engine/rendercore/MaterialFile.h"

#include "engine/exception/Exception.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/MaterialSamplerDefaults.h"
#include "engine/rendercore/ResourceJsonText.h"
#include "engine/root/Root.h"
#include "engine/util/StringUtil.h"

#include <cctype>
#include <exception>

namespace ZEPH
{
namespace
{
// Folds "absent" and "present but not an object" into null, so callers skip a malformed block just
// as they skip a missing one.
const rapidjson::Value* mtlObject(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = findJsonMember(object, key);
    return value != nullptr && value->IsObject() ? value : nullptr;
}

// Passing the length keeps a string with an embedded NUL whole.
String mtlText(const rapidjson::Value& value) { return String(value.GetString(), value.GetStringLength()); }

// Present keys overwrite their field; a value of another JSON type keeps the field, except that
// a boolean is true only for JSON true.
void mtlBool(const rapidjson::Value& object, const char* key, bool& out)
{
    // A present key of any other type gives false: 1 or "true" switches the field off, even where
    // its default is true.
    if (const rapidjson::Value* value = findJsonMember(object, key))
        out = value->IsTrue();
}

// Enumerators, masks (their low bits) and references (their bit pattern).
template <typename T>
void mtlInteger(const rapidjson::Value& object, const char* key, T& out)
{
    // IsInt holds only for whole numbers that fit a signed 32-bit integer. A mask with all 32 bits
    // set is therefore written as -1; 4294967295 or 1.0 would leave the field at its default.
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value != nullptr && value->IsInt())
        out = static_cast<T>(value->GetInt());
}

void mtlFloat(const rapidjson::Value& object, const char* key, float& out)
{
    // IsNumber also takes integers, so 2 and 2.0 both give 2.0f.
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value != nullptr && value->IsNumber())
        out = static_cast<float>(value->GetDouble());
}

// A present colour object replaces the whole field, not single channels: {"r": 1} gives (1, 0, 0,
// 1) whatever the field held before, because getColor starts from its own defaults.
void mtlColor(const rapidjson::Value& object, const char* key, Color& out)
{
    if (const rapidjson::Value* value = mtlObject(object, key))
        out = MaterialFile::getColor(*value);
}

// Accepts null or a non-object and then returns the plain defaults, so callers can hand over the
// result of a lookup unchecked. A partial object changes just the fields it names.
SamplerState::SamplerDesc mtlSampler(const rapidjson::Value* object)
{
    SamplerState::SamplerDesc desc = materialSamplerDefaults();
    if (object == nullptr || !object->IsObject())
        return desc;
    mtlInteger(*object, "minFilter", desc.minFilter);
    mtlInteger(*object, "magFilter", desc.magFilter);
    mtlInteger(*object, "mipFilter", desc.mipFilter);
    mtlInteger(*object, "addrUMode", desc.addrUMode);
    mtlInteger(*object, "addrVMode", desc.addrVMode);
    mtlInteger(*object, "addrWMode", desc.addrWMode);
    mtlInteger(*object, "maxAnisotropy", desc.maxAnisotropy);
    mtlInteger(*object, "cmpFunc", desc.cmpFunc);
    mtlColor(*object, "borderColor", desc.borderColor);
    mtlInteger(*object, "minLOD", desc.minLOD);
    mtlInteger(*object, "maxLOD", desc.maxLOD);
    mtlFloat(*object, "mipLODBias", desc.mipLODBias);
    return desc;
}

// A required string member, or an ERROR naming the file and the key.
bool mtlRequiredText(const String& fileName, const rapidjson::Value& object, const char* key, const String& path,
                     String& out)
{
    // The key is what gets looked up; path serves the message alone, giving the full place in the
    // file, such as "Shaders/Vertex" for the key "Vertex". An empty string counts as present, and
    // out is written only on success.
    const rapidjson::Value* value = findJsonMember(object, key);
    if (value == nullptr || !value->IsString())
    {
        ZEPH_LOG_ERROR("Material file %s.mtl needs the string %s", fileName.c_str(), path.c_str());
        return false;
    }
    out = mtlText(*value);
    return true;
}

// Without a Root the switch reads as off, so a material file can be loaded before the root exists.
bool enableBakeLight()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().world().enableBakeLight;
}
}

std::unique_ptr<MaterialFile> MaterialFile::Create(const String& name)
{
    ResourceJsonText file;
    if (!file.read(name + ".mtl"))
    {
        ZEPH_LOG_ERROR("Can't open material file %s", name.c_str());
        return nullptr;
    }
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap instead of recursing, so a deeply nested
    // file cannot exhaust the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(file.text);
    if (document.HasParseError())
    {
        reportError("Failed to parse .mtl -> json %s", name.c_str());
        ZEPH_LOG_ERROR("Failed to parse .mtl -> json %s", name.c_str());
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach. The unique_ptr owns the
    // record from here, so each early return below frees it.
    std::unique_ptr<MaterialFile> record(new MaterialFile());
    record->m_strFileName = name;
    try
    {
        // Read before the properties, whose texture unit message prints m_strName.
        if (!mtlRequiredText(name, document, "Name", "Name", record->m_strName))
            return nullptr;
        mtlInteger(document, "RenderLevel", record->m_nRenderLevel);
        record->parseDefines(document);
        // Written after parseDefines so that the world switch replaces a "BAKE_LIGHT" given in the
        // file, and before parseShaders so that the program is made with it.
        record->m_defines["BAKE_LIGHT"] = enableBakeLight();
        record->parseRenderStates(document);
        // The short circuit means no shader program is requested for a file whose properties were
        // refused.
        if (!record->parseProperties(document) || !record->parseShaders(document))
            return nullptr;
    }
    catch (const Exception& error)
    {
        // The program manager's, for a shader file it cannot make: a game's material file must
        // not end the client.
        ZEPH_LOG_ERROR("Material file %s.mtl: its shader program cannot be made: %s", name.c_str(),
                       error.getMessage().c_str());
        return nullptr;
    }
    catch (const std::exception& error)
    {
        ZEPH_LOG_ERROR("Failed to parse mtl file %s: %s", name.c_str(), error.what());
        return nullptr;
    }
    return record;
}

// Accepts a C-style identifier that does not start with "GL_", a prefix GLSL reserves. "_FOG2"
// passes; "2FOG", "MY-FOG", "GL_FOG" and the empty name are refused. The prefix test is
// case-sensitive, which suffices for setDefine because it upper-cases first.
bool MaterialFile::isMacroName(const String& name, const char* what) const
{
    // The emptiness test comes first so that name[0] is read only when there is a character. The
    // casts to unsigned char matter because the cctype functions are undefined for negative
    // values, which bytes of non-ASCII text can be where char is signed.
    bool valid = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) != 0 || name[0] == '_') &&
                 name.compare(0, 3, "GL_") != 0;
    for (const char c : name)
        valid = valid && (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_');
    if (!valid)
        ZEPH_LOG_ERROR("Material file %s.mtl: the %s \"%s\" is no macro name, skipped", m_strFileName.c_str(), what,
                       name.c_str());
    return valid;
}

void MaterialFile::parseDefines(const rapidjson::Value& document)
{
    const rapidjson::Value* defines = mtlObject(document, "Defines");
    if (defines == nullptr)
        return;
    for (const auto& member : defines->GetObject())
    {
        // A member that is false or of another type is not recorded at all, whereas setDefine
        // called with false stores an entry holding false. Names differing only in case, such as
        // "fog" and "Fog", end in one entry.
        if (member.value.IsTrue())
            setDefine(mtlText(member.name), true);
    }
}

// Changes the map alone. The stored program stays as it was until refreshShaderProgram is called,
// so several defines can be changed for the price of one refresh.
void MaterialFile::setDefine(const String& name, bool value)
{
    String upper = name;
    StringUtil::UpperCase(upper);
    if (isMacroName(upper, "define"))
        m_defines[upper] = value;
}

// Fills the descriptors in place: an absent block or key leaves the descriptor's own default.
// Nothing here can fail the load, since a block that is not an object is skipped silently.
void MaterialFile::parseRenderStates(const rapidjson::Value& document)
{
    const rapidjson::Value* states = mtlObject(document, "RenderStates");
    if (states == nullptr)
        return;
    if (const rapidjson::Value* blend = mtlObject(*states, "Blend"))
    {
        mtlBool(*blend, "blendEnable", m_blend.blendEnable);
        mtlInteger(*blend, "srcBlend", m_blend.srcBlend);
        mtlInteger(*blend, "dstBlend", m_blend.dstBlend);
        mtlInteger(*blend, "blendOP", m_blend.blendOP);
        mtlInteger(*blend, "srcAlphaBlend", m_blend.srcAlphaBlend);
        mtlInteger(*blend, "dstAlphaBlend", m_blend.dstAlphaBlend);
        mtlInteger(*blend, "alphaBlendOP", m_blend.alphaBlendOP);
        mtlInteger(*blend, "colorWriteMask", m_blend.colorWriteMask);
        mtlBool(*blend, "alphaToCoverageEnable", m_blend.alphaToCoverageEnable);
        mtlBool(*blend, "independBlendEnable", m_blend.independBlendEnable);
        mtlColor(*blend, "blendFactor", m_blend.blendFactor);
    }
    if (const rapidjson::Value* depth = mtlObject(*states, "DepthStencil"))
    {
        DepthStencilState::DepthStencilDesc& d = m_depthStencil;
        mtlBool(*depth, "depthEnable", d.depthEnable);
        mtlBool(*depth, "writeDepth", d.writeDepth);
        mtlInteger(*depth, "depthFunc", d.depthFunc);
        mtlBool(*depth, "frontStencilEnable", d.frontStencilEnable);
        mtlInteger(*depth, "frontStencilFunc", d.frontStencilFunc);
        mtlInteger(*depth, "frontStencilReadMask", d.frontStencilReadMask);
        mtlInteger(*depth, "frontStencilWriteMask", d.frontStencilWriteMask);
        mtlInteger(*depth, "frontStencilFailOP", d.frontStencilFailOP);
        mtlInteger(*depth, "frontStencilDepthFailOP", d.frontStencilDepthFailOP);
        mtlInteger(*depth, "frontStencilPassOP", d.frontStencilPassOP);
        mtlInteger(*depth, "frontStencilRef", d.frontStencilRef);
        mtlBool(*depth, "backStencilEnable", d.backStencilEnable);
        mtlInteger(*depth, "backStencilFunc", d.backStencilFunc);
        mtlInteger(*depth, "backStencilReadMask", d.backStencilReadMask);
        mtlInteger(*depth, "backStencilWriteMask", d.backStencilWriteMask);
        mtlInteger(*depth, "backStencilFailOP", d.backStencilFailOP);
        mtlInteger(*depth, "backStencilDepthFailOP", d.backStencilDepthFailOP);
        mtlInteger(*depth, "backStencilPassOP", d.backStencilPassOP);
        mtlInteger(*depth, "backStencilRef", d.backStencilRef);
    }
    if (const rapidjson::Value* raster = mtlObject(*states, "Raster"))
    {
        mtlInteger(*raster, "polygonMode", m_rasterizer.polygonMode);
        mtlInteger(*raster, "shadeModel", m_rasterizer.shadeModel);
        mtlInteger(*raster, "cullMode", m_rasterizer.cullMode);
        mtlBool(*raster, "frontFaceCCW", m_rasterizer.frontFaceCCW);
        mtlFloat(*raster, "depthBias", m_rasterizer.depthBias);
        mtlFloat(*raster, "depthBiasFactor", m_rasterizer.depthBiasFactor);
        mtlFloat(*raster, "lineWidth", m_rasterizer.lineWidth);
        mtlBool(*raster, "depthClipEnable", m_rasterizer.depthClipEnable);
        mtlBool(*raster, "scissorEnable", m_rasterizer.scissorEnable);
        mtlBool(*raster, "multisampleEnable", m_rasterizer.multisampleEnable);
    }
    if (const rapidjson::Value* samplers = mtlObject(*states, "SampleState"))
    {
        // The accepted keys are exactly these spellings, so "16" or "01" is ignored. The same
        // strings become keys of m_samplerStates, and initFromMtl finds them again by formatting
        // the unit number in decimal.
        static const char* const kUnitNames[] = {"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                                 "8", "9", "10", "11", "12", "13", "14", "15"};
        for (const char* unit : kUnitNames)
        {
            // Any present member records an entry, even one that is not an object: it gets the
            // defaults, and hasSamplerState then answers true for that unit.
            if (const rapidjson::Value* sampler = findJsonMember(*samplers, unit))
                m_samplerStates[unit] = mtlSampler(sampler);
        }
    }
}

// All blocks are optional, and a missing "Properties" is a success. A texture without a path is
// the one failure; entries stored before it do not matter, because Create discards the record.
// Wrongly typed floats, integers and colours are skipped without a message.
bool MaterialFile::parseProperties(const rapidjson::Value& document)
{
    const rapidjson::Value* properties = mtlObject(document, "Properties");
    if (properties == nullptr)
        return true;
    if (const rapidjson::Value* textures = mtlObject(*properties, "Textures"))
    {
        for (const auto& member : textures->GetObject())
        {
            const String name = mtlText(member.name);
            String path;
            if (!mtlRequiredText(m_strFileName, member.value, "Path", "Properties/Textures/" + name + "/Path", path))
                return false;
            m_texturePaths[name] = path;
            std::int32_t unit = 0;
            // An absent, non-integer or out-of-range unit leaves no entry in m_textureUnits, and
            // getTextureUnit later answers 0 for that texture. For example, 15 is stored, while 16
            // is logged and the texture ends up on unit 0.
            if (const rapidjson::Value* unitValue = findJsonMember(member.value, "Unit"); unitValue && unitValue->IsInt())
            {
                unit = unitValue->GetInt();
                if (unit < 0 || unit >= 16)
                    ZEPH_LOG_ERROR("Texture unit %d for %s is too big. MTL file %s", unit, name.c_str(),
                                   m_strName.c_str());
                else
                    m_textureUnits[name] = unit;
            }
            // Recorded for each texture, with the defaults when "SampleState" is absent, so
            // hasSamplerState is true for every name in m_texturePaths.
            m_samplerStates[name] = mtlSampler(findJsonMember(member.value, "SampleState"));
        }
    }
    if (const rapidjson::Value* floats = mtlObject(*properties, "Floats"))
    {
        for (const auto& member : floats->GetObject())
        {
            if (member.value.IsNumber())
                m_floats[mtlText(member.name)] = static_cast<float>(member.value.GetDouble());
        }
    }
    if (const rapidjson::Value* colors = mtlObject(*properties, "Colors"))
    {
        for (const auto& member : colors->GetObject())
        {
            if (member.value.IsObject())
                m_colors[mtlText(member.name)] = getColor(member.value);
        }
    }
    if (const rapidjson::Value* integers = mtlObject(*properties, "Integers"))
    {
        for (const auto& member : integers->GetObject())
        {
            // Whole numbers written with a decimal point are not integers to RapidJSON: 3 is
            // stored, 3.0 is skipped.
            if (member.value.IsInt())
                m_integers[mtlText(member.name)] = member.value.GetInt();
        }
    }
    if (const rapidjson::Value* vectors = mtlObject(*properties, "Vectors"))
    {
        // Unlike the other blocks this one drops nothing: a malformed value is still recorded
        // under its name, as the zero Vector4 that getVector returns.
        for (const auto& member : vectors->GetObject())
            m_vectors[mtlText(member.name)] = getVector(member.value);
    }
    return true;
}

bool MaterialFile::parseShaders(const rapidjson::Value& document)
{
    const rapidjson::Value* shaders = findJsonMember(document, "Shaders");
    // A JSON null takes the place of a missing "Shaders", so the check below logs the absent
    // "Vertex" with its full path and no separate branch is needed.
    static const rapidjson::Value kNone;
    const rapidjson::Value& block = shaders != nullptr ? *shaders : kNone;
    if (!mtlRequiredText(m_strFileName, block, "Vertex", "Shaders/Vertex", m_strVertexShader) ||
        !mtlRequiredText(m_strFileName, block, "Fragment", "Shaders/Fragment", m_strFragmentShader))
        return false;
    // The name is never a macro: one equal to a word of the shaders would remove that word from
    // every program that shares their source.
    refreshShaderProgram();
    return true;
}

// The pointer becomes null when no program manager is current, and parseShaders still counts that
// as success. If the manager throws, the assignment never happens and the earlier pointer stays.
ShaderProgram* MaterialFile::refreshShaderProgram()
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    m_pShaderProgram = programs != nullptr
                           ? programs->createShaderProgramWithMacros(m_strVertexShader, m_strFragmentShader, m_defines)
                           : nullptr;
    return m_pShaderProgram;
}

// The element count picks the variant's alternative, and initFromMtl derives the parameter type
// from that alternative. An element that is not a number counts as 0: [1, "x", 3] gives Vector3(1,
// 0, 3).
MaterialFile::VectorValue MaterialFile::getVector(const rapidjson::Value& value)
{
    if (!value.IsArray())
    {
        ZEPH_LOG_ERROR("Vector should be define as array");
        return Vector4();
    }
    const rapidjson::SizeType size = value.Size();
    if (size < 2 || size > 4)
    {
        ZEPH_LOG_ERROR("Vector size should between [2, 4]");
        return Vector4();
    }
    float numbers[4] = {};
    for (rapidjson::SizeType i = 0; i < size; ++i)
        numbers[i] = value[i].IsNumber() ? static_cast<float>(value[i].GetDouble()) : 0.0f;
    if (size == 2)
        return Vector2(numbers[0], numbers[1]);
    if (size == 3)
        return Vector3(numbers[0], numbers[1], numbers[2]);
    return Vector4(numbers[0], numbers[1], numbers[2], numbers[3]);
}

Color MaterialFile::getColor(const rapidjson::Value& value)
{
    Color color(0.0f, 0.0f, 0.0f, 1.0f);
    mtlFloat(value, "r", color.r);
    mtlFloat(value, "g", color.g);
    mtlFloat(value, "b", color.b);
    mtlFloat(value, "a", color.a);
    return color;
}

const SamplerState::SamplerDesc& MaterialFile::getSamplerState(const String& name) const
{
    // Built once, on the first call, and static so that the returned reference outlives the call.
    static const SamplerState::SamplerDesc kDefaults = materialSamplerDefaults();
    const auto found = m_samplerStates.find(name);
    return found != m_samplerStates.end() ? found->second : kDefaults;
}

// The subscript inserts a 0 for an unknown name, which is why this is not const. Do not call it
// while iterating getTextureUnits(), as an insertion may rehash the map and invalidate the
// iterators.
std::int32_t MaterialFile::getTextureUnit(const String& name) { return m_textureUnits[name]; }
}
