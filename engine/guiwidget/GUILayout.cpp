/*
 * Measures and stacks a panel's visible children, draws the back image and answers for two
 * properties on top of the window's own. Sizes flow from the children up into the panel, so
 * LayoutChild must be called again after a child changes size or visibility; no method here calls
 * it. Image and wrapping type are stored by property or setter and take effect at the next draw.
 */
#include "engine/guiwidget/GUILayout.h"

#include "engine/guiwidget/GUIScrollHelpers.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// This table feeds only the name list and the type query; a new row also needs a case in
// SetPropertyById and in GetProperty.
constexpr Row kLayoutRows[] = {{"LayoutBackImage", KindImage}, {"MirroredWrappingType", KindMirroredWrapping}};
}

// Measures first, then places. A panel 100 wide with children of 80x20 and 120x30 gets widest 120
// and total 50: the children go to y 0 and 20, the panel becomes 120x50. The width never shrinks,
// as the present one takes part in the maximum; with no visible child the height becomes 0.
void GUILayout::LayoutChild()
{
    float widest = 0.0f;
    float total = 0.0f;
    for (const GUIWindow* child : GetChildren())
        if (child->IsVisible())
        {
            widest = std::max(widest, child->GetPixelSize().x);
            total += child->GetPixelSize().y;
        }
    const float width = std::max(GetPixelSize().x, widest);
    if (GetPixelSize().x == width && GetPixelSize().y == total)
        return;
    float running = 0.0f;
    for (GUIWindow* child : GetChildren())
        if (child->IsVisible())
        {
            placeAlong(*child, false, running);
            running += child->GetPixelSize().y;
        }
    SetHeight(UDim(0.0f, total));
    SetWidth(UDim(0.0f, width));
}

void GUILayout::DrawSelf()
{
    // The image is spread over the unclipped rectangle and merely cut by this one, so a
    // half-hidden panel does not squeeze it.
    const Rect& clip = GetClippedOuterRect();
    const std::uint32_t colour = packWithAlpha(GetDrawColor(), GetAlpha());
    // The fill drawing makes nothing without a stretch type: such a panel shows its image whole.
    if (GetStretchType() != 0)
        m_backImage.DrawFill(this, GetUnclippedOuterRect(), colour, GetStretchType(), GetStretchInsets(), GetRotate(),
                             GetRotateY(), GetRotateX(), &clip, m_mirroredWrapping, 0);
    else
        m_backImage.DrawColoured(this, GetUnclippedOuterRect(), colour, GetRotate(), GetRotateY(), GetRotateX(), &clip,
                                 m_mirroredWrapping, 0);
}

void GUILayout::OnVisibilityChanged()
{
    GUIWindow::OnVisibilityChanged();
    m_backImage.SetActive(IsEffectivelyVisible());
}

bool GUILayout::SetPropertyById(std::int32_t id, const GUIString& value)
{
    switch (id)
    {
    case P::LayoutBackImage: SetBackImage(value); return true;
    case P::MirroredWrappingType: readMirroredWrapping(value, m_mirroredWrapping); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUILayout::GetProperty(const GUIString& name, GUIString& value) const
{
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::LayoutBackImage: value = m_backImage.GetImageName(); return true;
    case P::MirroredWrappingType: value = mirroredWrappingName(m_mirroredWrapping); return true;
    default: return false;
    }
}

void GUILayout::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kLayoutRows);
}

bool GUILayout::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kLayoutRows, name, code);
}
}
