#pragma once

#include "client/part/EditorCollider.h"
#include "client/scene/RenderableBase.h"
#include "engine/math/Box.h"
#include "engine/math/Transform.h"
#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/EffectPart.h"

#include <cstdint>

namespace QUADRON
{
class SimpleEffect;

// The client's effect part: plays its effect file as a world effect that it places on its own
// transform and advances every drawn frame, takes its bounds from the effect's box, applies the
// loop settings once per batch of changes ("update_instance"), and in the editor can carry a box
// collider against which its moves are tested. The world-effect manager owns the effect; the
// part knows it by its key and finds it again whenever it needs it, so an effect the manager
// dropped is never reached. Main thread only.
class EffectPartClient : public EffectPart, public RenderableBase
{
public:
    // The editor collider's filter group and mask, and the mask its move test sweeps with
    // (groups 64, 128, 256, 1024 and 2048).
    static constexpr std::int32_t ColliderGroup = 1024;
    static constexpr std::int32_t ColliderMask = -1;
    static constexpr std::int32_t MoveTestMask = 3520;

    EffectPartClient();
    ~EffectPartClient() override;

    // Declares "EffectPartClient", made by the name "EffectPart", with "setColliderable", once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    const ZEPH::StringName& getClassName() const override { return staticTypeName(); }

    void notification(std::int32_t code, bool reversed) override;
    // A new path releases the effect playing and starts the file's under a fresh name.
    void setEffect(const ZEPH::String& path) override;
    // The effect's box decides the size; a script's does nothing on the client.
    void setOriginSize(const ZEPH::Vector3&) override {}
    // The effect box carried by the world transform.
    void recalculateAABB() override;
    // A sweep of the editor collider; other effect parts never stop it.
    SweepResult sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset) override;

    void render(ZEPH::Camera* camera, float partialTick) override;
    void renderShadow() override {}
    void renderBake() override {}

    // Under the workspace its world transform; under a client part the part's smoothed
    // transform without its scale, then the part's own offset; else the identity.
    ZEPH::Transform getRenderTransform(float partialTick);

    // The script method: on makes the editor collider, off takes it away.
    void setColliderable(bool on);
    void createCollider();
    void destroyCollider();
    void updateCollider();

    // The effect playing, or null.
    SimpleEffect* getPlayingEffect() const;
    // The name an effect is known by: the instance id's digits, then the number's.
    static ZEPH::String effectName(std::int64_t instanceId, std::int32_t number);
    // The number the last effect was named with; it only grows.
    static std::int32_t lastEffectNumber() { return s_nEffectNumber; }
    const ZEPH::Box& getEffectBox() const { return m_effectBox; }
    InstanceCollider* getEditorCollider() const { return m_collider.get(); }

private:
    void handleNotification(std::int32_t code);
    void onUpdateInstance();
    void releaseEffect();

    static inline std::int32_t s_nEffectNumber = 0;

    // The effect's key in the world-effect manager: its file and its name.
    ZEPH::String m_strPlayingFile;
    ZEPH::String m_strPlayingName;
    EditorCollider m_collider;
    ZEPH::Box m_effectBox{ZEPH::Vector3(-0.5f, -0.5f, -0.5f), ZEPH::Vector3(0.5f, 0.5f, 0.5f)};
};
}
