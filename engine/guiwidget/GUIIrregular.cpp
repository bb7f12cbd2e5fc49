/*
 * Each draw rebuilds the turned points from the stored ones, so the rotation never builds up from
 * frame to frame, and adds them to the shared renderer's buffer if there is one.
 */
#include "engine/guiwidget/GUIIrregular.h"

#include "engine/guiimage/GUIRenderIrregular.h"
#include "engine/math/Matrix4.h"

#include <numbers>

namespace ZEPH
{
// In an area of 400 by 200 the ratio (0.5, -1) becomes the offset (100, -100). The size is taken
// at the call, so a later resize leaves the points as they are.
void GUIIrregular::SetRatioPoints(const std::vector<Vector2>& ratios)
{
    const Rect& area = GetRenderArea();
    const float halfWidth = area.getWidth() * 0.5f;
    const float halfHeight = area.getHeight() * 0.5f;
    for (const Vector2& ratio : ratios)
        m_points.emplace_back(halfWidth * ratio.x, halfHeight * ratio.y, 0.0f);
}

void GUIIrregular::DrawSelf()
{
    // Without a custom centre, this overwrites whatever SetCenter stored.
    if (!m_bUseCustomCenter)
    {
        const Rect& area = GetRenderArea();
        m_centre = Vector3((area.left + area.right) * 0.5f, (area.top + area.bottom) * 0.5f, 0.0f);
    }
    Matrix4 rotation;
    rotation.rotateZ(m_fRotateAngle * std::numbers::pi_v<float> / 180.0f);
    m_transformedPoints.clear();
    for (const Vector3& point : m_points)
    {
        // A row vector times the matrix, as every engine transform.
        const Vector3 turned = rotation.transformDirection(point);
        m_transformedPoints.push_back(m_bUseCustomPoints ? turned : turned + m_centre);
    }
    if (GUIRenderIrregular* renderer = GUIRenderIrregular::Instance())
        renderer->AddTriangleToBuffer(m_centre, GetDrawColor(), m_transformedPoints);
}
}
