#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class EffectSystem;
class SceneNode;
}

namespace QUADRON
{
// What an effect node asks of the effect system, the main camera and the game settings. The
// default forwards to the engine's effect system manager (which may be absent); another can be
// installed in its place, so the nodes run without a renderer. Main thread only.
class EffectNodeEffects
{
public:
    virtual ~EffectNodeEffects() = default;

    // The installed one, else the engine's.
    static EffectNodeEffects& get();
    // Null restores the engine's. The caller keeps ownership.
    static void install(EffectNodeEffects* effects);

    virtual bool hasManager() const;
    // Null when the manager is absent or the file cannot be made.
    virtual ZEPH::EffectSystem* create(const ZEPH::String& name, const ZEPH::String& path);
    virtual void destroy(ZEPH::EffectSystem* effect);
    // Parents the effect to the scene node, prepares it and points it at the main camera.
    virtual void setup(ZEPH::EffectSystem* effect, ZEPH::SceneNode* node);
    virtual void start(ZEPH::EffectSystem* effect);
    virtual void stop(ZEPH::EffectSystem* effect, bool letFinish);
    virtual void pause(ZEPH::EffectSystem* effect);
    virtual void resume(ZEPH::EffectSystem* effect);
    virtual void update(ZEPH::EffectSystem* effect, std::int32_t milliseconds);
    // Hands the effect's layers to the frame's effect render lists.
    virtual void updateRenderData(ZEPH::EffectSystem* effect);
    // The origin when there is no main camera.
    virtual ZEPH::Vector3 cameraPosition();
    // The game settings' world effect visual distance.
    virtual float defaultViewDistance();
    virtual bool isFileExist(const ZEPH::String& path);
};
}
