#include "GLES2DriverResidency.h"

#include <dlfcn.h>

namespace ZEPH
{
void keepMesaDriverLoaded()
{
    static void* driver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    (void)driver;
}
}

// Mesa's driver and its LLVM, and SDL's D-Bus connection, keep a few allocations for the life of
// the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libdbus-1.so\n";
}
