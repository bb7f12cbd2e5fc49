// The launcher's query text of --pc, as the shell decodes it, and its masked log form.
#include "client/shell/LauncherArguments.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Pelorin::PcArgs args;
    Pelorin::setPcStartParam(text, args);
    const std::string masked = Pelorin::maskTokens(text);
    // A token's value never reaches the log.
    if (args.token.size() > 3 && args.token.find("&") == std::string::npos &&
        args.token.find('"') == std::string::npos && text.find("?token=" + args.token) != std::string::npos &&
        masked.find("?token=" + args.token) != std::string::npos)
        __builtin_trap();
    return 0;
}
