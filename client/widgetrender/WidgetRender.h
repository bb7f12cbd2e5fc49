#pragma once

#include "engine/memory/StlAllocator.h"

#include <list>

namespace ZEPH
{
struct WidgetRenderable;
}

namespace QUADRON
{
// The common base of the editing tools' world-space widget renderers: the renderables a
// renderer queued for the frame, made by the derived renderer through the tess manager and
// given back to it on clear. The list does not own them: destroying the renderer frees only
// the list.
class WidgetRender
{
public:
    using Renderables = std::list<ZEPH::WidgetRenderable*, ZEPH::SA<ZEPH::WidgetRenderable*>>;

    WidgetRender() = default;
    virtual ~WidgetRender() = default;
    WidgetRender(const WidgetRender&) = delete;
    WidgetRender& operator=(const WidgetRender&) = delete;

    // The derived renderers build their geometry here.
    virtual bool prepare() { return true; }
    // Every listed renderable destroyed through the tess manager, then the list emptied.
    virtual bool clear();

    Renderables& getRenderables() { return m_renderables; }

protected:
    Renderables m_renderables;
};
}
