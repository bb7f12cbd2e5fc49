#pragma once

#include "engine/guiwidget/GUIEditBoxImpl.h"

#include <cstdint>
#include <string>

namespace CEGUI
{
class Editbox;
class MultiLineEditbox;
}

namespace GUI
{
// The platform text input of the library's edit boxes has the engine GUI's 25 slots.
using EditBoxInterface = ZEPH::GUIEditBoxImpl;

// The text input of one library edit box: opening the keyboard runs the modal "Input" dialog
// over the box's text and, on OK, puts the answer into the box. Unlike the engine GUI's
// EditBoxImplWin it does not type in the game window while frames go on: the library's boxes
// wait for the dialog. Made and destroyed by the GUI manager. Main thread only.
class GUIEditBoxWindows : public EditBoxInterface
{
public:
    // The dialog's buffer, its terminating zero included.
    static constexpr std::uint32_t BufferSize = 150;

    explicit GUIEditBoxWindows(CEGUI::Editbox* box);
    explicit GUIEditBoxWindows(CEGUI::MultiLineEditbox* box);

    bool initWithSize(const ZEPH::Vector2& /*size*/) override { return true; }
    void setFont(const char* /*name*/, std::int32_t /*size*/) override {}
    void setFontColor(const ZEPH::Color& /*colour*/) override {}
    void setPlaceholderFont(const char* /*name*/, std::int32_t /*size*/) override {}
    void setPlaceholderFontColor(const ZEPH::Color& /*colour*/) override {}
    void setInputMode(std::int32_t mode) override { m_nInputMode = mode; }
    void setInputFlag(std::int32_t flag) override { m_nInputFlag = flag; }
    void setMaxLength(std::int32_t length) override { m_nMaxLength = length; }
    std::int32_t getMaxLength() override { return m_nMaxLength; }
    void setReturnType(std::int32_t type) override { m_nReturnType = type; }
    bool isEditing() override { return false; }
    // UTF-8; null is ignored. The box gets it cut to its own maximum text length; the stored
    // maximum length plays no part. The kind means nothing here.
    void setText(const char* text, std::int32_t kind) override;
    const char* getText() override { return m_strText.c_str(); }
    void setPlaceHolder(const char* /*text*/) override {}
    void doAnimationWhenKeyboardMove(float /*duration*/, float /*distance*/) override {}
    void openKeyboard() override;
    void closeKeyboard() override {}
    void setPosition(const ZEPH::Vector2& /*position*/) override {}
    void setVisible(bool /*visible*/) override {}
    void setContentSize(const ZEPH::Vector2& /*size*/) override {}
    void setAnchorPoint(const ZEPH::Vector2& /*anchor*/) override {}
    void visit() override {}
    void onEnter() override {}

    std::int32_t getInputMode() const { return m_nInputMode; }
    std::int32_t getInputFlag() const { return m_nInputFlag; }
    std::int32_t getReturnType() const { return m_nReturnType; }

private:
    CEGUI::Editbox* m_pEditbox = nullptr;
    CEGUI::MultiLineEditbox* m_pMultiLineEditbox = nullptr;
    std::int32_t m_nInputMode;
    std::int32_t m_nInputFlag = 4;
    std::int32_t m_nReturnType = 0;
    std::string m_strText;
    std::int32_t m_nMaxLength = -1;
};
}
