/*
 * Slow path behind the inline quad request: remembers the font renderable the manager gives, then
 * takes a quad from it.
 */
#include "client/objectrender/WorldTextBatches.h"

#include "client/objectrender/BillboardQuads.h"
#include "client/objectrender/ObjectRenderManager.h"

namespace QUADRON
{
std::uint8_t* WorldTextBatches::takeFromManager(ZEPH::Texture* texture)
{
    m_pCurrent = m_manager.getFontRenderable(texture, PassKey);
    return m_pCurrent != nullptr ? BillboardQuads::takeQuad(*m_pCurrent) : nullptr;
}
}
