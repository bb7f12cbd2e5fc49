/*
 * Turns the renderer's extension string into capability flags by searching it for known names.
 * Repeated calls add up, because a flag that is already set stays set until clearFlags.
 */
#include "engine/root/RenderCapabilities.h"

namespace ZEPH
{
void RenderCapabilities::checkExtensions(const String& extensions)
{
    const auto has = [&extensions](const char* name) { return extensions.find(name) != String::npos; };
    // Or-ing keeps what an earlier call or the renderer's own depth test has already established
    // when this string lacks the name.
    const auto raise = [](bool& flag, bool found) { flag = flag || found; };

    raise(m_bS3TC, has("GL_EXT_texture_compression_dxt1") || has("GL_OES_texture_compression_S3TC") ||
                       has("GL_EXT_texture_compression_s3tc"));
    raise(m_bPVRTC, has("GL_IMG_texture_compression_pvrtc"));
    raise(m_bATC, has("GL_ATI_texture_compression_atitc") || has("GL_AMD_compressed_ATC_texture"));
    raise(m_bETC1, has("GL_OES_compressed_ETC1_RGB8_texture"));
    raise(m_bDepth24, has("GL_OES_depth24"));
    raise(m_bDepth32, has("GL_OES_depth32"));
    raise(m_bHalfFloat, has("GL_OES_texture_half_float"));
    // Linear filtering counts only together with the half-float format, so this line must follow
    // the one that raises m_bHalfFloat.
    raise(m_bHalfFloatLinear, m_bHalfFloat && has("GL_OES_texture_half_float_linear"));
    raise(m_bDisjointTimerQuery, has("GL_EXT_disjoint_timer_query"));
}

void RenderCapabilities::clearFlags()
{
    m_bS3TC = m_bPVRTC = m_bATC = m_bETC1 = false;
    m_bDepth24 = m_bDepth32 = m_bHalfFloat = m_bHalfFloatLinear = m_bDisjointTimerQuery = false;
}
}
