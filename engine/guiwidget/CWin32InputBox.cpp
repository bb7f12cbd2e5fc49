#include "engine/guiwidget/CWin32InputBox.h"

#include "engine/guiwidget/GUITextWeight.h"
#include "platform/window/TextInputClaim.h"

#include <SDL2/SDL.h>

#include <bitset>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
struct ScriptedAnswer
{
    std::int32_t result;
    std::string text;
};

std::deque<ScriptedAnswer>& scriptedAnswers()
{
    static std::deque<ScriptedAnswer> answers;
    return answers;
}

thread_local std::uint32_t t_lastError = 0;

std::string& lastScriptedOpening()
{
    static std::string text;
    return text;
}

void writeResult(WIN32INPUTBOX_PARAM& param, const std::string& text)
{
    const std::string kept = TextWeight::cutUtf8(text, param.nResultSize - 1);
    std::memset(param.szResult, 0, param.nResultSize);
    std::memcpy(param.szResult, kept.data(), kept.size());
}

SDL_Window* dialogWindow(const WIN32INPUTBOX_PARAM& param)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    if (param.hwndOwner != nullptr)
        return static_cast<SDL_Window*>(param.hwndOwner);
    return SDL_GetKeyboardFocus();
}

// The most bytes of a script's title and of its prompt that the window's title shows: a title
// is one line, and under X11 one larger than the server takes in a request (16 MiB) is an X error
// that ends the process.
constexpr std::size_t MaxTitleBytes = 1024;

std::string titlePart(const char* text)
{
    // One byte past the cut tells whether the cut falls inside a character.
    return TextWeight::cutUtf8(std::string(text, ::strnlen(text, MaxTitleBytes + 1)), MaxTitleBytes);
}

// The window's title without the typed text, which follows it.
std::string headingOf(const WIN32INPUTBOX_PARAM& param)
{
    std::string title = param.szTitle != nullptr ? titlePart(param.szTitle) : "";
    if (param.szPrompt != nullptr && param.szPrompt[0] != '\0')
        title += std::string(title.empty() ? "" : " - ") + titlePart(param.szPrompt);
    return title + ": ";
}

// What the dialog presses and lets go of: the keys by scancode, the mouse buttons by number.
struct HeldInDialog
{
    std::bitset<SDL_NUM_SCANCODES> keys;
    std::bitset<256> buttons;

    static bool isKnown(SDL_Scancode scancode) { return scancode >= 0 && scancode < SDL_NUM_SCANCODES; }

    // False for the release of a key or button pressed before the dialog opened, and for all
    // that is not the keyboard's or the pointer's.
    bool takes(const SDL_Event& event)
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
            if (isKnown(event.key.keysym.scancode))
                keys.set(event.key.keysym.scancode);
            return true;
        case SDL_KEYUP: return isKnown(event.key.keysym.scancode) && keys.test(event.key.keysym.scancode);
        case SDL_MOUSEBUTTONDOWN:
            buttons.set(event.button.button);
            return true;
        case SDL_MOUSEBUTTONUP: return buttons.test(event.button.button);
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return true;
        case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE;
        default: return false;
        }
    }
};

// Runs until Enter, Esc, the window's closing or a quit. The dialog holds the window's queue
// meanwhile: what it does not take (the window's size and focus, a quit, the release of a key
// held since before it opened) is put back for the game in the order it came, or the game would
// keep the old size and the key pressed.
std::int32_t runModalLoop(SDL_Window* window, WIN32INPUTBOX_PARAM& param)
{
    const std::string savedTitle = SDL_GetWindowTitle(window);
    const std::string heading = headingOf(param);
    std::string typed = TextWeight::cutUtf8(param.szResult, param.nResultSize - 1);
    Platform::TextInputClaim textInput;
    textInput.take();
    std::int32_t result = 0;
    HeldInDialog held;
    std::vector<SDL_Event> forGame;
    while (result == 0)
    {
        SDL_SetWindowTitle(window, (heading + typed).c_str());
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0)
        {
            result = CWin32InputBox::IDCANCEL;
            break;
        }
        if (!held.takes(event))
            forGame.push_back(event);
        switch (event.type)
        {
        case SDL_TEXTINPUT: typed = TextWeight::cutUtf8(typed + event.text.text, param.nResultSize - 1); break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                result = CWin32InputBox::IDOK;
            else if (event.key.keysym.sym == SDLK_ESCAPE)
                result = CWin32InputBox::IDCANCEL;
            else if (event.key.keysym.sym == SDLK_BACKSPACE)
                TextWeight::dropLastUtf8(typed);
            break;
        case SDL_QUIT: result = CWin32InputBox::IDCANCEL; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                result = CWin32InputBox::IDCANCEL;
            break;
        default: break;
        }
    }
    textInput.release();
    SDL_SetWindowTitle(window, savedTitle.c_str());
    for (SDL_Event& event : forGame)
        SDL_PushEvent(&event);
    if (result == CWin32InputBox::IDOK)
        writeResult(param, typed);
    return result;
}
}

std::int32_t CWin32InputBox::InputBox(const char* title, const char* prompt, char* buffer, std::uint32_t size,
                                      bool multiLine, void* parent)
{
    WIN32INPUTBOX_PARAM param;
    param.szTitle = title;
    param.szPrompt = prompt;
    param.szResult = buffer;
    param.nResultSize = size;
    param.bMultiline = multiLine;
    param.hwndOwner = parent;
    return InputBoxEx(&param);
}

std::int32_t CWin32InputBox::InputBoxEx(WIN32INPUTBOX_PARAM* param)
{
    if (param == nullptr || param->szResult == nullptr || param->nResultSize == 0)
    {
        t_lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    t_lastError = 0;
    std::deque<ScriptedAnswer>& answers = scriptedAnswers();
    if (!answers.empty())
    {
        ScriptedAnswer answer = std::move(answers.front());
        answers.pop_front();
        lastScriptedOpening().assign(param->szResult, ::strnlen(param->szResult, param->nResultSize));
        if (answer.result == IDOK)
            writeResult(*param, answer.text);
        return answer.result;
    }
    SDL_Window* window = dialogWindow(*param);
    if (window == nullptr)
        return IDCANCEL;
    param->hDlg = window;
    return runModalLoop(window, *param);
}

std::uint32_t CWin32InputBox::GetLastError() { return t_lastError; }

void CWin32InputBox::QueueScriptedAnswer(std::int32_t result, const std::string& text)
{
    scriptedAnswers().push_back({result, text});
}

void CWin32InputBox::ClearScriptedAnswers() { scriptedAnswers().clear(); }

const std::string& CWin32InputBox::LastScriptedOpening() { return lastScriptedOpening(); }
}
