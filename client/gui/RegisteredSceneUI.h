#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

namespace CEGUI
{
class GUIContext;
class Window;
}

namespace ZEPH
{
class Camera;
}

namespace GUI
{
// A scene UI as the GUI manager keeps it: what the manager asks of the client side of the game
// object. The client's scene UI derives from the game object and from this, and registers itself
// for its lifetime; where the game object already declares an operation of the same signature,
// one override serves both.
class RegisteredSceneUI
{
public:
    virtual CEGUI::Window* getLayoutWindow() const = 0;
    // Null clears it.
    virtual void setLayoutWindow(CEGUI::Window* window) = 0;
    // The GUI context the layout window draws in; null without one.
    virtual CEGUI::GUIContext* getLayoutContext() const = 0;
    virtual float getWorldWidth() const = 0;
    virtual float getWorldHeight() const = 0;
    virtual ZEPH::Matrix4 getUIWorldMatrix() const = 0;
    virtual ZEPH::Vector3 getUIWorldPosition() const = 0;
    // Has a layout window, meets the camera's frustum and is nearer than its range distance.
    virtual bool isVisibleToCamera(ZEPH::Camera* camera) const = 0;
    // The UI's size changed.
    virtual void onUISize() = 0;
    // Draws this frame's quad.
    virtual void render() = 0;
    // Drawn after the others, back to front.
    virtual bool getIsTop() const = 0;
    virtual const ZEPH::String& getLayoutFile() const = 0;

protected:
    ~RegisteredSceneUI() = default;
};
}
