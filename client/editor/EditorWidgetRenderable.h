#pragma once

#include <cstdint>

namespace ZEPH
{
class TessManager;
struct GizmoRenderable;
}

namespace QUADRON
{
// The engine renderable of one world-editor widget: made by the tess manager present when the
// widget is made, with the widget's part count and its flag byte cleared, and handed back to
// that manager when the widget goes. The widgets live to program exit, after the manager has
// freed its renderables: a renderable whose manager is no longer the current one is not
// touched again.
class EditorWidgetRenderable
{
public:
    explicit EditorWidgetRenderable(std::int32_t parts);
    ~EditorWidgetRenderable();
    EditorWidgetRenderable(const EditorWidgetRenderable&) = delete;
    EditorWidgetRenderable& operator=(const EditorWidgetRenderable&) = delete;

    // Null without a manager, or once the manager that made it has gone.
    ZEPH::GizmoRenderable* get() const;

private:
    ZEPH::GizmoRenderable* m_pRenderable = nullptr;
    ZEPH::TessManager* m_pTess = nullptr;
};
}
