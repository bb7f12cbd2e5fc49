/*
 * Bridges a library edit box to the modal text dialog. openKeyboard copies the stored text into a
 * fixed buffer, and on OK passes the answer through setText, which stores it and updates whichever
 * of the two boxes was given.
 */
#include "client/gui/GUIEditBoxWindows.h"

#include "client/gui/CeguiExt.h"

#include "engine/guiwidget/CWin32InputBox.h"
#include "engine/guiwidget/GUITextWeight.h"

#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/MultiLineEditbox.h>

#include <array>
#include <cstring>

namespace GUI
{
GUIEditBoxWindows::GUIEditBoxWindows(CEGUI::Editbox* box) : m_pEditbox(box), m_nInputMode(6) {}

GUIEditBoxWindows::GUIEditBoxWindows(CEGUI::MultiLineEditbox* box) : m_pMultiLineEditbox(box), m_nInputMode(0) {}

void GUIEditBoxWindows::setText(const char* text, std::int32_t /*kind*/)
{
    if (text == nullptr)
        return;
    m_strText = text;
    CEGUI::String boxText = toCegui(m_strText);
    // With neither box the limit is 0 and only m_strText changes.
    const std::size_t maxLength =
        m_pEditbox != nullptr ? m_pEditbox->getMaxTextLength()
                              : (m_pMultiLineEditbox != nullptr ? m_pMultiLineEditbox->getMaxTextLength() : 0);
    // The length counts characters, not UTF-8 bytes. Only the box's copy is cut; getText still
    // answers the whole text.
    if (boxText.length() > maxLength)
        boxText = boxText.substr(0, maxLength);
    if (m_pEditbox != nullptr)
        m_pEditbox->setText(boxText);
    else if (m_pMultiLineEditbox != nullptr)
        m_pMultiLineEditbox->setText(boxText);
}

void GUIEditBoxWindows::openKeyboard()
{
    // The buffer always ends in a zero, and never inside a character: the dialog edits and
    // writes back whole UTF-8 text.
    std::array<char, BufferSize> buffer{};
    const std::string opening = ZEPH::TextWeight::cutUtf8(m_strText, BufferSize - 1);
    std::memcpy(buffer.data(), opening.data(), opening.size());
    // Any other answer leaves both m_strText and the box as they were.
    if (ZEPH::CWin32InputBox::InputBox("Input", "", buffer.data(), BufferSize, false, nullptr) ==
        ZEPH::CWin32InputBox::IDOK)
        setText(buffer.data(), 0);
}
}
