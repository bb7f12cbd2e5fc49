/*
 * Ties a gizmo renderable to the tess manager that created it, with the destructor going through
 * get to learn whether that manager is still the current one.
 */
#include "client/editor/EditorWidgetRenderable.h"

#include "engine/gizmo/GizmoRenderables.h"
#include "engine/tess/TessManager.h"

namespace QUADRON
{
EditorWidgetRenderable::EditorWidgetRenderable(std::int32_t parts) : m_pTess(ZEPH::TessManager::Instance())
{
    if (m_pTess == nullptr)
        return;
    m_pRenderable = m_pTess->createGizmoRenderable();
    if (m_pRenderable != nullptr)
    {
        m_pRenderable->instanceCount = parts;
        m_pRenderable->drawn = 0;
    }
}

EditorWidgetRenderable::~EditorWidgetRenderable()
{
    if (ZEPH::GizmoRenderable* renderable = get())
        m_pTess->destroyGizmoRenderable(renderable);
}

ZEPH::GizmoRenderable* EditorWidgetRenderable::get() const
{
    // Compares the manager's address without dereferencing it, since the manager may already be
    // gone.
    return m_pTess != nullptr && ZEPH::TessManager::Instance() == m_pTess ? m_pRenderable : nullptr;
}
}
