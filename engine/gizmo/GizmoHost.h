#pragma once

namespace LUA_REGISTER
{
class LuaEngine;
}

namespace ZEPH
{
class GizmoTransformBase;
class GizmoTransformRenderable;

// What a gizmo needs of the layer that holds it (the client scene manager): whether it is the
// current gizmo, the news that it goes away, the game's drag flag, the script state its events
// go to and the render queue of the frame. A host registers itself with
// GizmoTransformBase::addHost for as long as it lives.
class GizmoHost
{
public:
    virtual ~GizmoHost() = default;

    virtual bool isCurrentGizmo(const GizmoTransformBase& gizmo) const = 0;
    // Called from the gizmo's destructor: every reference the host keeps to it goes.
    virtual void forgetGizmo(const GizmoTransformBase& gizmo) = 0;
    virtual void setGizmoDragging(bool dragging) = 0;
    // Null while no script state takes the events.
    virtual LUA_REGISTER::LuaEngine* gizmoScriptEngine() const = 0;
    virtual void queueGizmoRenderable(GizmoTransformRenderable* renderable) = 0;
};
}
