#pragma once

#include "client/editor/EditorWidgetRays.h"
#include "client/editor/EditorWidgetRenderable.h"
#include "client/widgetrender/WidgetRender.h"
#include "engine/math/Box.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
// The world editor's box scaler: a box of the block world whose six faces are pushed or pulled
// in whole units along their outward axes, by a face handle (placed by whoever sets the
// renderable's part matrices) or by the face itself. Drags are reported to the scripts as
// "scaler_event_begin", "scaler_event_move" and "scaler_event_end" with the box; the scripts
// apply it. Picks follow the mouse position that the game settings average. Main thread only.
class ScalerRenderer : public WidgetRender
{
public:
    using Quad = std::array<std::int32_t, 4>;
    // Faces 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z; the same numbers name the handles.
    static constexpr std::int32_t FaceCount = 6;

    // The renderable comes from the tess manager present now; none without one.
    explicit ScalerRenderer(EditorWidgetRays::SettingsSource settings) : m_settings(settings) {}
    // The one the editor's input and scripts share, over the settings the world editor was
    // told; made on first use.
    static ScalerRenderer& instance();

    // The handle in its local frame: a cube with a stem running down local -Y, and the pick box
    // over both.
    bool prepare() override;
    // Handle 0 to 5 under the mouse, the held one always; none before the renderable's part
    // matrices are set.
    bool pickHandle(std::int32_t handle) const;
    // The held face, else the box face under the mouse, -1 for none.
    std::int32_t pickFace() const;
    // Refused while a face is held; otherwise the drag begins, on a handle, a face or nothing.
    bool touchBegin(float x, float y);
    // False while no face is held.
    bool touchMove(float x, float y);
    bool touchEnd(float x, float y);

    // "scaler_widget_set_pos": world coordinates.
    void setBox(const ZEPH::Vector3& minimum, const ZEPH::Vector3& maximum)
    {
        m_boxMin = minimum;
        m_boxMax = maximum;
    }
    const ZEPH::Vector3& getBoxMin() const { return m_boxMin; }
    const ZEPH::Vector3& getBoxMax() const { return m_boxMax; }
    // "scaler_widget_switch".
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }
    std::int32_t getPickedFace() const { return m_pickedFace; }

    // The handle mesh that prepare builds.
    const std::array<ZEPH::Vector3, 8>& getCubeCorners() const { return m_cubeCorners; }
    const std::array<ZEPH::Vector3, 8>& getCornerNormals() const { return m_cornerNormals; }
    const std::array<ZEPH::Vector3, 6>& getFaceNormals() const { return m_faceNormals; }
    const std::array<ZEPH::Vector3, 16>& getStemVertices() const { return m_stemVertices; }
    const std::array<ZEPH::Vector3, 16>& getStemNormals() const { return m_stemNormals; }
    const std::array<Quad, 6>& getCubeFaces() const { return m_cubeFaces; }
    const std::array<Quad, 6>& getCubeFaceNormalIndices() const { return m_cubeFaceNormalIndices; }
    const std::array<Quad, 8>& getStemQuads() const { return m_stemQuads; }
    const ZEPH::Box& getHandlePickBox() const { return m_handlePickBox; }
    // Six parts, one a handle; null once the tess manager that made it has gone.
    ZEPH::GizmoRenderable* getRenderable() const { return m_renderable.get(); }

    float m_fStemLength = 0.45f;
    float m_fStemRadius = 0.014f;
    float m_fCubeHalfSize = 0.0425f;
    bool m_bVisible = false;
    // Set by every touchBegin, refused or not; read by the editor input handler.
    bool m_bDragging = false;

private:
    // The face of the box under the mouse ray, -1 for none.
    std::int32_t boxFaceUnderMouse() const;

    std::int32_t m_pickedFace = -1;
    // Always the same as m_pickedFace.
    std::int32_t m_heldHandle = -1;
    ZEPH::Vector3 m_boxMin{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_boxMax{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_startMin{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_startMax{0.0f, 0.0f, 0.0f};
    std::array<ZEPH::Vector3, 8> m_cubeCorners{};
    std::array<ZEPH::Vector3, 8> m_cornerNormals{};
    std::array<ZEPH::Vector3, 6> m_faceNormals{};
    std::array<ZEPH::Vector3, 16> m_stemVertices{};
    std::array<ZEPH::Vector3, 16> m_stemNormals{};
    std::array<Quad, 6> m_cubeFaces{};
    std::array<Quad, 6> m_cubeFaceNormalIndices{};
    std::array<Quad, 8> m_stemQuads{};
    ZEPH::Box m_handlePickBox;
    ZEPH::Vector2 m_touchStart{0.0f, 0.0f};
    EditorWidgetRenderable m_renderable{FaceCount};
    EditorWidgetRays::SettingsSource m_settings;
};
}
