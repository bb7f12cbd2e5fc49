#include "client/objectrender/WorldTextBatches.h"

#include "client/objectrender/BillboardQuads.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/tesspass/TessRenderables.h"

namespace QUADRON
{
std::uint8_t* WorldTextBatches::takeGlyphQuad(ZEPH::Texture* texture)
{
    if (m_pCurrent == nullptr || m_pCurrent->texture != texture || m_pCurrent->quadCount >= m_pCurrent->quadCapacity)
        m_pCurrent = m_manager.getFontRenderable(texture, PassKey);
    return m_pCurrent != nullptr ? BillboardQuads::takeQuad(*m_pCurrent) : nullptr;
}
}
