/*
 * Turns an engine depth and stencil description into OpenGL ES state and sends it when the state
 * becomes active. The constructor and setDesc both translate the description once, so that
 * activating only reads ready-made GL values. Activating compares this description with the last
 * one the current renderer recorded and sends just the groups that differ, while the write masks
 * go out whatever the comparison says. A later activeAgain repeats the masks alone.
 */
#include "engine/gles2/GLES2DepthStencilState.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2StateCache.h"
#include "engine/gles2/GLES2StateTables.h"
#include "engine/render/Renderer.h"

namespace ZEPH
{
GLES2DepthStencilState::GLES2DepthStencilState(const DepthStencilDesc& desc) : DepthStencilState(desc) { translate(); }

void GLES2DepthStencilState::setDesc(const DepthStencilDesc& desc)
{
    // The description must be stored before translate runs, since translate reads m_desc and takes
    // no argument. Nothing is sent to GL here; the new values reach it at the next active().
    m_desc = desc;
    translate();
}

void GLES2DepthStencilState::translate()
{
    m_bDepthWrite = m_desc.writeDepth;
    m_depthFunc = GLES2StateTables::comparison(m_desc.depthFunc);
    m_front = {GLES2StateTables::comparison(m_desc.frontStencilFunc),
               GLES2StateTables::stencilOperation(m_desc.frontStencilFailOP),
               GLES2StateTables::stencilOperation(m_desc.frontStencilDepthFailOP),
               GLES2StateTables::stencilOperation(m_desc.frontStencilPassOP)};
    m_back = {GLES2StateTables::comparison(m_desc.backStencilFunc),
              GLES2StateTables::stencilOperation(m_desc.backStencilFailOP),
              GLES2StateTables::stencilOperation(m_desc.backStencilDepthFailOP),
              GLES2StateTables::stencilOperation(m_desc.backStencilPassOP)};
}

// Without a state cache this does nothing, unlike active(), which then calls GL directly.
void GLES2DepthStencilState::activeAgain()
{
    if (GLES2StateCache* cache = GLES2StateCache::Instance())
    {
        cache->setDepthMask(m_bDepthWrite);
        cache->setStencilMasks(m_desc.frontStencilWriteMask, m_desc.backStencilWriteMask);
    }
}

void GLES2DepthStencilState::active()
{
    const Renderer* renderer = Renderer::current();
    const DepthStencilDesc* last = renderer != nullptr ? renderer->getLastDepthStencilDesc() : nullptr;
    const DepthStencilDesc& d = m_desc;
    // A null last description means nothing is known of the GL state, so this and every comparison
    // below then sends its group. The comparisons use the engine's values, the calls the
    // translated ones.
    if (last == nullptr || last->depthEnable != d.depthEnable)
    {
        if (d.depthEnable)
            GL::Enable(GL_DEPTH_TEST);
        else
            GL::Disable(GL_DEPTH_TEST);
    }
    // The write masks go through the cache, not past it: clears set them too.
    GLES2StateCache* cache = GLES2StateCache::Instance();
    if (cache != nullptr)
    {
        cache->setDepthMask(m_bDepthWrite);
        cache->setStencilMasks(d.frontStencilWriteMask, d.backStencilWriteMask);
    }
    else
    {
        GL::DepthMask(m_bDepthWrite ? GL_TRUE : GL_FALSE);
        GL::StencilMaskSeparate(GL_FRONT, d.frontStencilWriteMask);
        GL::StencilMaskSeparate(GL_BACK, d.backStencilWriteMask);
    }
    if (last == nullptr || last->depthFunc != d.depthFunc)
        GL::DepthFunc(m_depthFunc);

    // glStencilFuncSeparate takes function, reference and read mask together, so a change in one
    // of them sends all three: going from reference 1 to 2 repeats the same function and mask.
    if (last == nullptr || last->frontStencilFunc != d.frontStencilFunc || last->frontStencilRef != d.frontStencilRef ||
        last->frontStencilReadMask != d.frontStencilReadMask)
        GL::StencilFuncSeparate(GL_FRONT, m_front.func, static_cast<GLint>(d.frontStencilRef), d.frontStencilReadMask);
    if (last == nullptr || last->frontStencilFailOP != d.frontStencilFailOP ||
        last->frontStencilDepthFailOP != d.frontStencilDepthFailOP || last->frontStencilPassOP != d.frontStencilPassOP)
        GL::StencilOpSeparate(GL_FRONT, m_front.fail, m_front.depthFail, m_front.pass);

    if (last == nullptr || last->backStencilFunc != d.backStencilFunc || last->backStencilRef != d.backStencilRef ||
        last->backStencilReadMask != d.backStencilReadMask)
        GL::StencilFuncSeparate(GL_BACK, m_back.func, static_cast<GLint>(d.backStencilRef), d.backStencilReadMask);
    if (last == nullptr || last->backStencilFailOP != d.backStencilFailOP ||
        last->backStencilDepthFailOP != d.backStencilDepthFailOP || last->backStencilPassOP != d.backStencilPassOP)
        GL::StencilOpSeparate(GL_BACK, m_back.fail, m_back.depthFail, m_back.pass);

    if (last == nullptr || last->frontStencilEnable != d.frontStencilEnable ||
        last->backStencilEnable != d.backStencilEnable)
    {
        // GL has one stencil switch for both faces, so the test goes off only when neither face
        // wants it. With front on and back off it is enabled, and the back face is then tested
        // too, with its own function and operations.
        if (!d.frontStencilEnable && !d.backStencilEnable)
            GL::Disable(GL_STENCIL_TEST);
        else
        {
            GL::Enable(GL_STENCIL_TEST);
            if (cache != nullptr)
                cache->noteStencilTestEnabled();
        }
    }
}
}
