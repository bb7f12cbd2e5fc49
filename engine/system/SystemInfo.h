#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
// What the machine says of itself, for the memory log and the scripts' system description.
class SystemInfo
{
public:
    // Logs the process's committed and resident memory (in kB) with the caller's tag, at INFO.
    static void memLog(const char* tag);
    // The operating system's name and version, joined by one space (the space stays when either
    // is unknown).
    static String getSystemName();
    // Every IPv4 address of the local host name, joined by ";"; empty when the look-up fails.
    static String getLocalAddresses();
    // Empty when it cannot be read.
    static String getHostName();
};
}
