#pragma once

#include "engine/renderstage/RenderStage.h"
#include "engine/renderstage/RenderStageHooks.h"
#include "engine/root/RenderSwitches.h"

namespace ZEPH
{
// The GUI windows that live in the world (above entities and placed in the scene) drawn into
// their own GUI targets, unless the game uses the new UI.
class SceneUIRenderStage : public StatelessRenderStage
{
public:
    static constexpr std::int32_t ID = 6;

    SceneUIRenderStage() : StatelessRenderStage(ID) {}
    void render() override;

    // Whether the entity GUI or the scene GUI draws: its switch on and its hook installed.
    static bool drawsEntityGUI(const RenderSwitches& switches, const RenderStageHooks& hooks)
    {
        return switches.enableRenderEntityGUI && hooks.renderEntityGUI;
    }
    static bool drawsSceneGUI(const RenderSwitches& switches, const RenderStageHooks& hooks)
    {
        return switches.enableRenderSceneGUI && hooks.renderSceneGUI;
    }
};
}
