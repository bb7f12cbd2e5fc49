#pragma once

#include "engine/gui/GUISystem.h"

namespace ZEPH
{
// The engine root's switches and sizes as the GUI reads them; answers defaults while no root
// exists. One per process, installed by the root's start-up when it makes the GUI system.
class GUISystemRootLink final : public GUIRootLink
{
public:
    static const GUISystemRootLink& instance();

    bool isFixedAspect() const override;
    std::uint32_t getRealHeight() const override;
    bool getEnableUIRenderStageBlend() const override;
    std::uint32_t getFrameTime() const override;
};
}
