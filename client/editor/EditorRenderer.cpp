/*
 * Passes draw, prepare and clear calls on to the shared widget renderers and returns true each
 * time. Only drawing asks for the world and its editor mode; the other two need no world.
 */
#include "client/editor/EditorRenderer.h"

#include "client/editor/BlockWidgetRender.h"
#include "client/editor/FrameWidgetRenderer.h"
#include "client/editor/PCFrameWidgetRenderer.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/world/World.h"

namespace QUADRON
{
bool EditorRenderer::Render(const World* world, float a, float t)
{
    ZEPH_PROFILE_SCOPE(ZEPH::SwitchableProfiler::Function, "QUADRON::EditorRenderer::Render");
    // Read once, so that End is called exactly when Begin was, even if the timer is switched in
    // between.
    const bool timed = ZEPH::CPUTimer::IsActive();
    if (timed)
        ZEPH::CPUTimer::Begin("(GT-RW)EditorRenderer");
    // -1 has every bit set and so stands for an editor of any type.
    if (world != nullptr && world->checkEditor(-1))
    {
        // The counter-id renderer's frames are drawn by no pass: its render is complete but
        // nothing calls it, as in the editors it serves.
        PCFrameWidgetRenderer::instance().render(a, t);
        BlockWidgetRender::instance().render();
    }
    if (timed)
        ZEPH::CPUTimer::End();
    return true;
}

bool EditorRenderer::prepare()
{
    FrameWidgetRenderer::instance().prepare();
    PCFrameWidgetRenderer::instance().prepare();
    return true;
}

bool EditorRenderer::clear()
{
    FrameWidgetRenderer::instance().clear();
    PCFrameWidgetRenderer::instance().clear();
    // Block widgets are cleared here although prepare does nothing for them.
    BlockWidgetRender::instance().clear();
    return true;
}
}
