#pragma once

#include <cstdint>

namespace ZEPH
{
// The engine's per-frame counters of the actors, kept while the statistics switch is on: the
// entities submitted (and of them those of material kind 0), the bones and the actors updated.
// Main thread only.
struct ActorFrameStatistics
{
    static inline bool enabled = false;
    static inline std::int32_t submittedEntities = 0;
    static inline std::int32_t submittedKind0Entities = 0;
    static inline std::int32_t bones = 0;
    static inline std::int32_t updatedActors = 0;

    static void reset()
    {
        submittedEntities = 0;
        submittedKind0Entities = 0;
        bones = 0;
        updatedActors = 0;
    }
};
}
