#pragma once

#include "client/worldwindow/WorldWindowPlacement.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/CategorisedAllocPolicy.h"
#include "engine/script/ScriptHandled.h"

#include <CEGUI/Size.h>

#include <cstdint>

namespace CEGUI
{
class GUIContext;
class TextureTarget;
class Window;
}

namespace ZEPH
{
class Texture;
struct StandardRenderable;
}

namespace GUI
{
// What a scene window's render step reads of the world it is drawn in, gathered once a frame at
// the frame's partial tick by the world's renderer.
struct SceneWindowView
{
    ZEPH::Vector3 cameraPosition;
    // The client world object's view angles at the partial tick, in degrees.
    float viewYaw = 0.0f;
    float viewPitch = 0.0f;
    // The followed entity at the partial tick: position and (pitch, yaw, roll) in degrees; false
    // for an id the world does not know.
    QUADRON::WorldWindowPlacement::PoseOf poseOf;
};

// A library window shown as one textured quad in the 3-D scene: the window is the root of a GUI
// context of its own that draws into a texture target, and each frame the quad goes into a
// standard renderable at a world place, optionally on an entity or turned to the camera. Made
// and destroyed by the GUI manager only; main thread only. Scripts hold it by handle, so one kept
// past its destruction raises an error instead of reaching freed memory.
class SceneWindow : public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>, public LUA_REGISTER::ScriptHandled<SceneWindow>
{
public:
    static constexpr std::int32_t FlagSubtractPitch = 2;
    static constexpr std::int32_t FlagFaceCamera = 4;
    static constexpr std::int32_t FlagSecondMaterial = 8;
    static constexpr std::int32_t FlagEntityTransform = 16;
    // The reference screen a window's relative size is measured on.
    static constexpr float ReferenceWidth = 1280.0f;
    static constexpr float ReferenceHeight = 720.0f;
    // A camera-facing quad seen more steeply than this (the vertical share of the view
    // direction) is not drawn.
    static constexpr float SteepestFacing = 0.95f;

    // Where the quad goes: a world place, or an offset from the followed entity (none below 1).
    struct Placement
    {
        ZEPH::Vector3 position;
        // About X, Y and Z, in radians.
        ZEPH::Vector3 rotation;
        std::int32_t entityId = 0;
        std::int32_t flags = 0;

        // This frame's world transform (rotation, and the quad's centre as translation), or
        // false when the quad is skipped.
        bool place(const SceneWindowView& view, ZEPH::Matrix4& transform) const;
    };

    // Needs the library's system; the window may be null (an empty 1 x 1 target).
    SceneWindow(CEGUI::Window* window, const ZEPH::Vector3& position, const ZEPH::Vector3& rotation, float width,
                float height, std::int32_t kind, std::int32_t entityId, std::int32_t flags);
    // The root cleared, the window destroyed unless kept, the target, context and renderable freed.
    ~SceneWindow();
    SceneWindow(const SceneWindow&) = delete;
    SceneWindow& operator=(const SceneWindow&) = delete;

    void setKeepWindow(bool keep) { m_bKeepWindow = keep; }
    // The screen size changed: the target takes the window's pixel size again and the quad leaves
    // its queue until the next render step.
    void onResize();
    // Writes this frame's quad and queues it; false when nothing is drawn (too steep, no room).
    bool render(const SceneWindowView& view);

    // The window's size in pixels of the reference screen, its relative parts resolved.
    static CEGUI::Sizef pixelSize(const CEGUI::Window& window);
    // The render-queue kind of a kind number k and the flags.
    static std::int32_t materialKind(std::int32_t kind, std::int32_t flags);
    // The quad's four corners of the transform (its translation is the centre) as 24-byte
    // textured white vertices at out.
    static void writeQuad(const ZEPH::Matrix4& transform, float width, float height, std::uint8_t* out);

    CEGUI::Window* getWindow() const { return m_pWindow; }
    CEGUI::GUIContext* getContext() const { return m_pContext; }
    CEGUI::TextureTarget* getTarget() const { return m_pTarget; }
    ZEPH::StandardRenderable* getRenderable() const { return m_pRenderable; }
    std::int32_t getMaterialKind() const { return m_nMaterialKind; }
    const ZEPH::Matrix4& getTransform() const { return m_transform; }
    const Placement& getPlacement() const { return m_placement; }
    float getWidth() const { return m_fWidth; }
    float getHeight() const { return m_fHeight; }

    // The scripts' plain stores, read at the next render step.
    void setRotation(const ZEPH::Vector3& rotation) { m_placement.rotation = rotation; }
    ZEPH::Vector3 getRotation() const { return m_placement.rotation; }
    void setPosition(const ZEPH::Vector3& position) { m_placement.position = position; }
    ZEPH::Vector3 getPosition() const { return m_placement.position; }
    // The quad's world width and height.
    void setScale(const ZEPH::Vector2& scale)
    {
        m_fWidth = scale.x;
        m_fHeight = scale.y;
    }
    ZEPH::Vector2 getScale() const { return ZEPH::Vector2(m_fWidth, m_fHeight); }
    void setObjID(std::int32_t entityId) { m_placement.entityId = entityId; }
    std::int32_t getObjID() const { return m_placement.entityId; }

private:
    ZEPH::Texture* targetTexture() const;
    // The shown window while the library still has it; null once it was destroyed elsewhere,
    // also when a newer window took its address.
    CEGUI::Window* liveWindow() const;
    void declareTargetSize();

    float m_fWidth;
    float m_fHeight;
    ZEPH::Matrix4 m_transform = ZEPH::Matrix4::IDENTITY;
    CEGUI::Window* m_pWindow;
    std::uint64_t m_nWindowSerial;
    Placement m_placement;
    CEGUI::GUIContext* m_pContext = nullptr;
    CEGUI::TextureTarget* m_pTarget = nullptr;
    ZEPH::StandardRenderable* m_pRenderable = nullptr;
    std::int32_t m_nMaterialKind;
    bool m_bKeepWindow = false;
};
}
