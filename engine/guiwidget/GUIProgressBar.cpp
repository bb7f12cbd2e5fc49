/*
 * Draws a progress value as three images laid over each other in DrawSelf: the back image, the
 * progress image cut to the value, then the knob. The value and the two direction flags are the
 * only state the geometry uses, so KnobRect and DrawSelf must read them the same way for the knob
 * to sit on the edge of the fill. Properties come in by id and go out by name, with the base
 * window handling whatever is not a progress property.
 */
#include "engine/guiwidget/GUIProgressBar.h"

#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// GetPropertyList and GetPropertyType read these rows, while the setter and getter use switches; a
// new property needs its row here and a case in both switches.
constexpr Row kProgressRows[] = {
    {"Progress", KindFloat},        {"ProgressBackImage", KindImage}, {"ProgressImage", KindImage},
    {"ProgressHeaderImage", KindImage}, {"ProgressVetical", KindBool}, {"ProgressDirectionReverse", KindBool},
};
}

void GUIProgressBar::SetProgress(float value)
{
    // The negated comparison turns away NaN as well as negative values, and an unchanged value
    // causes no redraw.
    if (!(value >= 0.0f) || value == m_fProgress)
        return;
    // Capped so that the fill never grows past the area: 1.5 is stored as 1.
    m_fProgress = std::min(value, 1.0f);
    Invalidate();
}

bool GUIProgressBar::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::Progress: SetProgress(readFloat(value)); return true;
    case P::ProgressBackImage: SetBackImage(value); return true;
    case P::ProgressImage: SetProgressImage(value); return true;
    case P::ProgressHeaderImage: SetHeaderImage(value); return true;
    case P::ProgressVetical: m_bVertical = readBool(value); return true;
    case P::ProgressDirectionReverse: m_bDirectionReverse = readBool(value); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIProgressBar::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    // The base is asked first, so its answer wins for a name both know.
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::Progress: value = writeFloat(m_fProgress); return true;
    case P::ProgressBackImage: value = m_backImage.GetImageName(); return true;
    case P::ProgressImage: value = m_progressImage.GetImageName(); return true;
    case P::ProgressHeaderImage: value = m_headerImage.GetImageName(); return true;
    case P::ProgressVetical: value = writeBool(m_bVertical); return true;
    case P::ProgressDirectionReverse: value = writeBool(m_bDirectionReverse); return true;
    default: return false;
    }
}

void GUIProgressBar::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kProgressRows);
}

bool GUIProgressBar::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kProgressRows, name, code);
}

// The knob is centred across the bar and follows the value along it. On an area 200 wide at
// progress 0.25 the centre is at x 50, or at 150 when reversed. At 0 and 1 half of the knob lies
// outside the area.
Rect GUIProgressBar::KnobRect(const Rect& area) const
{
    const float along = m_bDirectionReverse ? 1.0f - m_fProgress : m_fProgress;
    const float fx = m_bVertical ? 0.5f : along;
    const float fy = m_bVertical ? along : 0.5f;
    const float cx = area.left + fx * area.getWidth();
    const float cy = area.top + fy * area.getHeight();
    const Vector2 size = m_headerImage.GetImageSize();
    return Rect(cx - size.x * 0.5f, cy - size.y * 0.5f, cx + size.x * 0.5f, cy + size.y * 0.5f);
}

void GUIProgressBar::DrawSelf()
{
    const Rect& area = GetRenderArea();
    const Rect& clip = GetClippedOuterRect();
    const std::uint32_t colour = packWithAlpha(GetDrawColor(), GetAlpha());
    // Without a stretch type an image is drawn stretched in one piece: the fill drawing makes
    // nothing of stretch type None.
    auto draw = [&](GUIRenderImage& image, const Rect& destination, const Rect& within) {
        if (GetStretchType() != 0)
            image.DrawFill(this, destination, colour, GetStretchType(), GetStretchInsets(), GetRotate(), GetRotateY(),
                           GetRotateX(), &within, 0, 0);
        else
            image.DrawColoured(this, destination, colour, GetRotate(), GetRotateY(), GetRotateX(), &within, 0, 0);
    };
    draw(m_backImage, area, clip);

    const float w = area.getWidth();
    const float h = area.getHeight();
    const float fillW = m_bVertical ? w : m_fProgress * w;
    const float fillH = m_bVertical ? m_fProgress * h : h;
    // The fill starts at the left or top edge, or ends at the right or bottom edge when reversed.
    // With width 200 and progress 0.25 it covers 0 to 50, or 150 to 200. Across the bar it has the
    // full size, so one pair of corners serves both orientations.
    const Rect fill = m_bDirectionReverse ? Rect(area.right - fillW, area.bottom - fillH, area.right, area.bottom)
                                          : Rect(area.left, area.top, area.left + fillW, area.top + fillH);
    const Rect revealed = Rect::intersect(fill, clip);
    // Nothing is drawn at progress 0 or when the filled part is clipped away. Otherwise the image
    // is laid out on the whole area and only cut to the revealed part, so it doesn't shrink with
    // the value.
    if (revealed.getWidth() > 0.0f && revealed.getHeight() > 0.0f)
        draw(m_progressImage, area, revealed);

    // Drawn last to lie over both images, and cut by the window's clip, not by the fill, since
    // half of the knob reaches past the fill's edge.
    m_headerImage.DrawColoured(this, KnobRect(area), colour, GetRotate(), GetRotateY(), GetRotateX(), &clip, 0, 0);
}

void GUIProgressBar::OnVisibilityChanged()
{
    // The base handles the change first, and the effective visibility is read after it.
    GUIWindow::OnVisibilityChanged();
    const bool shown = IsEffectivelyVisible();
    m_backImage.SetActive(shown);
    m_progressImage.SetActive(shown);
    m_headerImage.SetActive(shown);
}
}
