#pragma once

namespace QUADRON
{
// Main-thread work that the voxel server runs a few at a time, within its per-step budget.
class IVoxelTimeSpreadTask
{
public:
    virtual ~IVoxelTimeSpreadTask() = default;

    virtual void run() = 0;
};
}
