#pragma once

#include "engine/guiimage/IrregularTriangleStore.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace ZEPH
{
// A filled polygon in the window's draw colour: points around a centre, turned about the
// screen's z axis, handed to the irregular renderer as one triangle fan. No properties of its own.
class GUIIrregular : public GUIWindow
{
public:
    using Points = IrregularTriangleStore::Points;

    using GUIWindow::GUIWindow;
    ~GUIIrregular() override = default;

    void DrawSelf() override;

    void SetPoints(const Points& points) { m_points = points; }
    const Points& GetPoints() const { return m_points; }
    // Appends one point a ratio: (1, 1) is the render area's bottom right corner from its centre.
    void SetRatioPoints(const std::vector<Vector2>& ratios);
    void SetCenter(const Vector3& centre) { m_centre = centre; }
    const Vector3& GetCenter() const { return m_centre; }
    // Degrees about the z axis.
    void SetRotateAngle(float degrees) { m_fRotateAngle = degrees; }
    float GetRotateAngle() const { return m_fRotateAngle; }
    void SetUseCustomCenter(bool on) { m_bUseCustomCenter = on; }
    // The points are screen positions, turned about the screen origin, not offsets from the centre.
    void SetUseCustomPoint(bool on) { m_bUseCustomPoints = on; }
    // The points as the last draw handed them on.
    const Points& GetTransformedPoints() const { return m_transformedPoints; }

private:
    Vector3 m_centre{0.0f, 0.0f, 0.0f};
    Points m_points;
    Points m_transformedPoints;
    float m_fRotateAngle = 0.0f;
    bool m_bUseCustomCenter = false;
    bool m_bUseCustomPoints = false;
};
}
