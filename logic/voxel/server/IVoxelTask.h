#pragma once

#include <cstdint>

namespace QUADRON
{
// Work for a voxel thread pool: run on a worker, then handed back to the main thread, where it
// delivers its result. current_priority and was_cancelled are asked on a worker while the pool
// holds its queue lock: they stay quick, read only single values and queue nothing.
class IVoxelTask
{
public:
    virtual ~IVoxelTask() = default;

    // threadIndex (0 to 7) is the worker's index in its pool, for per-worker objects.
    virtual void run(std::uint8_t threadIndex) = 0;
    virtual void apply_result() = 0;
    // Lower runs first.
    virtual std::int32_t current_priority() { return 0; }
    // A cancelled task is handed back without running.
    virtual bool was_cancelled() { return false; }
};
}
