#pragma once

namespace ZEPH
{
// Whether size bytes hold one Detour navigation tile that Detour can read without going past
// them: the header's magic and version, counts whose layout fits the size, finite bounds, and
// every index inside the array it names. Detour trusts all of these.
bool isSoundNavigationTile(const unsigned char* data, int size);
}
