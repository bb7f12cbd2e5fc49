#pragma once

#include <CEGUI/String.h>
#include <CEGUI/Vector.h>
#include <CEGUI/Window.h>

#include <cstdint>
#include <vector>

namespace GUI
{
class GUIRenderEffect;
}

namespace CEGUI
{
// A library window that plays a named engine particle effect inside a layout: the effect is a
// GUI render effect on the window's own rendering window, placed by the window's values and
// restarted when a looping effect's time runs out. The window's clip polygons are rectangles in
// screen space (the parent's polygon enters by its bounding box), so the effect is clipped as a
// rectangle. Main thread only.
class EffectWindow : public Window
{
public:
    static const String WidgetTypeName;
    static const String EventNamespace;

    EffectWindow(const String& type, const String& name);
    ~EffectWindow() override;
    EffectWindow(const EffectWindow&) = delete;
    EffectWindow& operator=(const EffectWindow&) = delete;

    // The current name changes nothing; another takes the held effect off first, then plays
    // the new name unless it is empty.
    void setEffectName(const String& name);
    const String& getEffectName() const { return d_effectName; }
    // Plays the effect again (the held render effect restarts); nothing without a name.
    void PlayEffect();

    void setEffectXRotate(float degrees);
    float getEffectXRotate() const { return d_rotateX; }
    void setEffectYRotate(float degrees);
    float getEffectYRotate() const { return d_rotateY; }
    void setEffectZRotate(float degrees);
    float getEffectZRotate() const { return d_rotateZ; }
    void setEffectRotation(float x, float y, float z);
    void setEffectScale(float scale);
    float getEffectScale() const { return d_effectScale; }
    void setEffectXPosition(float x);
    float getEffectXPosition() const { return d_positionX; }
    void setEffectYPosition(float y);
    float getEffectYPosition() const { return d_positionY; }
    void setEffectPosition(float x, float y);
    // 0 loops; any other value plays once. A change restarts a held effect.
    void setEffectPlayMode(std::int32_t mode);
    std::int32_t getEffectPlayMode() const { return d_playMode; }
    void setIsLoop(bool loop);
    bool getIsLoop() const { return d_isLoop; }

    GUI::GUIRenderEffect* getRenderEffect() const { return d_renderEffect; }
    // Milliseconds until a looping effect restarts.
    float getTimeLeft() const { return d_timeLeft; }

    // Rectangles: the unclipped outer rectangle clipped by the bounding box of the parent's
    // inner polygon, or the local rectangle for a window with a surface of its own.
    void updateClipPolygons() override;
    // Only a rendering window of the window's own takes the polygon.
    void applyClipPolygon(const std::vector<Vector2f>& polygon) override;
    Vector2f projectPoint(const Vector2f& point) const override;

protected:
    // The elapsed time is the GUI pulse, in milliseconds.
    void updateSelf(float elapsed) override;

private:
    void applyEffect();
    void pushOffset();
    void pushScale();
    void pushRotation();
    // The held effect's play of the current name; time left from its length.
    void restartEffect();
    void addProperties();

    float d_positionFactor = 0.005f;
    GUI::GUIRenderEffect* d_renderEffect = nullptr;
    String d_effectName;
    float d_rotateX = 0.0f;
    float d_rotateY = 0.0f;
    float d_rotateZ = 0.0f;
    float d_effectScale = 1.0f;
    float d_positionX = 0.0f;
    float d_positionY = 0.0f;
    std::int32_t d_playMode = 0;
    float d_timeLeft = -1.0f;
    bool d_isLoop = true;
};
}
