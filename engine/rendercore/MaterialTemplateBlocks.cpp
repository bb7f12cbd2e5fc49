/*
 * Turns the fixed-function part of a parsed material template into render state on a material:
 * blending, depth and stencil, rasterizing, samplers per texture unit, and the render queue name.
 * Each reader finds its block by key and JSON type and leaves the material alone when there is
 * none. The state readers fill a local descriptor that starts from defaults, let the block's
 * members overwrite single fields, and hand the result to the material in one call, so the
 * material is not given a half-read state. The readers share no data with each other; what links
 * them is the material they are given.
 */
#include "engine/rendercore/MaterialTemplateBlocks.h"

#include "engine/log/Log.h"
#include "engine/rendercore/TemplatePropertyReaders.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
// Null stands for both a missing key and a value of another type, so callers need one test. The
// pointer leads into the parsed document and is valid only while that document lives unchanged.
const rapidjson::Value* templateBlock(const rapidjson::Value& root, const char* key, rapidjson::Type type)
{
    // FindMember gives an end iterator for a missing key, where rapidjson's operator[] would
    // assert. It still needs root itself to be a JSON object.
    const auto found = root.FindMember(key);
    if (found == root.MemberEnd() || found->value.GetType() != type)
        return nullptr;
    return &found->value;
}

// An integer into a field of another width: masks keep their low bits, references their bit
// pattern; a refused one leaves the default.
template <typename T>
void readIntegerBits(const String& templateName, T& out, const rapidjson::Value& object, const char* key)
{
    // The number is read at full 32-bit width first and narrowed afterwards. With an 8-bit
    // unsigned T, 255 stays 255, 256 becomes 0 and -1 becomes 255.
    std::int32_t value = 0;
    // The cast runs only on success; otherwise the 0 above would overwrite the default already in
    // out.
    if (readInteger(templateName, value, object, key))
        out = static_cast<T>(value);
}

// Members left out keep the material defaults, not those of a bare SamplerDesc. An object with
// only "minLOD": 0 therefore still has linear mips, anisotropy 16 and an opaque black border.
SamplerState::SamplerDesc readSamplerObject(const String& templateName, const rapidjson::Value& object)
{
    SamplerState::SamplerDesc desc = materialSamplerDefaults();
    readEnum(templateName, desc.minFilter, object, "minFilter", g_templateFilterOptions);
    readEnum(templateName, desc.magFilter, object, "magFilter", g_templateFilterOptions);
    readEnum(templateName, desc.mipFilter, object, "mipFilter", g_templateFilterOptions);
    readEnum(templateName, desc.addrUMode, object, "addrUMode", g_templateAddressModes);
    readEnum(templateName, desc.addrVMode, object, "addrVMode", g_templateAddressModes);
    readEnum(templateName, desc.addrWMode, object, "addrWMode", g_templateAddressModes);
    readIntegerBits(templateName, desc.maxAnisotropy, object, "maxAnisotropy");
    readEnum(templateName, desc.cmpFunc, object, "cmpFunc", g_templateComparisonFuncs);
    readColor(templateName, desc.borderColor, object, "borderColor");
    readInteger(templateName, desc.minLOD, object, "minLOD");
    readInteger(templateName, desc.maxLOD, object, "maxLOD");
    readFloat(templateName, desc.mipLODBias, object, "mipLODBias");
    return desc;
}
}

// The fallback lies below every unit, so callers refuse a name without a number and a negative
// number with the same test. "3" and "3x" both give 3, while "diffuse" gives -1.
std::int32_t templateUnitOf(const char* memberName) { return StringUtil::ParseInt(memberName, -1); }

// A present block replaces the whole blend state, even when it is an empty object: members it
// omits take the descriptor's defaults, not the values the material had before.
void readBlendState(const String& templateName, const rapidjson::Value& root, Ref<Material> material)
{
    const rapidjson::Value* block = templateBlock(root, "blend", rapidjson::kObjectType);
    if (block == nullptr)
        return;
    BlendState::BlendDesc desc;
    readBool(templateName, desc.blendEnable, *block, "blendEnable");
    readEnum(templateName, desc.srcBlend, *block, "srcBlend", g_templateBlendFactors);
    readEnum(templateName, desc.dstBlend, *block, "dstBlend", g_templateBlendFactors);
    readEnum(templateName, desc.blendOP, *block, "blendOP", g_templateBlendOperations);
    readEnum(templateName, desc.srcAlphaBlend, *block, "srcAlphaBlend", g_templateBlendFactors);
    readEnum(templateName, desc.dstAlphaBlend, *block, "dstAlphaBlend", g_templateBlendFactors);
    readEnum(templateName, desc.alphaBlendOP, *block, "alphaBlendOP", g_templateBlendOperations);
    readIntegerBits(templateName, desc.colorWriteMask, *block, "colorWriteMask");
    readBool(templateName, desc.alphaToCoverageEnable, *block, "alphaToCoverageEnable");
    readBool(templateName, desc.independBlendEnable, *block, "independBlendEnable");
    readColor(templateName, desc.blendFactor, *block, "blendFactor");
    material->setBlendState(desc);
}

// Front and back stencil settings are read separately and neither is mirrored to the other. A
// template that gives only "frontStencilRef" leaves the back reference at the descriptor's
// default.
void readDepthStencilState(const String& templateName, const rapidjson::Value& root, Ref<Material> material)
{
    const rapidjson::Value* block = templateBlock(root, "depthStencil", rapidjson::kObjectType);
    if (block == nullptr)
        return;
    DepthStencilState::DepthStencilDesc desc;
    readBool(templateName, desc.depthEnable, *block, "depthEnable");
    readBool(templateName, desc.writeDepth, *block, "writeDepth");
    readEnum(templateName, desc.depthFunc, *block, "depthFunc", g_templateComparisonFuncs);
    readBool(templateName, desc.frontStencilEnable, *block, "frontStencilEnable");
    readEnum(templateName, desc.frontStencilFunc, *block, "frontStencilFunc", g_templateComparisonFuncs);
    readIntegerBits(templateName, desc.frontStencilReadMask, *block, "frontStencilReadMask");
    readIntegerBits(templateName, desc.frontStencilWriteMask, *block, "frontStencilWriteMask");
    readEnum(templateName, desc.frontStencilFailOP, *block, "frontStencilFailOP", g_templateStencilOperations);
    readEnum(templateName, desc.frontStencilDepthFailOP, *block, "frontStencilDepthFailOP",
             g_templateStencilOperations);
    readEnum(templateName, desc.frontStencilPassOP, *block, "frontStencilPassOP", g_templateStencilOperations);
    readIntegerBits(templateName, desc.frontStencilRef, *block, "frontStencilRef");
    readBool(templateName, desc.backStencilEnable, *block, "backStencilEnable");
    readEnum(templateName, desc.backStencilFunc, *block, "backStencilFunc", g_templateComparisonFuncs);
    readIntegerBits(templateName, desc.backStencilReadMask, *block, "backStencilReadMask");
    readIntegerBits(templateName, desc.backStencilWriteMask, *block, "backStencilWriteMask");
    readEnum(templateName, desc.backStencilFailOP, *block, "backStencilFailOP", g_templateStencilOperations);
    readEnum(templateName, desc.backStencilDepthFailOP, *block, "backStencilDepthFailOP", g_templateStencilOperations);
    readEnum(templateName, desc.backStencilPassOP, *block, "backStencilPassOP", g_templateStencilOperations);
    readIntegerBits(templateName, desc.backStencilRef, *block, "backStencilRef");
    material->setDepthState(desc);
}

// Nothing here catches the back end's exception, so it passes straight on to the caller.
void readRasterizerState(const String& templateName, const rapidjson::Value& root, Ref<Material> material)
{
    const rapidjson::Value* block = templateBlock(root, "rasterizer", rapidjson::kObjectType);
    if (block == nullptr)
        return;
    RasterizerState::RasterizerDesc desc;
    readEnum(templateName, desc.polygonMode, *block, "polygonMode", g_templatePolygonModes);
    readEnum(templateName, desc.cullMode, *block, "cullMode", g_templateCullModes);
    readBool(templateName, desc.frontFaceCCW, *block, "frontFaceCCW");
    readFloat(templateName, desc.depthBias, *block, "depthBias");
    readFloat(templateName, desc.depthBiasFactor, *block, "depthBiasFactor");
    readFloat(templateName, desc.lineWidth, *block, "lineWidth");
    readBool(templateName, desc.depthClipEnable, *block, "depthClipEnable");
    readBool(templateName, desc.scissorEnable, *block, "scissorEnable");
    readBool(templateName, desc.multisampleEnable, *block, "multisampleEnable");
    material->setRasterizerState(desc);
}

// One bad member does not stop the rest, and units the block does not name keep the sampler they
// have. If two names give the same unit, such as "2" and "2x", both are set in document order, the
// second starting from the defaults again.
void readSamplerState(const String& templateName, const rapidjson::Value& root, Ref<Material> material)
{
    const rapidjson::Value* block = templateBlock(root, "sampler", rapidjson::kObjectType);
    if (block == nullptr)
        return;
    for (const auto& member : block->GetObject())
    {
        // This test has to come first, because members can be looked up by key only in a JSON
        // object.
        if (!member.value.IsObject())
        {
            ZEPH_LOG_ERROR("Failed to read sampler state from material %s: value must be a json object",
                           templateName.c_str());
            continue;
        }
        const std::int32_t unit = templateUnitOf(member.name.GetString());
        if (unit < 0 || unit >= Material::UnitCount)
        {
            ZEPH_LOG_ERROR("Failed to read sampler state from material %s: key must be an integer in 0~5",
                           templateName.c_str());
            continue;
        }
        material->setSamplerState(unit, readSamplerObject(templateName, member.value));
    }
}

// The text is stored as it stands, without a check against known queue names. Nothing is logged,
// which is why the template name goes unused.
void readRenderQueue(const String&, const rapidjson::Value& root, Ref<Material> material)
{
    if (const rapidjson::Value* queue = templateBlock(root, "renderQueue", rapidjson::kStringType))
        material->renderQueue = String(queue->GetString(), queue->GetStringLength());
}
}
