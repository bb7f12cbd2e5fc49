/*
 * Formats a load error once into a fixed buffer, then sends the same text to the log and, when a
 * root exists, to its message box.
 */
#include "engine/animation/LoadErrorNotice.h"

#include "engine/log/Log.h"
#include "engine/root/Root.h"

#include <cstdarg>
#include <cstdio>

namespace ZEPH
{
void noticeLoadError(const char* format, ...)
{
    char text[260];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ZEPH_LOG_ERROR("%s", text);
    if (const Root* root = Root::Instance())
        root->showMessageBox(text, "Error");
}
}
