#pragma once

namespace ZEPH
{
// Maps Mesa's driver once for the whole run, so that the leak checker names it in its report of
// the driver's own lasting allocations (which the tests suppress) instead of an unknown module.
void keepMesaDriverLoaded();
}
