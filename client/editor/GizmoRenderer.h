#pragma once

#include "client/editor/EditorWidgetRays.h"
#include "client/editor/EditorWidgetRenderable.h"
#include "client/widgetrender/WidgetRender.h"
#include "engine/math/RayHit.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
// The world editor's block-grid move handle: three arrows at a position the editing scripts
// give, over the selection's box (relative to that position). Dragging an arrow moves the
// position along the arrow's world axis in whole units and reports it to the scripts as
// "gizmo_event_begin", "gizmo_event_move" and "gizmo_event_end"; the scripts apply it, the
// handle changes nothing in the world. Picks follow the mouse position that the game settings
// average; a drag measures between the rays through its start and its current window points.
// Main thread only.
class GizmoRenderer : public WidgetRender
{
public:
    using Quad = std::array<std::int32_t, 4>;

    // The renderable comes from the tess manager present now; none without one.
    explicit GizmoRenderer(EditorWidgetRays::SettingsSource settings) : m_settings(settings) {}
    // The one the editor's input and scripts share, over the settings the world editor was
    // told; made on first use.
    static GizmoRenderer& instance();

    // The arrow along local +Z: the 12-sided shaft and the head with its tip at the top.
    bool prepare() override;
    // The selection's box under the mouse; no hit while hidden.
    ZEPH::RayHit pickBox() const;
    // Arrow 0 (X), 1 (Y) or 2 (Z) under the mouse, within a pick width kept 4 pixels on screen.
    bool pickAxis(std::int32_t axis) const;
    // Refused while an arrow is held; otherwise the drag begins, on an arrow, the box or nothing.
    bool touchBegin(float x, float y);
    // False when the drag holds neither an arrow nor the box.
    bool touchMove(float x, float y);
    bool touchEnd(float x, float y);

    // "gizmo_widget_set_pos" and "gizmo_set_pos": the drag's start moves along.
    void setPosition(const ZEPH::Vector3& position)
    {
        m_position = position;
        m_startPosition = position;
    }
    const ZEPH::Vector3& getPosition() const { return m_position; }
    const ZEPH::Vector3& getStartPosition() const { return m_startPosition; }
    // "gizmo_widget_set_box": relative to the position.
    void setBox(const ZEPH::Vector3& minimum, const ZEPH::Vector3& maximum)
    {
        m_boxMin = minimum;
        m_boxMax = maximum;
    }
    // "gizmo_widget_switch".
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }
    std::int32_t getPickedAxis() const { return m_pickedAxis; }
    const ZEPH::RayHit& getBoxHit() const { return m_boxHit; }

    // The arrow mesh that prepare builds.
    const std::array<ZEPH::Vector3, 13>& getHeadVertices() const { return m_headVertices; }
    const std::array<ZEPH::Vector3, 13>& getHeadNormals() const { return m_headNormals; }
    const std::array<ZEPH::Vector3, 24>& getShaftVertices() const { return m_shaftVertices; }
    const std::array<ZEPH::Vector3, 24>& getShaftNormals() const { return m_shaftNormals; }
    const std::array<Quad, 12>& getHeadQuads() const { return m_headQuads; }
    const std::array<Quad, 12>& getShaftQuads() const { return m_shaftQuads; }
    // Three parts, one an arrow; null once the tess manager that made it has gone.
    ZEPH::GizmoRenderable* getRenderable() const { return m_renderable.get(); }

    float m_fShaftLength = 0.5f;
    float m_fShaftRadius = 0.007f;
    float m_fHeadLength = 0.13f;
    float m_fHeadRadius = 0.055f;
    bool m_bVisible = false;
    // Read by the editor input handler to route moves and releases.
    bool m_bDragging = false;
    // Set by the scripts' "Left_Is_Controller" .. "Back_Is_Controller"; the handle itself never
    // reads them.
    bool m_bLeftIsController = true;
    bool m_bRightIsController = true;
    bool m_bUpIsController = true;
    bool m_bDownIsController = true;
    bool m_bFrontIsController = true;
    bool m_bBackIsController = true;

private:
    std::int32_t m_pickedAxis = -1;
    ZEPH::Vector3 m_position{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_startPosition{0.0f, 0.0f, 0.0f};
    ZEPH::Vector2 m_touchStart{0.0f, 0.0f};
    ZEPH::Vector3 m_boxMin{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_boxMax{0.0f, 0.0f, 0.0f};
    ZEPH::RayHit m_boxHit;
    std::array<ZEPH::Vector3, 13> m_headVertices{};
    std::array<ZEPH::Vector3, 13> m_headNormals{};
    std::array<ZEPH::Vector3, 24> m_shaftVertices{};
    std::array<ZEPH::Vector3, 24> m_shaftNormals{};
    std::array<Quad, 12> m_headQuads{};
    std::array<Quad, 12> m_shaftQuads{};
    EditorWidgetRenderable m_renderable{3};
    EditorWidgetRays::SettingsSource m_settings;
};
}
