#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "engine/util/Singleton.h"

namespace QUADRON
{
// Debug drawing of physics, paths, touch faces and script shapes. Its switches are here; the
// drawing arrives with the debug drawer, and the frame step does nothing while the master
// switch is off.
class DebugDraw : public ZEPH::Singleton<DebugDraw>
{
public:
    // One byte each, in the order of the script's accessors.
    enum Switch
    {
        DrawCollider,
        DrawColliderAABB,
        DrawContactPoint,
        DrawText,
        DrawNormal,
        DrawSelectedColliderAABB,
        DrawAura,
        DrawRegion,
        DrawPartAABB,
        DrawSelectedPartAABB,
        DrawTouchPartFaceEffect,
        DrawPivotVertex,
        DrawSnapVertex,
        DrawBlockRenderBox,
        Enabled,
        SwitchCount
    };

    void setSwitch(Switch which, bool on) { m_switches[which] = on; }
    bool getSwitch(Switch which) const { return m_switches[which]; }
    // Once a frame from the render world; the overlays arrive with the debug drawer, so nothing
    // is collected yet, and nothing at all while the master switch is off.
    void render() {}
    void clear() {}

private:
    LifecycleNote m_note{"DebugDraw"};
    bool m_switches[SwitchCount] = {};
};
}
