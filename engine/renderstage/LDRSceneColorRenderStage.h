#pragma once

#include "engine/renderstage/RenderStage.h"
#include "engine/renderstage/SceneColorFrame.h"

namespace ZEPH
{
// The forward scene colour: the scene manager draws everything with the objects' own materials
// into the scene colour target, which stays bound for the next stage.
class LDRSceneColorRenderStage : public StatelessRenderStage
{
public:
    static constexpr std::int32_t ID = 2;

    LDRSceneColorRenderStage() : StatelessRenderStage(ID) {}
    void render() override;

    const SceneColorFrame& frame() const { return m_frame; }

private:
    SceneColorFrame m_frame;
};
}
