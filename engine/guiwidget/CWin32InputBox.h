#pragma once

#include <cstdint>
#include <string>

namespace ZEPH
{
// The parameters of the text-input dialog. The template, resource and style fields are those of
// the Windows dialog: accepted and kept, without meaning here.
struct WIN32INPUTBOX_PARAM
{
    bool bMultiline = false;
    void* DlgTemplate = nullptr;
    const char* DlgTemplateName = nullptr;
    bool bCenter = true;
    std::uint32_t dwStylesPlus = 0;
    std::uint32_t dwStylesMinus = 0xFFFFFFFFu;
    std::uint32_t dwExStylesPlus = 0;
    std::uint32_t dwExStylesMinus = 0xFFFFFFFFu;
    const char* szTitle = nullptr;
    const char* szPrompt = nullptr;
    // UTF-8, in and out.
    char* szResult = nullptr;
    std::uint32_t nResultSize = 0;
    // The SDL window whose title shows the dialog; null: the window with the keyboard focus.
    void* hwndOwner = nullptr;
    void* hInstance = nullptr;
    std::int16_t xPos = -1;
    std::int16_t yPos = -1;
    // The window the dialog runs in, filled in when it starts.
    void* hDlg = nullptr;
};

// The modal text-input dialog scripts call and wait on: a loop over the window's events that
// shows the prompt and the typed text in the window title until Enter (1) or Esc or closing
// (2). Without a window (headless) it answers from the queue of scripted answers, else cancels.
class CWin32InputBox
{
public:
    static constexpr std::int32_t IDOK = 1;
    static constexpr std::int32_t IDCANCEL = 2;
    static constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;

    static std::int32_t InputBox(const char* title, const char* prompt, char* buffer, std::uint32_t size,
                                 bool multiLine, void* parent);
    static std::int32_t InputBoxEx(WIN32INPUTBOX_PARAM* param);
    // Texts are UTF-8 throughout.
    static std::string AnsiToUtf8(const std::string& text) { return text; }
    static std::string Utf8ToAnsi(const std::string& text) { return text; }

    // The error code of the calling thread's last failed call, 0 after a success.
    static std::uint32_t GetLastError();
    // The next dialog answers result (the text goes to the buffer on IDOK) without a loop.
    static void QueueScriptedAnswer(std::int32_t result, const std::string& text);
    static void ClearScriptedAnswers();
    // The text the buffer held when the last scripted answer was taken.
    static const std::string& LastScriptedOpening();
};
}
