#include "client/widgetrender/WidgetRender.h"

#include "engine/tess/TessManager.h"

namespace QUADRON
{
bool WidgetRender::clear()
{
    // Without a manager the renderables went with it already.
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        for (ZEPH::WidgetRenderable* renderable : m_renderables)
            tess->destroyWidgetRenderable(renderable);
    m_renderables.clear();
    return true;
}
}
