// The camera render group's target bracket, built here with the render levels that draw the
// groups (the render targets live above the scene).
#include "engine/scene/CameraRenderGroup.h"

#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"

namespace ZEPH
{
namespace
{
// Passed with the bracket's begins that clear nothing, as the engine passes them.
constexpr Color kGroupClearColour{0.0f, 0.0f, 0.0f, 1.0f};
}

void CameraRenderGroup::begin()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (blockingOwner != nullptr || blocked != 0 || renderTarget == nullptr || targets == nullptr)
        return;
    previousTarget = targets->findRenderTarget(targets->getCurrentTarget());
    if (previousTarget != nullptr)
        targets->endRenderTarget(previousTarget->getId());
    const bool clear = name == "Default";
    targets->beginRenderTarget(renderTarget->getId(), clear, Color(0.0f, 0.0f, 0.0f, 0.0f), clear, 1.0f, false, 0);
}

void CameraRenderGroup::end()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (renderTarget == nullptr || targets == nullptr)
        return;
    targets->endRenderTarget(renderTarget->getId());
    if (previousTarget != nullptr)
        targets->beginRenderTarget(previousTarget->getId(), false, kGroupClearColour, false, 1.0f, false, 0);
}
}
