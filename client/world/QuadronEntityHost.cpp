/*
 * Answers the client entities' questions about the view, timing, map and settings from the current
 * Quadron object. The one host object keeps no data: its Quadron queries fetch the instance anew,
 * so a replaced game object is picked up without installing the host again. While there is no
 * instance, readers fall back to the base class's values, null or false, and setters do nothing.
 * Touches and the shadow centre go to their engine singletons instead.
 */
#include "client/world/QuadronEntityHost.h"

#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "engine/gui/TouchManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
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
    // False also when the game object exists but its settings are not set yet.
    bool isCameraFollowingBody() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr && game->gameSettings != nullptr && game->gameSettings->cameraFollowBodyYaw;
    }
    // Uses the game's current partial tick, as cameraPitch does, so position and pitch belong to
    // the same moment within the tick.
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
    void setViewerYawNow(float degrees) override
    {
        if (Quadron* game = Quadron::Instance())
            game->setViewerYaw(degrees);
    }
    void setViewerPitchNow(float degrees) override
    {
        // Both ends of the viewer's movement get the same pitch, so blending between them gives
        // the new angle at any partial tick. With only the target set, going from 10 to 30 degrees
        // would still give 20 halfway through.
        if (Quadron* game = Quadron::Instance())
            game->viewerTo.pitch = game->viewerFrom.pitch = degrees;
    }
    // What the player control reads and places.
    float viewYaw() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->getViewerYaw() : EntityClientHost::viewYaw();
    }
    float viewPitch() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->getViewerPitch() : EntityClientHost::viewPitch();
    }
    // The blend factor is handed on with the pose, unlike the two "Now" setters above, which take
    // none.
    void setViewerPos(const ZEPH::Vector3& point, float yaw, float pitch, float blend) override
    {
        if (Quadron* game = Quadron::Instance())
            game->setViewerPos(point, yaw, pitch, blend);
    }
    EntityClient* mainPlayer() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->player : nullptr;
    }
    // Lets the game object drop what it holds about an entity; with no game object there is
    // nothing to drop.
    void forgetEntity(const EntityClient& entity) override
    {
        if (Quadron* game = Quadron::Instance())
            game->forgetEntity(entity);
    }
    std::int32_t sceneTouchCount() const override
    {
        const ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
        return touches != nullptr ? touches->getSceneTouchCount() : 0;
    }
    void setShadowCenter(const ZEPH::Vector3& point) override
    {
        // The scene manager can exist while its shadow map is still null, so both are checked
        // before the centre is moved.
        if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
            if (ZEPH::ShadowMap* shadow = *scene->getShadowMap())
                shadow->setShadowCenter(point);
    }
    const GameSettings* gameSettings() const override
    {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->gameSettings : nullptr;
    }
};
}

void installQuadronEntityHost()
{
    // Static because install receives a bare pointer: the object must stay alive after this
    // function returns. Calling the function again installs the same object.
    static QuadronEntityHost s_host;
    EntityClientHost::install(&s_host);
}
}
