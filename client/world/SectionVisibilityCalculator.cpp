/*
 * Answers with the chunk's stored visibility word and complete as false, computing nothing new.
 */
#include "client/world/SectionVisibilityCalculator.h"

#include "client/world/ChunkClient.h"

namespace QUADRON
{
SectionVisibilityCalculator::Result SectionVisibilityCalculator::compute(const ChunkClient& chunk, int section)
{
    return {chunk.getVisibilityWord(section), false};
}
}
