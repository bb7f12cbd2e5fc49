/*
 * Wraps SDL's message box, focus and clipboard calls, and the system's working folder and program
 * start. The SDL functions first check that video is running and otherwise answer with false or an
 * empty value. The functions keep no state of their own between calls; startExecutableAgain builds
 * on executablePath.
 */
#include "platform/window/Desktop.h"

#include "platform/process/Process.h"
#include "platform/window/GameWindow.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <filesystem>
#include <limits.h>
#include <unistd.h>

namespace Platform::Desktop
{
bool showMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon,
                    const NativeWindow& owner)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || GameWindow::isOffscreen())
        return false;
    const Uint32 flags = icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), owner.sdlWindow) == 0;
}

NativeWindow foregroundWindow()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return NativeWindow();
    SDL_Window* focused = SDL_GetKeyboardFocus();
    return focused != nullptr ? NativeWindow::fromSdlWindow(focused) : NativeWindow();
}

std::string currentDirectory()
{
    // The overloads taking an error_code report failure through it instead of throwing.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

bool setCurrentDirectory(const std::string& path)
{
    std::error_code error;
    std::filesystem::current_path(path, error);
    return !error;
}

bool setClipboardText(const std::string& text)
{
    // The size is checked first, so a text over the limit never reaches SDL. c_str() ends the text
    // at its first zero byte.
    return text.size() <= ClipboardTextLimit && SDL_WasInit(SDL_INIT_VIDEO) != 0 &&
           SDL_SetClipboardText(text.c_str()) == 0;
}

std::string getClipboardText()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return std::string();
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return std::string();
    // SDL hands over ownership of its buffer, so the text is copied before SDL_free.
    std::string result(text);
    SDL_free(text);
    return result;
}

bool openAddress(const std::string& address)
{
    Process opener;
    if (!opener.start("xdg-open", {address}, std::string()))
        return false;
    opener.release();
    return true;
}

std::string executablePath()
{
    char path[PATH_MAX];
    // readlink writes no closing zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    return std::string(path, static_cast<std::size_t>(length));
}

bool startExecutableAgain(const std::vector<std::string>& arguments, int& errorNumber)
{
    errorNumber = 0;
    const std::string program = executablePath();
    if (program.empty())
    {
        // An empty path carries no error number of its own, so a fixed one is given.
        errorNumber = ENOENT;
        return false;
    }
    Process copy;
    // Cleared so that an error left by an earlier call is not taken for the reason this start
    // failed. If start fails and errno is still 0, ENOEXEC stands in, so a failure never comes
    // with errorNumber 0.
    errno = 0;
    if (!copy.start(program, arguments, std::string()))
    {
        errorNumber = errno != 0 ? errno : ENOEXEC;
        return false;
    }
    copy.release();
    return true;
}
}
