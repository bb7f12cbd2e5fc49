/*
 * Settles a render target's pixel size once, at construction, from its creation flag, and answers
 * whether its depth can be sampled; creating and binding device objects is left to derived
 * classes.
 */
#include "engine/rendercore/RenderTarget.h"

#include "engine/log/Log.h"
#include "engine/render/RenderView.h"
#include "engine/rendercore/RenderTargetIds.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Truncates, then lifts 0 to 1: 1080 at 0.125 gives 135, while 5 at 0.125 gives 0.625, hence 0,
// hence 1.
std::uint32_t scaledSide(std::uint32_t screen, float scale)
{
    const auto side = static_cast<std::uint32_t>(static_cast<float>(screen) * scale);
    return std::max<std::uint32_t>(side, 1);
}
}

// The colour count is cut to MaxColourCount, so loops up to getColourCount() stay inside the
// four-slot arrays.
RenderTarget::RenderTarget(std::uint32_t id, std::uint32_t creationFlags, float widthOrScale, float heightOrScale,
                           std::uint32_t colourCount, std::uint16_t format0, std::uint16_t format1,
                           std::uint16_t format2, std::uint16_t format3, bool hasDepth, bool flag,
                           bool multiResolution, std::uint32_t screenWidth, std::uint32_t screenHeight)
    : m_formats{format0, format1, format2, format3}, m_bFlag(flag), m_nId(id), m_bHasDepth(hasDepth),
      m_nCreationFlags(creationFlags), m_fWidthOrScale(widthOrScale), m_fHeightOrScale(heightOrScale),
      m_bMultiResolution(multiResolution), m_nColourCount(std::min(colourCount, MaxColourCount))
{
    switch (creationFlags)
    {
    case RTCF_Scale:
        m_nWidth = scaledSide(screenWidth, widthOrScale);
        m_nHeight = scaledSide(screenHeight, heightOrScale);
        break;
    case RTCF_Fixed:
    case RTCF_Absolute:
        // Here the floats are pixel counts and the screen size plays no part.
        m_nWidth = static_cast<std::uint32_t>(widthOrScale);
        m_nHeight = static_cast<std::uint32_t>(heightOrScale);
        break;
    default:
        ZEPH_LOG_ERROR("Unknown Render Target Creation flags ");
        break;
    }
}

RenderTarget::~RenderTarget() = default;

Texture* RenderTarget::getDepthTexture() const
{
    // The depth copy relies on this null to refuse targets whose depth is missing or not a
    // texture.
    return m_pDepthStencilView != nullptr && m_pDepthStencilView->isUseTexture() ? m_pDepthStencilView->getTexture()
                                                                                 : nullptr;
}
}
