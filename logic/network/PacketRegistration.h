#pragma once

namespace QUADRON
{
// Fixes the field table of every packet class and registers its creator in its direction's
// factory. Main thread, before any transport thread runs; running it again stores the same
// creators and leaves the tables as they are.
void registerPacketTypes();
}
