/*
 * Formats the message once on the stack, logs it in full length and hands a shorter copy to the
 * root's message box when a root exists.
 */
#include "engine/actor/ActorLoadError.h"

#include "engine/log/Log.h"
#include "engine/root/Root.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::size_t kActorErrorBoxSize = 260;
constexpr std::size_t kActorErrorLogSize = 2048;
}

void reportActorLoadError(const char* format, ...)
{
    char text[kActorErrorLogSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ZEPH_LOG_ERROR("%s", text);
    if (const Root* root = Root::Instance())
    {
        // A 300-byte message reaches the box as its first 259 bytes.
        const std::size_t length = std::min(std::strlen(text), kActorErrorBoxSize - 1);
        root->showMessageBox(String(text, length), "Error");
    }
}
}
