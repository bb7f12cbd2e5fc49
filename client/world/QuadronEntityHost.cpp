#include "client/world/QuadronEntityHost.h"

#include "client/entity/EntityClientHost.h"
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
    bool isCameraFollowingBody() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr && game->gameSettings != nullptr && game->gameSettings->cameraFollowBodyYaw;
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
};
}

void installQuadronEntityHost()
{
    static QuadronEntityHost s_host;
    EntityClientHost::install(&s_host);
}
}
