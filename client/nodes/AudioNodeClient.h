#pragma once

#include "client/scene/RenderableBase.h"
#include "engine/memory/String.h"
#include "logic/nodes/AudioNode.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ZEPH
{
struct StandardRenderable;
}

namespace QUADRON
{
class InstanceCollider;

// The client's sound node: carries the node's pending command out on the audio engine at the
// next logic tick, keeps the playing channel at the node's place, starts by itself on entering
// the scene and stops on leaving it. In an editor world it is a camera-facing icon with a box
// collider for picking. Main thread only.
class AudioNodeClient : public AudioNode, public RenderableBase
{
public:
    // The engine's 3-D roll-off of each attenuationType: linear, linear-square, inverse-tapered
    // and inverse.
    static constexpr std::array<std::uint32_t, 4> RollOffModes = {0x00200000u, 0x00400000u, 0x00800000u,
                                                                   0x00100000u};
    // The logic tick's notification: tick group 0's.
    static constexpr std::int32_t TickCode = 14;
    static constexpr std::int32_t DrawIconCode = 16;

    AudioNodeClient();
    ~AudioNodeClient() override;

    // Makes creating "AudioNode" on the client build this class.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void notification(std::int32_t code, bool reversed) override;
    const ZEPH::StringName& getClassName() const override;
    void render(ZEPH::Camera* camera, float partialTick) override;
    void renderShadow() override {}
    void renderBake() override {}

    // Stops a sound still playing and starts the node's sound afresh with its settings.
    void playAudio();

    // An attenuation type outside the table rolls off inversely, the engine's default.
    static std::uint32_t rollOffModeOf(std::int32_t attenuationType);

    const InstanceCollider* getEditorCollider() const { return m_pCollider.get(); }
    ZEPH::StandardRenderable* getIcon() const { return m_pIcon; }
    bool showsIcon() const { return m_bEditorIcon; }

private:
    void handleNotification(std::int32_t code);
    void tick();
    void moved();
    void createEditorCollider();
    void updateEditorCollider();
    void removeEditorCollider();
    void drawIcon(const ZEPH::Camera* camera);

    std::shared_ptr<InstanceCollider> m_pCollider;
    ZEPH::String m_strIconName = "sound.png";
    // In an editor world of type bit 2 the node is an icon and does not start by itself.
    bool m_bEditorIcon = false;
    ZEPH::StandardRenderable* m_pIcon = nullptr;
    bool m_bIconSelected = false;
    bool m_bInClientScene = false;
};
}
