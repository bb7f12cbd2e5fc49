#pragma once

#include "logic/voxel/VoxelMemoryPool.h"

#include <gtest/gtest.h>

#include <memory>

namespace QUADRON
{
// A fresh process pool for each case, as the world would install it.
class VoxelPoolFixture : public ::testing::Test
{
protected:
    void SetUp() override { VoxelMemoryPool::install(std::make_unique<VoxelMemoryPool>()); }
    void TearDown() override { VoxelMemoryPool::install(nullptr); }

    static VoxelMemoryPool& pool() { return *VoxelMemoryPool::get(); }
};
}
