#pragma once

#include "engine/memory/StlAllocator.h"

#include <vector>

namespace QUADRON
{
// The list type of packet fields: counted vectors of records and raw int64 vectors.
template <typename T>
using PacketVector = std::vector<T, ZEPH::SA<T>>;
}
