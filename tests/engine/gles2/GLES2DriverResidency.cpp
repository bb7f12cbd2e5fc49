/*
 * Opens the driver on the first call only and keeps it mapped until the process ends.
 */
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

