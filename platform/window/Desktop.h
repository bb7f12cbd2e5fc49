#pragma once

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

// A modal message box with an OK button; false when it was not shown (the offscreen driver,
// where nobody could close it, or no display): the caller logs the text instead.
bool showMessageBox(const std::string& title, const std::string& text,
                    MessageBoxIcon icon = MessageBoxIcon::Information);

// UTF-8 text on the system clipboard; false when there is none to take it.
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
