/*
 * Backs the tables that turn render-state values into names and names back into values. The
 * private arrays hold the names in value order, renderStateTable pairs an array with its length,
 * and the public tables point at them. A colour mask takes a second step: the index found for its
 * name goes through colorMaskValue to become channel bits. Moving a name within its array changes
 * the number that valueOf returns for it.
 */
#include "engine/render/RenderStateNames.h"

namespace ZEPH
{
namespace
{
constexpr std::string_view kBlendFactorNames[] = {
    "BF_ZERO",      "BF_ONE",       "BF_SRC_ALPHA",     "BF_DST_ALPHA",     "BF_INV_SRC_ALPHA", "BF_INV_DST_ALPHA",
    "BF_SRC_COLOR", "BF_DST_COLOR", "BF_INV_SRC_COLOR", "BF_INV_DST_COLOR", "BF_SRC_ALPHA_SAT"};
constexpr std::string_view kBlendOperationNames[] = {"BOP_ADD", "BOP_SUB", "BOP_REV_SUB", "BOP_MIN", "BOP_MAX"};
// Paired by position with kColorMaskValues, so a change to one needs the matching change in the
// other: CMASK_BLUE is at index 3, and colorMaskValue(3) gives 4.
constexpr std::string_view kColorMaskNames[] = {"CMASK_NONE", "CMASK_RED",   "CMASK_GREEN",
                                                "CMASK_BLUE", "CMASK_ALPHA", "CMASK_ALL"};
constexpr std::string_view kCullModeNames[] = {"CULL_NONE", "CULL_FRONT", "CULL_BACK"};
constexpr std::string_view kShadeModelNames[] = {"SM_FLAT", "SM_GOURAND"};
constexpr std::string_view kPolygonModeNames[] = {"PM_POINT", "PM_LINE", "PM_FILL"};
constexpr std::string_view kStencilOperationNames[] = {"SOP_KEEP", "SOP_ZERO",   "SOP_REPLACE",   "SOP_INCR",
                                                       "SOP_DECR", "SOP_INVERT", "SOP_INCR_WRAP", "SOP_DECR_WRAP"};
// Must keep the order of RenderState::ComparisonFunc, where CF_GREATER_EQUAL (4) comes before
// CF_GREATER (5).
constexpr std::string_view kComparisonFuncNames[] = {"CF_NEVER",         "CF_LESS",    "CF_LESS_EQUAL", "CF_EQUAL",
                                                     "CF_GREATER_EQUAL", "CF_GREATER", "CF_ALWAYS",     "CF_NOT_EQUAL"};
constexpr std::string_view kAddressModeNames[] = {"AM_WRAP", "AM_MIRROR", "AM_CLAMP", "AM_BORDER"};
constexpr std::string_view kFilterOptionNames[] = {"FO_NONE", "FO_POINT", "FO_LINEAR", "FO_ANISOTROPIC"};
constexpr std::string_view kVertexSemanticNames[] = {
    "inPosition",  "inNormal",    "inColor",     "inColor1",       "inTexCoord",     "inTexCoord1",
    "inTexCoord2", "inTexCoord3", "inTexCoord4", "inBlendIndices", "inBlendWeights", "inTangent",
    "inBinormal",  "inEtc",       "inTexIndex",  "inBrightness"};
constexpr std::uint8_t kColorMaskValues[] = {0, 1, 2, 4, 8, 15};

template <std::size_t N>
constexpr RenderStateNames::Table renderStateTable(const std::string_view (&names)[N])
{
    return {names, static_cast<std::uint32_t>(N)};
}
}

// These initialisers are constant expressions, so the tables are filled before any dynamic
// initialisation runs and other static objects can read them.
const RenderStateNames::Table RenderStateNames::BlendFactor = renderStateTable(kBlendFactorNames);
const RenderStateNames::Table RenderStateNames::BlendOperation = renderStateTable(kBlendOperationNames);
const RenderStateNames::Table RenderStateNames::ColorMask = renderStateTable(kColorMaskNames);
const RenderStateNames::Table RenderStateNames::CullMode = renderStateTable(kCullModeNames);
const RenderStateNames::Table RenderStateNames::ShadeModel = renderStateTable(kShadeModelNames);
const RenderStateNames::Table RenderStateNames::PolygonMode = renderStateTable(kPolygonModeNames);
const RenderStateNames::Table RenderStateNames::StencilOperation = renderStateTable(kStencilOperationNames);
const RenderStateNames::Table RenderStateNames::ComparisonFunc = renderStateTable(kComparisonFuncNames);
const RenderStateNames::Table RenderStateNames::AddressMode = renderStateTable(kAddressModeNames);
const RenderStateNames::Table RenderStateNames::FilterOption = renderStateTable(kFilterOptionNames);
const RenderStateNames::Table RenderStateNames::VertexSemantic = renderStateTable(kVertexSemanticNames);

bool RenderStateNames::Table::valueOf(std::string_view name, std::uint32_t& value) const
{
    // Compares whole names, case included; in BlendFactor, "BF_ONE" matches at i = 1.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (names[i] == name)
        {
            value = i;
            return true;
        }
    }
    return false;
}

std::uint8_t RenderStateNames::colorMaskValue(std::uint32_t nameIndex)
{
    // sizeof equals the element count only because the elements are one byte wide; a wider type
    // would let the index run past the end. An index of 6 or more yields 0, the same as
    // CMASK_NONE.
    return nameIndex < sizeof(kColorMaskValues) ? kColorMaskValues[nameIndex] : 0;
}
}
