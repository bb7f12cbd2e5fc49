#pragma once

#include "platform/window/NativeWindow.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Platform
{
// What the desktop around the window offers: dialogs, the clipboard, opening addresses and
// starting programs. Main thread only.
namespace Desktop
{
enum class MessageBoxIcon
{
    Information,
    Warning
};

// A modal message box with an OK button, over the owner window when it has one; false when it
// was not shown (the offscreen driver, where nobody could close it, or no display): the caller
// logs the text instead.
bool showMessageBox(const std::string& title, const std::string& text,
                    MessageBoxIcon icon = MessageBoxIcon::Information, const NativeWindow& owner = NativeWindow());

// The window that has the keyboard focus; none (no SDL window) when no window of this program
// has it.
NativeWindow foregroundWindow();

// The process's working folder, without a trailing '/'; empty when it cannot be read.
std::string currentDirectory();
// False when the folder cannot be entered.
bool setCurrentDirectory(const std::string& path);

// One entry of a file dialog's type list: what the user reads and the pattern ("*.lua").
struct FileFilter
{
    std::string description;
    std::string pattern;
};

struct FileDialogRequest
{
    enum class Kind
    {
        Save,
        Open
    };
    Kind kind = Kind::Open;
    // UTF-8.
    std::string title;
    // The first is the one selected.
    std::vector<FileFilter> filters;
    // Added, after a '.', to a chosen name whose last part has no extension (save only).
    std::string defaultExtension;
};

// Asks the user for a file. The answer comes in the same call or in a later frame (a dialog
// drawn by the program's own GUI cannot block the frame that draws it): the chosen path as typed
// or picked, or the empty path when the user cancelled. Neither form changes the working folder.
// A new question while one is open cancels nothing: it is refused with an empty answer at once.
class FileDialog
{
public:
    using Answer = std::function<void(const std::string& path)>;

    virtual ~FileDialog() = default;
    virtual void ask(const FileDialogRequest& request, Answer answer) = 0;
};

// The most bytes of text the clipboard takes. SDL's X11 clipboard writes the whole text to the
// X server in one request, and one larger than the server takes (16 MiB with big requests) is an
// X error whose handler ends the process: half that leaves room for a server that takes less.
inline constexpr std::size_t ClipboardTextLimit = std::size_t{8} << 20;

// UTF-8 text on the system clipboard; false when there is none to take it or the text is longer
// than ClipboardTextLimit, which leaves the clipboard as it was.
bool setClipboardText(const std::string& text);
// The empty text when the clipboard holds no text.
std::string getClipboardText();

// Hands the address to xdg-open as one argument (never through a shell); false when xdg-open
// could not be started.
bool openAddress(const std::string& address);

// The running program's own file (from /proc/self/exe); empty when unknown.
std::string executablePath();
// Starts the running program once more with these arguments after its name, in the current
// folder; false, with errorNumber set, when it could not be started.
bool startExecutableAgain(const std::vector<std::string>& arguments, int& errorNumber);
}
}
