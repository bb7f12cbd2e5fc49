/*
 * Draws a push button and turns touches into events, with a short grow and shrink of the whole
 * window as feedback. The touch handlers set two separate things: m_bPressed, which picks the
 * image and allows a click, and m_pressState, which UpdateSelf carries from idle through pressing,
 * held and releasing back to idle. DrawSelf paints either the hexagon or one of the two images,
 * then the caption over it. The window's text colour is the one the caption is drawn with, and the
 * copy in m_renderText is brought into line with it. Event handlers may destroy the button, so the
 * handlers limit what they touch after firing.
 */
#include "engine/guiwidget/GUIButton.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwidget/GUIHexagonProperty.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/guiwindow/TouchEventWatch.h"

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// TextScale has no row here, so this class neither lists nor types it, although GetProperty
// answers it.
constexpr Row kButtonRows[] = {
    {"BtnTextColor", KindColour},         {"NormalImage", KindImage},          {"PushedImage", KindImage},
    {"TextShadow", KindBool},             {"TextShadowColor", KindColour},     {"TextBorder", KindBool},
    {"TextBorderColor", KindColour},      {"TextRenderOffset", KindVector2},   {"HexgonTopImage", KindImage},
    {"HexgonTopColor", KindColour},       {"HexgonSideImage", KindImage},      {"HexgonSideColor", KindColour},
    {"HexgonOverlayerImage", KindImage},  {"HexgonOverlayerColor", KindColour}, {"TextHorzAlignment", KindHorzAlignment},
    {"TextVertAlignment", KindVertAlignment}, {"PushBrightnessEnable", KindBool}, {"PushBrightness", KindColour},
    {"MirroredWrappingType", KindMirroredWrapping},
};

constexpr std::uint32_t PressMilliseconds = 100;
// Over the 100 ms of a press this adds 0.05, which is where the 1.05 in UpdateSelf's releasing
// case comes from; changing either constant means changing that number too.
constexpr float ScalePerMillisecond = 0.0005f;

}

GUIButton::GUIButton(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
    m_renderText.SetFont(GetFont());
    m_renderText.SetTextVertAlign(GUIRenderText::VA_CENTRE);
    m_renderText.SetTextHorzAlign(GUIRenderText::HA_CENTRE);
    // DrawSelf paints with the window's text colour, so it has to start out equal to the caption's
    // default.
    SetWindowTextColor(m_renderText.GetTextColor());
}

void GUIButton::OnSized()
{
    GUIWindow::OnSized();
    m_renderText.SetWidth(GetPixelSize().x);
}

void GUIButton::OnTextChanged()
{
    const GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager != nullptr && manager->IsLoadingLayout())
    {
        // While a layout loads, the change is only marked as pending, and m_renderText keeps its
        // former text.
        SetTextChangePending();
        return;
    }
    // The scale is read again after the fit, so a change the fit makes to it reaches the caption.
    AutoFitFont(m_fTextScale, false);
    m_renderText.SetTextScale(m_fTextScale);
    m_renderText.SetText(GetText());
}

void GUIButton::OnFontChanged() { m_renderText.SetFont(GetFont()); }

void GUIButton::SetNormalImage(const GUIString& name)
{
    m_normalImage.SetImageName(name);
    // An empty pushed image takes the normal one, so a press never lacks a picture. The name is
    // copied once, not linked: setting "a" and then "b" leaves "b" as the normal image and "a" as
    // the pushed one.
    if (m_pushedImage.GetImageName().empty())
        m_pushedImage.SetImageName(name);
}

void GUIButton::SetHexagonImage(const GUIString& main, const GUIString& side)
{
    SetHexagonTopImage(main);
    m_hexagon.SetImageSideName(side);
}

void GUIButton::SetHexagonTopImage(const GUIString& name)
{
    m_hexagon.SetImageName(name);
    // The top image alone decides whether the button is drawn as a hexagon; a side image without
    // it changes nothing.
    m_bHexagon = m_hexagon.HasImage();
}

void GUIButton::SetTextColor(const Color& colour)
{
    // Both copies are needed: GetProperty reports the caption's, while DrawSelf takes the window's
    // and would overwrite a colour set on the caption alone.
    m_renderText.SetTextColor(colour);
    SetWindowTextColor(colour);
}

GUIString GUIButton::GetImageName() const
{
    return m_bPressed ? m_pushedImage.GetImageName() : m_normalImage.GetImageName();
}

bool GUIButton::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::BtnTextColor: SetTextColor(readColour(value)); return true;
    case P::NormalImage: SetNormalImage(value); return true;
    case P::PushedImage: SetPushedImage(value); return true;
    case P::TextShadow: m_renderText.SetShadowed(readBool(value)); return true;
    case P::TextShadowColor: m_renderText.SetShadowColor(readColour(value)); return true;
    case P::TextBorder: m_renderText.SetBordered(readBool(value)); return true;
    case P::TextBorderColor: m_renderText.SetBorderColor(readColour(value)); return true;
    case P::TextRenderOffset:
    {
        const Vector2 offset = readFloats2(value);
        m_renderText.SetRenderOffset(offset.x, offset.y);
        return true;
    }
    case P::TextHorzAlignment: m_renderText.SetTextHorzAlign(readAlignment(value, "Left", "Right", 1)); return true;
    case P::TextVertAlignment: m_renderText.SetTextVertAlign(readAlignment(value, "Top", "Bottom", 1)); return true;
    case P::PushBrightnessEnable: m_bPushBrightnessEnable = readBool(value); return true;
    case P::PushBrightness: m_pushBrightness = readColour(value); return true;
    case P::MirroredWrappingType: readMirroredWrapping(value, m_mirroredWrapping); return true;
    default: break;
    }
    // Ids the switch does not know go to the hexagon first and to the base window last.
    if (!HexagonProperty::set(m_hexagon, id, value))
        return GUIWindow::SetPropertyById(id, value);
    // The property just set may have been the top image, so the flag is worked out again.
    m_bHexagon = m_hexagon.HasImage();
    return true;
}

bool GUIButton::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    if (GUIWindow::GetProperty(name, value))
        return true;
    const std::int32_t id = idOf(name);
    switch (id)
    {
    case P::BtnTextColor: value = writeColour(m_renderText.GetTextColor()); return true;
    case P::NormalImage: value = m_normalImage.GetImageName(); return true;
    case P::PushedImage: value = m_pushedImage.GetImageName(); return true;
    case P::TextShadow: value = writeBool(m_renderText.IsShadowed()); return true;
    case P::TextShadowColor: value = writeColour(m_renderText.GetShadowColor()); return true;
    case P::TextBorder: value = writeBool(m_renderText.IsBordered()); return true;
    case P::TextBorderColor: value = writeColour(m_renderText.GetBorderColor()); return true;
    case P::TextRenderOffset: value = writeFloats2(m_renderText.GetRenderOffset()); return true;
    case P::TextHorzAlignment: value = alignmentName(m_renderText.GetTextHorzAlign(), "Left", "Right"); return true;
    case P::TextVertAlignment: value = alignmentName(m_renderText.GetTextVertAlign(), "Top", "Bottom"); return true;
    case P::PushBrightnessEnable: value = writeBool(m_bPushBrightnessEnable); return true;
    case P::PushBrightness: value = writeColour(m_pushBrightness); return true;
    case P::MirroredWrappingType: value = mirroredWrappingName(m_mirroredWrapping); return true;
    // Readable only: scripts set it with SetTextScale.
    case P::TextScale: value = writeFloat(m_fTextScale); return true;
    default: return HexagonProperty::get(m_hexagon, id, value);
    }
}

void GUIButton::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kButtonRows);
}

bool GUIButton::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kButtonRows, name, code);
}

void GUIButton::DrawSelf()
{
    const Rect& clip = GetClippedOuterRect();
    const Rect& area = GetUnclippedOuterRect();
    // The hexagon takes the place of both images, so stretching, mirroring and push brightness do
    // not apply to it.
    if (m_bHexagon)
        m_hexagon.Draw(this, clip);
    else
    {
        GUIRenderImage& image = m_bPressed ? m_pushedImage : m_normalImage;
        const std::uint32_t colour = packWithAlpha(GetDrawColor(), GetAlpha());
        // The extra brightness is 0 unless the button is pressed and the effect is enabled.
        const std::uint32_t brightness = m_bPressed && m_bPushBrightnessEnable ? m_pushBrightness.getAsARGB() : 0;
        if (GetStretchType() != 0)
            image.DrawFill(this, area, colour, GetStretchType(), GetStretchInsets(), GetRotate(), GetRotateY(),
                           GetRotateX(), &clip, m_mirroredWrapping, brightness);
        else
            image.DrawColoured(this, area, colour, GetRotate(), GetRotateY(), GetRotateX(), &clip, m_mirroredWrapping,
                               brightness);
    }
    Color text = GetWindowTextColor();
    // The window's alpha replaces the one in the text colour, so the caption fades with the
    // button.
    text.a = GetAlpha();
    // Asked here first: a frame draws thousands of unchanged captions.
    if (!(m_renderText.GetTextColor() == text))
        m_renderText.SetTextColor(text);
    m_renderText.DrawGUIText(area, this, false, ColourRect(text), Vector4(GetRotate(), GetRotateY(), GetRotateX(), 0.0f));
    m_renderText.SetTextScale(m_fTextScale);
}

void GUIButton::UpdateSelf(std::uint32_t elapsed)
{
    GUIWindow::UpdateSelf(elapsed);
    float scale = 1.0f;
    switch (m_pressState)
    {
    // The scale comes from the time gathered before this update. With updates of 16 ms it runs
    // 1.0, 1.008 and so on to 1.048 at 96 ms; at 112 ms the state turns to held and the scale
    // stays at 1.048.
    case PressPressing:
        if (m_pressTime >= PressMilliseconds)
        {
            m_pressState = PressHeld;
            m_pressTime = 0;
            return;
        }
        scale = 1.0f + static_cast<float>(m_pressTime) * ScalePerMillisecond;
        break;
    case PressReleasing:
        if (m_pressTime >= PressMilliseconds)
        {
            // The last shrinking step can stop slightly above 1, for example at 1.002 after 96 ms,
            // so the exact size is set here.
            SetScale(Vector3(1.0f, 1.0f, 1.0f));
            m_pressState = PressIdle;
            m_pressTime = 0;
            return;
        }
        // Shrinking starts from 1.05 however far the growth had come, so a quick tap jumps to that
        // size first.
        scale = 1.05f - static_cast<float>(m_pressTime) * ScalePerMillisecond;
        break;
    // Idle and held leave the scale and the time as they are.
    default:
        return;
    }
    SetScale(Vector3(scale, scale, scale));
    m_pressTime += elapsed;
}

bool GUIButton::TouchDown(const Vector2& /*position*/, std::uint64_t touchId)
{
    m_bPressed = true;
    // A touch that lands while the button is still shrinking does not start the growth again, but
    // it still counts as a press.
    if (m_pressState == PressIdle)
    {
        m_pressTime = 0;
        m_pressState = PressPressing;
    }
    WindowEventArgs args(this, touchId);
    // The event comes last: its handler may destroy the button, and no member is used after it.
    fireEvent(WidgetEvent::WindowTouchDown, args);
    return true;
}

bool GUIButton::TouchUp(const Vector2& /*position*/, std::uint64_t touchId)
{
    // Without a press, for example after MotionRelease has cleared it, the touch is still consumed
    // but gives neither sound nor click.
    if (!m_bPressed)
        return true;
    m_bPressed = false;
    PlayTouchSound();
    WindowEventArgs args(this, touchId);
    // A click handler may close what holds the button.
    const TouchEventWatch watch(this);
    fireEvent(WidgetEvent::ButtonClick, args);
    // If the button is gone, the writes below would go to a freed window.
    if (!watch.windowStands())
        return true;
    m_pressState = PressReleasing;
    m_pressTime = 0;
    return true;
}

// Ends a press without a click: with m_bPressed cleared, a later TouchUp does nothing. The state
// is written before the event is fired, so no watch on the window is needed here.
bool GUIButton::MotionRelease(std::uint64_t touchId)
{
    m_bPressed = false;
    m_pressState = PressReleasing;
    m_pressTime = 0;
    WindowEventArgs args(this, touchId);
    fireEvent(WidgetEvent::MotionRelease, args);
    return true;
}

void GUIButton::OnVisibilityChanged()
{
    GUIWindow::OnVisibilityChanged();
    // Read after the base call, and given to both images, since a press can switch between them at
    // any time.
    const bool shown = IsEffectivelyVisible();
    m_normalImage.SetActive(shown);
    m_pushedImage.SetActive(shown);
}

void GUIButton::PlayTouchSound()
{
    if (IsSoundEnable())
        PlaySound(GetSoundId());
}
}
