/*
 * Draws a window's text through m_renderText and keeps the two in step. Text, font and width
 * changes are pushed into the renderer first, and SetSelfAdaptionArea then measures the result and
 * may set the window's height from it. m_bAllShowOneLine decides how that height is measured,
 * while m_bOneLineFit is what the base class's AutoFitFont receives. DrawSelf takes colour and
 * alpha from the window and the scale from m_fTextScale.
 */
#include "engine/guiwidget/GUIStaticText.h"

#include "engine/guifont/GUIFont.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// Feeds only the property listing and type lookup; values go through the switches in
// SetPropertyById and GetProperty, so a new property needs a row here and a case in both.
constexpr Row kStaticTextRows[] = {
    {"TextColor", KindColour},          {"TextHorzAlignment", KindHorzAlignment}, {"TextVertAlignment", KindVertAlignment},
    {"TextWordWrap", KindBool},         {"TextBreakWord", KindBool},              {"TextSelfAdaptHigh", KindBool},
    {"TextShadow", KindBool},           {"TextShadowColor", KindColour},          {"TextBorder", KindBool},
    {"TextBorderColor", KindColour},    {"AllShowOneLine", KindBool},             {"TextScale", KindFloat},
    {"TextCharaterRotation", KindBool}, {"TextLineExtraSpace", KindNone},
};
}

GUIStaticText::GUIStaticText(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
    m_renderText.SetFont(GetFont());
    SetWindowTextColor(m_renderText.GetTextColor());
}

// The flag is stored even when there is no text yet, so a later OnTextChanged, OnSized or
// OnFontChanged can apply it. Switching it off leaves the window at its last height.
void GUIStaticText::SetSelfAdaptionArea(bool on)
{
    m_bSelfAdaptHeight = on;
    if (!on || GetText().empty())
        return;
    float height = 0.0f;
    if (m_bAllShowOneLine)
    {
        GUIFont* font = GetFont();
        if (font == nullptr)
            return;
        height = font->GetTextHigh(GetText(), 1.0f);
    }
    else
    {
        m_renderText.LayoutWordWrapText();
        height = m_renderText.GetTextStringHigh();
    }
    SetHeight(UDim(0.0f, height));
}

// Wrapping and one-line display exclude each other here: true clears both one-line flags, false
// sets both. The flags come first because SetSelfAdaptionArea picks its way of measuring by
// m_bAllShowOneLine.
void GUIStaticText::SetWordWrap(bool wrap)
{
    m_bAllShowOneLine = !wrap;
    m_bOneLineFit = !wrap;
    m_renderText.SetTextScale(m_fTextScale);
    m_renderText.SetWordWrap(wrap);
    SetSelfAdaptionArea(m_bSelfAdaptHeight);
    AutoFitFont(m_fTextScale, m_bOneLineFit);
}

void GUIStaticText::AllShowOneLine(bool on)
{
    m_bAllShowOneLine = on;
    m_bOneLineFit = on;
    // Turning it off only clears the flags; word wrap, size and alignment stay as the one-line
    // mode left them.
    if (!on)
        return;
    m_renderText.SetTextScale(m_fTextScale);
    m_renderText.SetWordWrap(false);
    SetSelfAdaptionArea(m_bSelfAdaptHeight);
    AutoFitFont(m_fTextScale, m_bOneLineFit);
    if (GUIFont* font = GetFont())
    {
        // Comes after the height adaption and the font fit, so the window ends at the font's own
        // one-line extent whatever they set.
        SetWidth(UDim(0.0f, font->GetTextExtent(GetText(), 1.0f)));
        SetHeight(UDim(0.0f, font->GetTextHigh(GetText(), 1.0f)));
    }
    m_renderText.SetTextVertAlign(GUIRenderText::VA_BOTTOM);
}

// Two copies are kept: GetTextColor answers from the renderer, while DrawSelf draws with the
// window's.
void GUIStaticText::SetTextColor(const Color& colour)
{
    m_renderText.SetTextColor(colour);
    SetWindowTextColor(colour);
}

void GUIStaticText::SetTextBoader(const Color& colour)
{
    m_renderText.SetBordered(true);
    m_renderText.SetBorderColor(colour);
}

void GUIStaticText::AutoFitFont(float /*scale*/, bool /*force*/) { GUIWindow::AutoFitFont(m_fTextScale, m_bOneLineFit); }

void GUIStaticText::OnTextChanged()
{
    const GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager != nullptr && manager->IsLoadingLayout())
    {
        // During layout loading the text is only marked as changed; nothing is fitted, measured or
        // handed to the renderer on this path.
        SetTextChangePending();
        return;
    }
    AutoFitFont(m_fTextScale, m_bOneLineFit);
    m_renderText.SetTextScale(m_fTextScale);
    // Scale and text must reach the renderer before the adaption below, which would otherwise
    // measure the old text.
    m_renderText.SetText(GetText());
    SetSelfAdaptionArea(m_bSelfAdaptHeight);
}

void GUIStaticText::OnSized()
{
    GUIWindow::OnSized();
    // Wrapped lines depend on the width, so the renderer gets it before the height is measured.
    m_renderText.SetWidth(GetPixelSize().x);
    SetSelfAdaptionArea(m_bSelfAdaptHeight);
}

void GUIStaticText::OnFontChanged()
{
    m_renderText.SetFont(GetFont());
    SetSelfAdaptionArea(m_bSelfAdaptHeight);
}

bool GUIStaticText::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::TextColor: SetTextColor(readColour(value)); return true;
    case P::TextHorzAlignment: m_renderText.SetTextHorzAlign(readAlignment(value, "Left", "Right", 0)); return true;
    case P::TextVertAlignment: m_renderText.SetTextVertAlign(readAlignment(value, "Top", "Bottom", 0)); return true;
    case P::TextWordWrap: SetWordWrap(readBool(value)); return true;
    case P::TextBreakWord:
    {
        const bool breakWord = readBool(value);
        if (breakWord == m_renderText.IsBreakWord())
            return true;
        m_renderText.SetBreakWord(breakWord);
        SetSelfAdaptionArea(m_bSelfAdaptHeight);
        AutoFitFont(m_fTextScale, m_bOneLineFit);
        return true;
    }
    case P::TextSelfAdaptHigh: SetSelfAdaptionArea(readBool(value)); return true;
    case P::TextShadow: m_renderText.SetShadowed(readBool(value)); return true;
    case P::TextShadowColor: m_renderText.SetShadowColor(readColour(value)); return true;
    case P::TextBorder: m_renderText.SetBordered(readBool(value)); return true;
    case P::TextBorderColor: m_renderText.SetBorderColor(readColour(value)); return true;
    case P::AllShowOneLine: AllShowOneLine(readBool(value)); return true;
    // Only stored: DrawSelf passes it to the renderer, as do text and wrap changes.
    case P::TextScale: m_fTextScale = readFloat(value); return true;
    case P::TextCharaterRotation: m_bCharacterRotation = readBool(value); return true;
    case P::TextLineExtraSpace: m_renderText.SetLineExtraSpace(readFloat(value)); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIStaticText::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    // The base class is asked first, the reverse of SetPropertyById, so a name it answers never
    // reaches this switch.
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::TextColor: value = writeColour(m_renderText.GetTextColor()); return true;
    case P::TextHorzAlignment: value = alignmentName(m_renderText.GetTextHorzAlign(), "Left", "Right"); return true;
    case P::TextVertAlignment: value = alignmentName(m_renderText.GetTextVertAlign(), "Top", "Bottom"); return true;
    case P::TextWordWrap: value = writeBool(m_renderText.IsWordWrap()); return true;
    case P::TextBreakWord: value = writeBool(m_renderText.IsBreakWord()); return true;
    case P::TextSelfAdaptHigh: value = writeBool(m_bSelfAdaptHeight); return true;
    case P::TextShadow: value = writeBool(m_renderText.IsShadowed()); return true;
    case P::TextShadowColor: value = writeColour(m_renderText.GetShadowColor()); return true;
    case P::TextBorder: value = writeBool(m_renderText.IsBordered()); return true;
    case P::TextBorderColor: value = writeColour(m_renderText.GetBorderColor()); return true;
    case P::AllShowOneLine: value = writeBool(m_bAllShowOneLine); return true;
    case P::TextScale: value = writeFloat(m_fTextScale); return true;
    case P::TextCharaterRotation: value = writeBool(m_bCharacterRotation); return true;
    case P::TextLineExtraSpace: value = writeFloat(m_renderText.GetLineExtraSpace()); return true;
    default: return false;
    }
}

void GUIStaticText::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kStaticTextRows);
}

bool GUIStaticText::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kStaticTextRows, name, code);
}

void GUIStaticText::DrawSelf()
{
    Color text = GetWindowTextColor();
    // The window's alpha replaces the colour's own: a colour with alpha 0.3 in a window of alpha 1
    // is drawn with 1. The renderer is given the changed colour too, so GetTextColor reflects this
    // alpha after a draw.
    text.a = GetAlpha();
    m_renderText.SetTextColor(text);
    m_renderText.SetTextScale(m_fTextScale);
    m_renderText.DrawGUIText(GetRenderArea(), this, false, ColourRect(text),
                             Vector4(GetRotate(), GetRotateY(), GetRotateX(), m_bCharacterRotation ? 1.0f : 0.0f));
}
}
