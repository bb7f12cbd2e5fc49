#pragma once

#include "client/world/CameraIndicatorPart.h"
#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Camera.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace QUADRON
{
// The editor's camera indicator: a small marked cube with axis labels and four arrows, seen by a
// camera of its own ("Editor") in a square viewport at the main viewport's left and top. Pointing
// at a face, edge or corner highlights it; clicking it turns the viewer there in steps of a tenth
// a frame; an arrow turns the view by 90 or 180 degrees. Window positions are pixels from the
// top left. Main thread only.
class CameraIndicator
{
public:
    // The editor type bit that shows the indicator.
    static constexpr std::int32_t EditorMode = 2;
    static constexpr std::int32_t SizeDivisor = 4;
    static constexpr float CameraDistance = 5.0f;
    static constexpr float TurnFraction = 0.1f;
    // A rotation is done once within this many degrees of its target.
    static constexpr float DoneWithin = 1.0f;
    static constexpr float PolePitch = 89.99f;
    static constexpr ZEPH::Color HighlightTint{1.0f, 0.84375f, 0.0859375f, 1.0f};
    static constexpr const char* CameraName = "Editor";
    enum PartIndex
    {
        Cube,
        Triangles,
        Coordinate,
        TriangleHighlight,
        Corner,
        Edge,
        FaceHighlight,
        LabelX,
        LabelY,
        LabelZ,
        PartCount
    };
    enum class Arrow
    {
        None,
        Left,
        Right,
        Bottom,
        Top
    };
    static const std::array<const char*, PartCount> MeshNames;

    // The "Editor" camera of the engine camera manager (an own one without it), the parts and
    // the pick box; the global instance from now on.
    CameraIndicator();
    ~CameraIndicator();
    CameraIndicator(const CameraIndicator&) = delete;
    CameraIndicator& operator=(const CameraIndicator&) = delete;

    // The global instance, null when none.
    static CameraIndicator* Instance();

    // Once a frame; nothing while hidden. The main viewport is the renderer's, else the last set.
    void update();
    bool onMouseDown(const ZEPH::Vector2& position);
    // True when the release on the pressed spot turned something and the person view locks the
    // slide screen.
    bool onMouseUp(const ZEPH::Vector2& position);
    void setShowOrNot(bool shown) { m_bShown = shown; }
    bool isShown() const { return m_bShown; }
    bool isRotateOver() const { return m_bYawDone && m_bPitchDone; }
    // From the input handler: where the pointer is.
    void setMousePosition(const ZEPH::Vector2& position) { m_mousePosition = position; }
    void setMainViewport(const ZEPH::Viewport& viewport) { m_mainViewport = viewport; }

    const ZEPH::Viewport& getViewport() const { return m_viewport; }
    ZEPH::Camera* getCamera() const { return m_pCamera; }
    float getTargetYaw() const { return m_fTargetYaw; }
    float getTargetPitch() const { return m_fTargetPitch; }
    float getCurrentYaw() const { return m_fCurrentYaw; }
    float getCurrentPitch() const { return m_fCurrentPitch; }
    bool areArrowsShown() const { return m_bArrowsShown; }
    const CameraIndicatorPart& getPart(PartIndex index) const { return *m_parts[index]; }
    // The highlighted face, edge or corner part; null when the pointer is over none.
    const CameraIndicatorPart* getHoverHighlight() const { return m_pHoverHighlight; }
    const ZEPH::Box& getPickBox() const { return m_pickBox; }

private:
    // Where a window point meets the cube: the entry point and the entry face's normal.
    struct CubeHit
    {
        ZEPH::Vector3 point;
        ZEPH::Vector3 normal;
    };

    void fitViewport();
    void rotateStep();
    void placeCamera();
    void turnLabels();
    void placeParts();
    bool isInViewport(const ZEPH::Vector2& position) const;
    std::optional<CubeHit> pickCube(const ZEPH::Vector2& position) const;
    // A click sets the targets by the region hit; hovering chooses the highlight.
    void clickCube(const ZEPH::Vector2& position);
    void hoverCube(const ZEPH::Vector2& position);
    Arrow arrowAt(const ZEPH::Vector2& position) const;
    void clickArrow(const ZEPH::Vector2& position);
    void checkArrows(const ZEPH::Vector2& position);
    bool looksAlongAnAxis() const;
    float windowHeight() const;

    bool m_bArrowsShown = false;
    std::optional<ZEPH::Vector2> m_mouseDownPosition;
    ZEPH::Vector2 m_mousePosition{-1.0f, -1.0f};
    std::array<std::unique_ptr<CameraIndicatorPart>, PartCount> m_parts;
    CameraIndicatorPart* m_pHoverHighlight = nullptr;
    ZEPH::Camera* m_pCamera = nullptr;
    std::unique_ptr<ZEPH::Camera> m_pOwnCamera;
    std::weak_ptr<const ZEPH::Camera> m_cameraLifetime;
    ZEPH::Viewport m_viewport;
    ZEPH::Viewport m_mainViewport;
    ZEPH::Vector3 m_cameraPosition{0.0f, 0.0f, CameraDistance};
    ZEPH::Matrix4 m_storedViewProjection = ZEPH::Matrix4::IDENTITY;
    float m_fTargetYaw = 0.0f;
    float m_fTargetPitch = 0.0f;
    float m_fCurrentYaw = 0.0f;
    float m_fCurrentPitch = 0.0f;
    bool m_bYawDone = false;
    bool m_bPitchDone = false;
    bool m_bShown = true;
    bool m_bArrowHighlight = false;
    ZEPH::Box m_pickBox{ZEPH::Vector3(-0.5f, -0.5f, -0.5f), ZEPH::Vector3(0.5f, 0.5f, 0.5f)};
    float m_fLastLabelYaw = 0.0f;
    float m_fLastLabelPitch = 0.0f;
    float m_fLastLabelRoll = 0.0f;
};
}
