#pragma once

#include "engine/renderstage/RenderStage.h"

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
};
}
