/*
 * Shows and stores a text field's content while a platform implementation collects the typing. A
 * touch makes the box the active one in GUISystem, hands its text to the implementation and opens
 * the keyboard; confirmed text comes back through OnInputText. Changed text passes OnTextChanged
 * to layoutText, which derives the scroll, the caret and the shown string that DrawSelf then uses.
 * Event handlers may destroy the box, so a TouchEventWatch is asked before members are used after
 * an event.
 */
#include "engine/guiwidget/GUIEditBox.h"

#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guiwidget/EditBoxImplWin.h"
#include "engine/guiwidget/GUITextWeight.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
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

// "TextWordWrap" is settable and readable but neither listed nor typed.
constexpr Row kEditRows[] = {
    {"TextColor", KindColour}, {"EditBackImage", KindImage}, {"Password", KindBool},
    {"TextOffset", KindFloat}, {"MaxTextLength", KindInt},
};

bool loadingLayout()
{
    const GUIWindowManager* manager = GUIWindowManager::Instance();
    return manager != nullptr && manager->IsLoadingLayout();
}

// Gives one '*' per string element, so an empty text has an empty mask.
GUIString maskOf(const GUIString& text)
{
    GUIString mask;
    for (GUIString::size_type i = 0; i < text.length(); ++i)
        mask.push_back(u'*');
    return mask;
}
}

// m_impl is the last member declared, so the box's other fields exist before the implementation
// receives this, and they outlive it on destruction.
GUIEditBox::GUIEditBox(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
    , m_impl(std::make_unique<EditBoxImplWin>(this))
{
    m_renderText.SetFont(GetFont());
    m_renderText.SetTextVertAlign(GUIRenderText::VA_CENTRE);
    m_renderText.SetTextHorzAlign(GUIRenderText::HA_LEFT);
    // DrawSelf takes its colour from the window, so the window must start with the render text's
    // default.
    SetWindowTextColor(m_renderText.GetTextColor());
    m_impl->setInputMode(0);
}

GUIEditBox::~GUIEditBox()
{
    // Only the box's own registration is cleared: otherwise GUISystem would keep a pointer to a
    // destroyed box, while another active box stays registered.
    if (GUISystem* system = GUISystem::Instance(); system != nullptr && system->GetActiveEditBox() == this)
        system->SetActiveEditBox(nullptr);
}

void GUIEditBox::OnDestroy()
{
    m_impl->closeKeyboard();
    GUIWindow::OnDestroy();
}

void GUIEditBox::OnInputText(const GUIString& text, std::int32_t kind)
{
    // A limit of zero or less, such as the initial -1, means no cut.
    const GUIString kept = m_maxTextLength > 0 ? TextWeight::cut(text, m_maxTextLength) : text;
    const TouchEventWatch watch(this);
    GUIWindow::SetPropertyById(P::Text, kept);
    if (!watch.windowStands())
        return;
    EditInputArgs args(this, kind);
    fireEvent(WidgetEvent::EditTextInput, args);
}

void GUIEditBox::OpenKeyboard() { m_impl->openKeyboard(); }

void GUIEditBox::CloseKeyboard() { m_impl->closeKeyboard(); }

void GUIEditBox::SetMaxLength(std::int32_t length)
{
    m_maxTextLength = length;
    m_impl->setMaxLength(length);
}

// Both colours are set because DrawSelf overwrites the render text's colour with the window's;
// setting only the render text would last until the next draw.
void GUIEditBox::SetTextColor(const Color& colour)
{
    m_renderText.SetTextColor(colour);
    SetWindowTextColor(colour);
}

void GUIEditBox::SetTextBoader(const Color& colour)
{
    m_renderText.SetBordered(true);
    m_renderText.SetBorderColor(colour);
}

void GUIEditBox::SetWordWrap(bool wrap)
{
    m_bSingleLine = !wrap;
    m_renderText.SetWordWrap(wrap);
}

void GUIEditBox::SetTextWithNoTextChange(const GUIString& text)
{
    if (text == GetText())
        return;
    ReplaceTextQuietly(text);
    Invalidate();
}

// Lays out at once, so scroll and caret follow each typed text. layoutText dereferences the font,
// hence the check.
void GUIEditBox::ShowTyping(const GUIString& text)
{
    ReplaceTextQuietly(text);
    if (GetFont() != nullptr)
        layoutText();
}

// The caller's force is ignored: the base gets true only for a wrapping box.
void GUIEditBox::AutoFitFont(float scale, bool /*force*/) { GUIWindow::AutoFitFont(scale, !m_bSingleLine); }

void GUIEditBox::OnTextChanged()
{
    // During a layout load neither the event nor the layout runs here; the change is only marked
    // as pending.
    if (loadingLayout())
    {
        SetTextChangePending();
        return;
    }
    WindowEventArgs args(this);
    const TouchEventWatch watch(this);
    fireEvent(WidgetEvent::WindowTextChanged, args);
    if (!watch.windowStands() || GetFont() == nullptr)
        return;
    AutoFitFont(1.0f, m_bSingleLine);
    layoutText();
}

void GUIEditBox::layoutText()
{
    if (m_bSingleLine)
    {
        // The extent of the real text also in password mode.
        const float width = GetFont()->GetTextExtent(GetText(), 1.0f);
        const float boxWidth = GetPixelSize().x;
        // The text must fit between an inset on both sides. With a box of 200, an offset of 10 and
        // a text of 250, 250 exceeds 180, so the scroll is 200 - 250 - 20 = -70 and the caret sits
        // at 190. DrawSelf starts left-aligned text at 10 - 70 = -60, which puts its end at 190
        // too, on the inset's right edge.
        if (width > boxWidth - 2.0f * m_textOffset)
        {
            m_horizontalScroll = boxWidth - width - 2.0f * m_textOffset;
            m_caretX = boxWidth - m_textOffset;
        }
        else
        {
            m_horizontalScroll = 0.0f;
            m_caretX = width;
        }
    }
    else
    {
        m_horizontalScroll = 0.0f;
        m_caretX = 0.0f;
    }
    // Only the shown string is masked; the window text stays real for GetText.
    m_renderText.SetText(m_bPassword ? maskOf(GetText()) : GetText());
    m_renderText.SetTextScale(1.0f);
    m_renderText.LayoutWordWrapText();
}

void GUIEditBox::OnSized()
{
    GUIWindow::OnSized();
    m_renderText.SetWidth(GetPixelSize().x);
}

void GUIEditBox::OnFontChanged() { m_renderText.SetFont(GetFont()); }

bool GUIEditBox::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    // The box's own ids come first and the base takes the rest; GetProperty asks the base first.
    switch (id)
    {
    case P::TextColor: SetTextColor(readColour(value)); return true;
    case P::EditBackImage: SetBackImage(value); return true;
    case P::Password: m_bPassword = readBool(value); return true;
    case P::TextOffset: m_textOffset = readFloat(value); return true;
    case P::MaxTextLength: SetMaxLength(readInt(value)); return true;
    case P::TextWordWrap: SetWordWrap(readBool(value)); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIEditBox::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::TextColor: value = writeColour(m_renderText.GetTextColor()); return true;
    case P::EditBackImage: value = m_backImage.GetImageName(); return true;
    case P::Password: value = writeBool(m_bPassword); return true;
    case P::TextOffset: value = writeFloat(m_textOffset); return true;
    case P::MaxTextLength: value = writeInt(m_maxTextLength); return true;
    case P::TextWordWrap: value = writeBool(!m_bSingleLine); return true;
    default: return false;
    }
}

void GUIEditBox::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kEditRows);
}

bool GUIEditBox::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kEditRows, name, code);
}

void GUIEditBox::drawBackImage()
{
    const Rect& clip = GetClippedOuterRect();
    const std::uint32_t colour = packWithAlpha(GetDrawColor(), GetAlpha());
    // The fill drawing makes nothing without a stretch type: such a box shows its image whole.
    if (GetStretchType() != 0)
        m_backImage.DrawFill(this, GetUnclippedOuterRect(), colour, GetStretchType(), GetStretchInsets(), GetRotate(),
                             GetRotateY(), GetRotateX(), &clip, 0, 0);
    else
        m_backImage.DrawColoured(this, GetUnclippedOuterRect(), colour, GetRotate(), GetRotateY(), GetRotateX(), &clip,
                                 0, 0);
}

void GUIEditBox::DrawSelf()
{
    drawBackImage();
    // The window's alpha replaces the alpha of the text colour, so the text fades with the window.
    Color text = GetWindowTextColor();
    text.a = GetAlpha();
    m_renderText.SetTextColor(text);
    const Rect& area = GetUnclippedOuterRect();
    Rect textRect = area;
    // Only the left edge takes the scroll, which is zero or negative, so a long text starts
    // further left and its end shows.
    textRect.left += m_textOffset + m_horizontalScroll;
    textRect.right += m_textOffset;
    // The inset cuts what scrolled past it.
    Rect inset = area;
    inset.left += m_textOffset;
    inset.right -= m_textOffset;
    m_renderText.DrawGUIText(textRect, Rect::intersect(inset, GetClippedOuterRect()), this, true,
                             ColourRect(Color(1.0f, 1.0f, 1.0f, 1.0f)),
                             Vector4(GetRotate(), GetRotateY(), GetRotateX(), 0.0f));
}

bool GUIEditBox::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    if (GUISystem* system = GUISystem::Instance())
    {
        // One box types at a time.
        if (auto* previous = dynamic_cast<GUIEditBox*>(system->GetActiveEditBox()); previous != nullptr && previous != this)
            previous->CloseKeyboard();
        // The registration is what lets the next touched box find this one and close its keyboard.
        system->SetActiveEditBox(this);
    }
    MouseEventArgs args(this, touchId, position.x, position.y);
    const TouchEventWatch watch(this);
    fireEvent(WidgetEvent::WindowTouchDown, args);
    if (!watch.windowStands())
        return true;
    m_impl->setText(GetText().c_str(), 1);
    // setText comes back through OnInputText and fires EditTextInput, whose handler may also
    // destroy the box.
    if (watch.windowStands())
        m_impl->openKeyboard();
    return true;
}

bool GUIEditBox::TouchUp(const Vector2& position, std::uint64_t touchId)
{
    MouseEventArgs args(this, touchId, position.x, position.y);
    fireEvent(WidgetEvent::WindowTouchUp, args);
    return true;
}

void GUIEditBox::OnVisibilityChanged()
{
    GUIWindow::OnVisibilityChanged();
    const bool shown = IsEffectivelyVisible();
    m_backImage.SetActive(shown);
    m_caretImage.SetActive(shown);
}
}
