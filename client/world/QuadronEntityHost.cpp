#include "client/world/QuadronEntityHost.h"

#include "client/entity/EntityClientHost.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "logic/world/GameSettings.h"

namespace QUADRON
{
namespace
{
// The values the client world object keeps; the entity defaults while there is none.
class QuadronEntityHost final : public EntityClientHost
{
public:
    float partialTick() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->partialTick : EntityClientHost::partialTick();
    }
    float tickRate() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->tickRate : EntityClientHost::tickRate();
    }
    ZEPH::Vector3 cameraPosition() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->viewerRenderPos(game->partialTick) : EntityClientHost::cameraPosition();
    }
    float cameraPitch() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->viewerRenderPitch(game->partialTick) : EntityClientHost::cameraPitch();
    }
    std::int32_t viewMode() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->getPersonView() : EntityClientHost::viewMode();
    }

    // What the entity renderer and the main player read.
    MapInstance* currentMap() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->curMap : nullptr;
    }
    RenderGlobalInterface* renderGlobal() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->renderGlobal : nullptr;
    }
    bool isLockBodyRotation() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr && game->gameSettings != nullptr && game->gameSettings->isLockBodyRotation();
    }
    void setViewerYawNow(float degrees) override
    {
        if (Quadron* game = Quadron::Instance())
            game->setViewerYaw(degrees);
    }
    void setViewerPitchNow(float degrees) override
    {
        if (Quadron* game = Quadron::Instance())
            game->viewerTo.pitch = game->viewerFrom.pitch = degrees;
    }
};
}

void installQuadronEntityHost()
{
    static QuadronEntityHost s_host;
    EntityClientHost::install(&s_host);
}
}
