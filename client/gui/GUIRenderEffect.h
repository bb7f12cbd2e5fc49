#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/script/ScriptHandled.h"

#include <CEGUI/Event.h>
#include <CEGUI/RenderEffect.h>

#include <cstdint>
#include <memory>

namespace CEGUI
{
class EventArgs;
class Window;
}

namespace ZEPH
{
class EffectSystem;
class SceneNode;
}

namespace GUI
{
// An engine particle effect shown over a library window: the library calls it when the
// window's rendering surface is drawn, and it hands the engine GUI render manager a draw step
// that renders the effect's queues at that point of the UI batch order. Made by the library's
// render-effect manager (one per window) under TypeName; main thread only. Scripts hold it by
// handle, so one kept past its destruction raises an error instead of reaching freed memory.
class GUIRenderEffect : public CEGUI::RenderEffect, public LUA_REGISTER::ScriptHandled<GUIRenderEffect>
{
public:
    static constexpr const char* TypeName = "GUIRenderEffect";

    explicit GUIRenderEffect(CEGUI::Window* window);
    ~GUIRenderEffect() override;
    GUIRenderEffect(const GUIRenderEffect&) = delete;
    GUIRenderEffect& operator=(const GUIRenderEffect&) = delete;

    int getPassCount() const override { return 1; }
    void performPreRenderFunctions(const int) override {}
    // Places the effect and queues its draw step.
    void performPostRenderFunctions() override;
    bool realiseGeometry(CEGUI::RenderingWindow&, CEGUI::GeometryBuffer&) override { return true; }
    // The elapsed time is the library's pulse, in milliseconds.
    bool update(const float elapsed, CEGUI::RenderingWindow& window) override;

    // Stops what plays, then starts the file's effect under a new name; a file the effect
    // manager cannot make leaves the effect idle and the names empty.
    void play(const ZEPH::String& effectFile);
    void stop();
    bool isPlaying() const { return d_effect != nullptr; }

    // Seconds, -1 when a layer repeats for ever, 0 while idle.
    float getEffectTimeLength() const;
    // Offset x and y in window sizes, z the depth in halves of the UI view height.
    void setEffectOffset(const ZEPH::Vector3& offset);
    ZEPH::Vector3 getEffectOffset() const { return ZEPH::Vector3(d_offsetX, d_offsetY, d_depth); }
    void setEffectScale(const ZEPH::Vector2& scale);
    ZEPH::Vector2 getEffectScale() const { return ZEPH::Vector2(d_scaleX, d_scaleY); }
    // Degrees about the screen's Z axis.
    void setEffectAngle(float angle) { d_angle = angle; }
    float getEffectAngle() const { return d_angle; }
    // Degrees about X, Y and Z; ignored while idle.
    void setRotation(const ZEPH::Vector3& rotation);
    const ZEPH::Vector3& getRotation() const { return d_rotation; }

    const ZEPH::String& getEffectName() const { return d_effectName; }
    const ZEPH::String& getEffectFile() const { return d_effectFile; }
    ZEPH::SceneNode* getSceneNode() const { return d_node; }
    ZEPH::EffectSystem* getEffectSystem() const { return d_effect.get(); }

    // The node's turn: the rotation (Y, then X, then Z; none when all zero), a half turn about X
    // that turns the effect upright in the GUI's downward Y, then -angle about Z.
    static ZEPH::Quaternion orientationOf(const ZEPH::Vector3& rotation, float angle);

    // The window's effect playing the file: the window's automatic rendering surface is switched
    // on when it has none, the type registered on first use, the surface's effect made when
    // missing. Null when the surface is not a rendering window or holds another kind of effect.
    static GUIRenderEffect* playOnWindow(CEGUI::Window& window, const ZEPH::String& effectFile);
    // Takes the window's render effect off its rendering surface and destroys it.
    static void removeFromWindow(CEGUI::Window& window);
    // The window's effect of this kind, or null.
    static GUIRenderEffect* ofWindow(const CEGUI::Window& window);

private:
    // Over the window's unclipped outer rectangle; see the header of the source.
    void place();
    // The window goes before its effect: the engine effect is stopped, the window forgotten.
    bool onWindowDestroyed(const CEGUI::EventArgs& args);

    CEGUI::Window* d_window;
    float d_angle = 0.0f;
    float d_scaleX = 1.0f;
    float d_scaleY = 1.0f;
    float d_offsetX = 0.0f;
    float d_offsetY = 0.0f;
    float d_depth = 0.0f;
    ZEPH::String d_effectName;
    ZEPH::String d_effectFile;
    ZEPH::SceneNode* d_node = nullptr;
    // Shared with the draw steps still queued, so that an effect stopped between queueing and
    // drawing is destroyed after its last draw.
    std::shared_ptr<ZEPH::EffectSystem> d_effect;
    ZEPH::Vector3 d_rotation{0.0f, 0.0f, 0.0f};
    CEGUI::Event::ScopedConnection d_windowDestroyed;

    // Numbers the effect names of every render effect; raised only by a successful creation.
    static inline std::int32_t s_effectCount = 0;
};
}
