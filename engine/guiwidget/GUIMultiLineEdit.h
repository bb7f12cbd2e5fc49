#pragma once

#include "engine/guiwidget/GUIEditBox.h"

namespace ZEPH
{
// The edit box with word wrap, drawn whole: no inset, no scissor, no horizontal scroll. Its caret
// sits at the end of the last laid-out line. Fires no "WindowTextChanged".
class GUIMultiLineEdit : public GUIEditBox
{
public:
    GUIMultiLineEdit(const GUIWindowType& type, const GUIString& name);
    ~GUIMultiLineEdit() override = default;

    void OnSized() override;
    void OnTextChanged() override;
    void OnFontChanged() override;
    void DrawSelf() override;

protected:
    void layoutText() override;

private:
    void updateCaret();
};
}
