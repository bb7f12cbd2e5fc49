#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/movable/SweepResult.h"

#include <memory>

namespace ZEPH
{
class Mesh;
class ModelEntity;
class SceneNode;
}

namespace QUADRON
{
// One mesh of the camera indicator: its scale, position and turn in the indicator's space, its
// colour (the tint over the opaque or translucent base) and the pressed mark of a click on it.
// The indicator camera's view-projection places it on screen. While the engine's mesh manager
// and the program "IndicatorMesh" exist, it draws its mesh through a model entity on a node of
// its own, vertex colours times its colour, on the scene's queue "Editor". Main thread only.
class CameraIndicatorPart
{
public:
    static constexpr ZEPH::Color OpaqueColour{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr ZEPH::Color TranslucentColour{1.0f, 1.0f, 1.0f, 0.7f};
    static constexpr ZEPH::Color HighlightColour{1.0f, 1.0f, 1.0f, 0.7f};
    static constexpr ZEPH::Color NormalColour{1.0f, 1.0f, 1.0f, 0.5f};
    static constexpr ZEPH::Color SelectedColour{1.0f, 0.84375f, 0.0859375f, 1.0f};
    static constexpr const char* ProgramName = "IndicatorMesh";
    static constexpr const char* QueueName = "Editor";

    CameraIndicatorPart(const ZEPH::String& meshName, const ZEPH::Vector3& scale, const ZEPH::Vector3& position);
    ~CameraIndicatorPart();
    CameraIndicatorPart(const CameraIndicatorPart&) = delete;
    CameraIndicatorPart& operator=(const CameraIndicatorPart&) = delete;

    // The tint times the translucent base colour.
    void setTint(const ZEPH::Color& tint);
    void setPosition(const ZEPH::Vector3& position) { m_position = position; }
    void setOrientation(const ZEPH::Quaternion& orientation) { m_orientation = orientation; }
    void setVisible(bool visible) { m_bVisible = visible; }
    void setPressed(const ZEPH::Vector2& position);
    void clearPressed() { m_bPressed = false; }
    // The highlight colour when on, opaque white when off.
    void setHighlight(bool on) { setColour(on ? HighlightColour : OpaqueColour); }
    // The selection's gold, unless the part has it already.
    void applySelectColor();
    // The screen point where the mouse went down on the part; cleared when it goes up, unless kept.
    void setScreenAnchor(const ZEPH::Vector2& point);
    void clearScreenAnchor(bool keep);
    bool isScreenAnchorSet() const { return m_bScreenAnchorSet; }
    const ZEPH::Vector2& getScreenAnchor() const { return m_screenAnchor; }
    // The part is a free-standing transform that nothing collides with: no hit, the whole way free.
    static SweepResult testMove(const ZEPH::Vector3&) { return SweepResult::unobstructed(); }
    // The part's world matrix (scale, turn, then position) times the camera's view-projection.
    void updateIndicatorTransform(const ZEPH::Matrix4& viewProjection);
    // The frame's draw: the mesh's renderables onto the queue "Editor" while visible. Once a
    // frame, after the last transform update.
    void addToEditorQueue();

    const ZEPH::String& getMeshName() const { return m_strMeshName; }
    const ZEPH::Vector3& getScale() const { return m_scale; }
    const ZEPH::Vector3& getPosition() const { return m_position; }
    const ZEPH::Quaternion& getOrientation() const { return m_orientation; }
    const ZEPH::Color& getColour() const { return m_colour; }
    bool isVisible() const { return m_bVisible; }
    bool isPressed() const { return m_bPressed; }
    const ZEPH::Vector2& getPressedPosition() const { return m_pressedPosition; }
    const ZEPH::Matrix4& getWorldViewProjection() const { return m_worldViewProjection; }
    // False without the mesh manager, the mesh or the program.
    bool isDrawable() const { return m_pEntity != nullptr; }

private:
    void createEntity();
    void setColour(const ZEPH::Color& colour);
    void releaseMesh();

    ZEPH::String m_strMeshName;
    ZEPH::Vector3 m_scale;
    ZEPH::Vector3 m_position;
    ZEPH::Quaternion m_orientation = ZEPH::Quaternion::IDENTITY;
    ZEPH::Color m_colour = OpaqueColour;
    bool m_bVisible = true;
    bool m_bPressed = false;
    ZEPH::Vector2 m_pressedPosition{0.0f, 0.0f};
    bool m_bScreenAnchorSet = false;
    ZEPH::Vector2 m_screenAnchor{0.0f, 0.0f};
    ZEPH::Matrix4 m_worldViewProjection = ZEPH::Matrix4::IDENTITY;
    // A counted reference of the mesh manager's.
    ZEPH::Mesh* m_pMesh = nullptr;
    std::unique_ptr<ZEPH::SceneNode> m_pNode;
    // Destroyed before the node and the mesh it draws.
    std::unique_ptr<ZEPH::ModelEntity> m_pEntity;
};
}
