// A convex-piece stream of a static mesh as a game package ships it ("<mesh>.convex.editor").
#include "logic/physics/ColliderConfig.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QUADRON::ColliderConfig::ReadConvexPieces(data, size, ZEPH::Vector3(0, 0, 0), ZEPH::Quaternion::IDENTITY);
    return 0;
}
