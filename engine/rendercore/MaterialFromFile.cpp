// A material configured from its ".mtl" description, re-valued from a mesh's parameter table,
// and the typed reads and writes that scripts make on its parameters.
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/MaterialFile.h"
#include "engine/root/Root.h"
#include "engine/util/StringUtil.h"

#include <array>
#include <cstring>
#include <variant>

namespace ZEPH
{
namespace
{
// Off when there is no Root, which turns modifyShaderParamFromMtlFile into a no-op.
bool newLightingOn()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().world().enableNewLighting;
}

// A parsed table value: its type and up to four components.
struct ParsedMtlValue
{
    // The integer shares its storage with floats[0], so a caller can pass the address of floats
    // for either kind and let type say how to read it.
    std::uint32_t type = SPT_UNKNOWN;
    std::int32_t bytes = 0;
    union {
        std::int32_t integer;
        float floats[4];
    };
};

// Copies the object's bytes, so V must be trivially copyable, made of tightly packed floats and at
// most 16 bytes long. A Vector3 fills floats[0] to floats[2] and leaves floats[3] at the zero set
// by parseMtlValue.
template <typename V>
void storeMtlVector(ParsedMtlValue& out, std::uint32_t type, const V& vector)
{
    out.type = type;
    std::memcpy(out.floats, &vector, sizeof(vector));
}

// Type names match exactly, upper case included: "VEC2" is taken, "vec2" returns false with type
// still SPT_UNKNOWN.
bool parseMtlValue(const MtlParam& param, ParsedMtlValue& out)
{
    const String& type = param.type;
    out.floats[0] = out.floats[1] = out.floats[2] = out.floats[3] = 0.0f;
    if (type == "INT")
    {
        out.type = SPT_INT;
        out.integer = StringUtil::ParseInt(param.value);
    }
    else if (type == "FLOAT")
        storeMtlVector(out, SPT_FLOAT, StringUtil::ParseFloat(param.value));
    else if (type == "VEC2")
        storeMtlVector(out, SPT_VEC2, StringUtil::ParseVec2(param.value));
    else if (type == "VEC3")
        storeMtlVector(out, SPT_VEC3, StringUtil::ParseVec3(param.value));
    else if (type == "VEC4")
        storeMtlVector(out, SPT_VEC4, StringUtil::ParseVec4(param.value));
    else
        return false;
    out.bytes = elementSizeOf(out.type);
    return true;
}
}

// A null file returns false before anything is touched. A false from applyMtlTextures comes later,
// when the states, program and value parameters are already set, so the material is then partly
// configured.
bool Material::initFromMtl(const std::shared_ptr<MaterialFile>& file)
{
    if (!file)
        return false;
    // Shared ownership keeps the file alive for later define changes and shader reloads.
    materialFile = file;
    m_nRenderLevel = file->getRenderLevel();
    if (Renderer* renderer = Renderer::current())
    {
        m_pBlendState.reset(renderer->createBlendState(file->getBlendDesc()));
        m_pDepthState.reset(renderer->createDepthStencilState(file->getDepthStencilDesc()));
        m_pRasterizerState.reset(renderer->createRasterizerState(file->getRasterizerDesc()));
    }
    setSharedProgram(file->getShaderProgram());

    // One allocation for all parameters added below, texture units included.
    m_params.reserve(m_params.size() + file->getFloats().size() + file->getIntegers().size() +
                     file->getVectors().size() + file->getColors().size() + file->getTexturePaths().size());
    for (const auto& [name, value] : file->getFloats())
        addShaderParam(name, SPT_FLOAT, &value, 1, 4);
    for (const auto& [name, value] : file->getIntegers())
        addShaderParam(name, SPT_INT, &value, 1, 4);
    // Not a structured binding: clang cannot capture one in the lambda.
    for (const auto& entry : file->getVectors())
    {
        const String& name = entry.first;
        std::visit(
            [&](const auto& vector) {
                // The component count comes from the size of the variant's alternative: a Vector3
                // has 12 / 4 = 3 components, giving SPT_VEC2 + 1 and 12 bytes. This needs
                // SPT_VEC2, SPT_VEC3 and SPT_VEC4 to be consecutive.
                constexpr std::int32_t components = static_cast<std::int32_t>(sizeof(vector) / sizeof(float));
                addShaderParam(name, SPT_VEC2 + components - 2, &vector, 1, components * 4);
            },
            entry.second);
    }
    for (const auto& [name, colour] : file->getColors())
    {
        // Copied channel by channel, so the 16 bytes are in r, g, b, a order whatever the layout
        // of Color.
        const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
        addShaderParam(name, SPT_VEC4, rgba, 1, 16);
    }
    if (!applyMtlTextures(*file))
        return false;

    if (Renderer* renderer = Renderer::current())
    {
        // One state shared by all units for which the file gives no sampler.
        const std::shared_ptr<SamplerState> plain = renderer->createSamplerState(SamplerState::SamplerDesc{});
        for (std::int32_t unit = 0; unit < UnitCount; ++unit)
        {
            // Runs after applyMtlTextures, so a sampler set there by a texture wins over the
            // file's entry for the same unit number.
            if (m_samplerStates[unit])
                continue;
            const String number = StringUtil::Format("%d", unit);
            m_samplerStates[unit] =
                file->hasSamplerState(number) ? renderer->createSamplerState(file->getSamplerState(number)) : plain;
        }
    }
    return true;
}

// Several names may share a unit if their paths are equal; each gets its own parameter holding
// that unit. Textures without a recorded unit all read as 0, so two of them with different paths
// clash and fail the call.
bool Material::applyMtlTextures(MaterialFile& file)
{
    std::array<const String*, UnitCount> pathOnUnit{};
    Renderer* renderer = Renderer::current();
    for (const auto& [name, path] : file.getTexturePaths())
    {
        const std::int32_t unit = file.getTextureUnit(name);
        if (!unitInRange(unit))
            continue;
        const std::size_t slot = static_cast<std::size_t>(unit);
        // The first texture met on a unit binds the path and sets the sampler; later ones with the
        // same path add just their parameter.
        if (pathOnUnit[slot] == nullptr)
        {
            if (renderer != nullptr)
                m_samplerStates[unit] = renderer->createSamplerState(file.getSamplerState(name));
            activeTexture(unit, path);
            // Points into the file's own map, which this loop does not modify, so the address
            // stays good for the comparisons.
            pathOnUnit[slot] = &path;
        }
        else if (*pathOnUnit[slot] != path)
        {
            ZEPH_LOG_ERROR("Cannot set different texture to the same unit");
            return false;
        }
        addShaderParam(name, SPT_TEXTURE, &unit, 1, 4);
    }
    return true;
}

// Overwrites parameters the material already has and never adds one: a table name it does not know
// is passed over silently. An unsupported type is logged and the remaining entries still apply.
void Material::modifyShaderParamFromMtlFile(const MtlParams& table)
{
    if (!newLightingOn())
        return;
    for (const auto& [name, param] : table)
    {
        ParsedMtlValue parsed;
        if (!parseMtlValue(param, parsed))
        {
            ZEPH_LOG_ERROR("Error unsupported ParamType:%s", param.type.c_str());
            continue;
        }
        if (hasShaderParam(name))
            modifyShaderParam(name, parsed.type, parsed.floats, 1, parsed.bytes);
    }
}

// Makes define changes take effect. The program is stored in the shared file too, but another
// material using that file keeps its old pointer until its own reload.
void Material::reloadShaderFromMtl()
{
    if (!materialFile)
        return;
    ShaderProgram* program = materialFile->refreshShaderProgram();
    m_pShaderProgram = program;
    m_pBoundProgram = program;
    // Comes after both program pointers have been replaced.
    updateSortKey();
}

// The define belongs to the shared file, so it reaches every material using that file once each
// reloads. Call reloadShaderFromMtl afterwards; this alone leaves the program unchanged.
void Material::setMtlDefine(const String& name, bool on)
{
    if (materialFile)
        materialFile->setDefine(name, on);
}

// size is in bytes and must fit the buffer at out. On failure out is left untouched, and the
// getters below then return zero values.
bool Material::readShaderParamValue(const String& name, void* out, std::int32_t size)
{
    const ShaderProgram::ShaderParam* param = findScriptParam(name, size);
    if (param == nullptr)
        return false;
    std::memcpy(out, param->values, static_cast<std::size_t>(size));
    return true;
}

// The last argument is the byte size of the value, 4 per float: 4, 8, 12 and 16 across these
// setters, matching the getters below.
void Material::setShaderParamFloat(const String& name, float value) { _setShaderParamValue(name, &value, 4); }
void Material::setShaderParamVector2(const String& name, const Vector2& value)
{
    _setShaderParamValue(name, &value, 8);
}
void Material::setShaderParamVector3(const String& name, const Vector3& value)
{
    _setShaderParamValue(name, &value, 12);
}
void Material::setShaderParamVector4(const String& name, const Vector4& value)
{
    _setShaderParamValue(name, &value, 16);
}

float Material::getShaderParamFloat(const String& name)
{
    float value = 0.0f;
    return readShaderParamValue(name, &value, 4) ? value : 0.0f;
}

Vector2 Material::getShaderParamVector2(const String& name)
{
    Vector2 value;
    return readShaderParamValue(name, &value, 8) ? value : Vector2();
}

Vector3 Material::getShaderParamVector3(const String& name)
{
    Vector3 value;
    return readShaderParamValue(name, &value, 12) ? value : Vector3();
}

Vector4 Material::getShaderParamVector4(const String& name)
{
    Vector4 value;
    return readShaderParamValue(name, &value, 16) ? value : Vector4();
}
}
