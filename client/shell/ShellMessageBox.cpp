/*
 * Puts a message in a box, or in both logs when no box appears.
 */
#include "client/shell/ShellMessageBox.h"

#include "client/shell/ShellLog.h"
#include "client/shell/ShellRunOptions.h"
#include "engine/log/Log.h"

#include <string>

namespace Pelorin
{
// Neither string may be null, since both are appended to a std::string.
bool showOrLogMessageBox(const char* title, const char* text, Platform::Desktop::MessageBoxIcon icon)
{
    if (g_runOptions.frames == 0 && Platform::Desktop::showMessageBox(title, text, icon))
        return true;
    writeShellLogLine(std::string("[INFO] message box ") + title + ": " + text);
    ZEPH_LOG_ERROR("%s: %s", title, text);
    return false;
}
}
