/*
 * Turns the words of a material template into render-state and parameter-type values, with one
 * table for each kind of setting and one search function for them all. The values come out as
 * plain 32-bit numbers that carry no trace of their enumeration. One word can stand in several
 * tables: "ZERO" is a blend factor and a stencil operation, "POINT" a filter and a polygon mode,
 * "NONE" a filter and a cull mode. The caller must therefore pass the table that belongs to the
 * setting it fills, and convert the number to that same enumeration.
 */
#include "engine/rendercore/TemplateStateNames.h"

#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/SamplerState.h"
#include "engine/render/ShaderProgram.h"

namespace ZEPH
{
const TemplateNameTable g_templateAddressModes = {
    {"WRAP", SamplerState::AM_WRAP},
    {"MIRROR", SamplerState::AM_MIRROR},
    {"CLAMP", SamplerState::AM_CLAMP},
    {"BORDER", SamplerState::AM_BORDER},
};

const TemplateNameTable g_templateFilterOptions = {
    {"NONE", SamplerState::FO_NONE},
    {"POINT", SamplerState::FO_POINT},
    {"LINEAR", SamplerState::FO_LINEAR},
    {"ANISOTROPIC", SamplerState::FO_ANISOTROPIC},
};

const TemplateNameTable g_templateBlendFactors = {
    {"ZERO", BlendState::BF_ZERO},
    {"ONE", BlendState::BF_ONE},
    {"SRC_ALPHA", BlendState::BF_SRC_ALPHA},
    {"DST_ALPHA", BlendState::BF_DST_ALPHA},
    {"INV_SRC_ALPHA", BlendState::BF_INV_SRC_ALPHA},
    {"INV_DST_ALPHA", BlendState::BF_INV_DST_ALPHA},
    {"SRC_COLOR", BlendState::BF_SRC_COLOR},
    {"DST_COLOR", BlendState::BF_DST_COLOR},
    {"INV_SRC_COLOR", BlendState::BF_INV_SRC_COLOR},
    {"INV_DST_COLOR", BlendState::BF_INV_DST_COLOR},
    {"SRC_ALPHA_SAT", BlendState::BF_SRC_ALPHA_SAT},
};

const TemplateNameTable g_templateBlendOperations = {
    {"ADD", BlendState::BOP_ADD},
    {"SUB", BlendState::BOP_SUB},
    {"REV_SUB", BlendState::BOP_REV_SUB},
    {"MIN", BlendState::BOP_MIN},
};

// These enumerators belong to RenderState, not to DepthStencilState like the stencil operations
// below.
const TemplateNameTable g_templateComparisonFuncs = {
    {"NEVER", RenderState::CF_NEVER},
    {"LESS", RenderState::CF_LESS},
    {"LESS_EQUAL", RenderState::CF_LESS_EQUAL},
    {"EQUAL", RenderState::CF_EQUAL},
    {"GREATER_EQUAL", RenderState::CF_GREATER_EQUAL},
    {"GREATER", RenderState::CF_GREATER},
    {"ALWAYS", RenderState::CF_ALWAYS},
    {"NOT_EQUAL", RenderState::CF_NOT_EQUAL},
};

// The plain and the "_WRAP" forms are separate keys: a search for "INCR" cannot end at
// "INCR_WRAP".
const TemplateNameTable g_templateStencilOperations = {
    {"KEEP", DepthStencilState::SOP_KEEP},
    {"ZERO", DepthStencilState::SOP_ZERO},
    {"REPLACE", DepthStencilState::SOP_REPLACE},
    {"INCR", DepthStencilState::SOP_INCR},
    {"DECR", DepthStencilState::SOP_DECR},
    {"INVERT", DepthStencilState::SOP_INVERT},
    {"INCR_WRAP", DepthStencilState::SOP_INCR_WRAP},
    {"DECR_WRAP", DepthStencilState::SOP_DECR_WRAP},
};

const TemplateNameTable g_templatePolygonModes = {
    {"POINT", RasterizerState::PM_POINT},
    {"LINE", RasterizerState::PM_LINE},
    {"FILL", RasterizerState::PM_FILL},
};

const TemplateNameTable g_templateCullModes = {
    {"NONE", RasterizerState::CULL_NONE},
    {"FRONT", RasterizerState::CULL_FRONT},
    {"BACK", RasterizerState::CULL_BACK},
};

const TemplateNameTable g_templateParamTypes = {
    {"INT", SPT_INT}, {"FLOAT", SPT_FLOAT}, {"VEC2", SPT_VEC2}, {"VEC3", SPT_VEC3},
    {"VEC4", SPT_VEC4}, {"MAT4", SPT_MAT4}, {"TEXTURE", SPT_TEXTURE},
};

bool lookupTemplateName(const TemplateNameTable& table, const String& name, std::uint32_t& value)
{
    // The search uses find because operator[] would insert missing names and does not compile on a
    // const map.
    const auto found = table.find(name);
    if (found == table.end())
        return false;
    // Written on a hit alone, so a caller may preset a default: "MAX" sought among the blend
    // operations leaves that default in place.
    value = found->second;
    return true;
}
}
