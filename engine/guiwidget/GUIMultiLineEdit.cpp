/*
 * Lays text out in wrapped lines and keeps the caret behind the last of them. Changes of text,
 * size or font each lead to a new wrap followed by updateCaret, in that order, because the caret
 * is measured on the finished lines. Without a font or any line the caret stays where it was.
 */
#include "engine/guiwidget/GUIMultiLineEdit.h"

#include "engine/guifont/GUIFont.h"
#include "engine/guiwindow/GUIWindowManager.h"

namespace ZEPH
{
GUIMultiLineEdit::GUIMultiLineEdit(const GUIWindowType& type, const GUIString& name)
    : GUIEditBox(type, name)
{
    renderText().SetWordWrap(true);
}

void GUIMultiLineEdit::updateCaret()
{
    GUIFont* font = GetFont();
    const GUIFont::LineList& lines = GetRenderText().GetTextStringList();
    if (font != nullptr && !lines.empty())
        setCaretX(font->GetTextExtent(lines.back(), 1.0f));
}

void GUIMultiLineEdit::OnSized()
{
    GUIEditBox::OnSized();
    renderText().LayoutWordWrapText();
    updateCaret();
}

void GUIMultiLineEdit::OnTextChanged()
{
    // While a layout loads, the change is only marked as pending, and no fitting or wrapping is
    // done here.
    const GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager != nullptr && manager->IsLoadingLayout())
    {
        SetTextChangePending();
        return;
    }
    if (GetFont() == nullptr)
        return;
    // Fitting comes before the wrap, since line breaks depend on the font's size.
    AutoFitFont(1.0f, IsSingleLine());
    layoutText();
}

void GUIMultiLineEdit::layoutText()
{
    renderText().SetText(GetText());
    renderText().LayoutWordWrapText();
    updateCaret();
}

void GUIMultiLineEdit::OnFontChanged()
{
    renderText().SetFont(GetFont());
    renderText().LayoutWordWrapText();
    updateCaret();
}

void GUIMultiLineEdit::DrawSelf()
{
    drawBackImage();
    Color text = GetWindowTextColor();
    text.a = GetAlpha();
    renderText().SetTextColor(text);
    renderText().DrawGUIText(GetUnclippedOuterRect(), this, true, ColourRect(Color(1.0f, 1.0f, 1.0f, 1.0f)),
                             Vector4(GetRotate(), GetRotateY(), GetRotateX(), 0.0f));
}
}
