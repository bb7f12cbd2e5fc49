#pragma once

#include "engine/gizmo/GizmoHost.h"
#include "engine/gizmo/GizmoTransformBase.h"

#include <vector>

namespace Bench
{
// The gizmo benchmarks' holder of gizmos: no current gizmo, no scripts, only the frame's queue,
// registered while it lives.
class GizmoQueueHost : public ZEPH::GizmoHost
{
public:
    GizmoQueueHost() { ZEPH::GizmoTransformBase::addHost(this); }
    ~GizmoQueueHost() override { ZEPH::GizmoTransformBase::removeHost(this); }
    bool isCurrentGizmo(const ZEPH::GizmoTransformBase&) const override { return false; }
    void forgetGizmo(const ZEPH::GizmoTransformBase&) override {}
    void setGizmoDragging(bool) override {}
    LUA_REGISTER::LuaEngine* gizmoScriptEngine() const override { return nullptr; }
    void queueGizmoRenderable(ZEPH::GizmoTransformRenderable* renderable) override { queue.push_back(renderable); }

    std::vector<ZEPH::GizmoTransformRenderable*> queue;
};
}
