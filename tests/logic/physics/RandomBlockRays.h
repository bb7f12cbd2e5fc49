#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <LinearMath/btVector3.h>

#include <cmath>
#include <random>
#include <set>
#include <tuple>
#include <vector>

// A random world of unit blocks and random rays through it, shared by the exact-ray test and its
// benchmark so that both measure the same queries.
namespace RandomBlockRays
{
constexpr int Side = 24;
constexpr int Height = 16;

struct PosLess
{
    bool operator()(const QUADRON::BlockPos& a, const QUADRON::BlockPos& b) const
    {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};
using BlockSet = std::set<QUADRON::BlockPos, PosLess>;

struct Ray
{
    btVector3 from;
    btVector3 direction; // unit length
    float length;
};

// About one cell in six of a 24 x 16 x 24 box filled.
inline BlockSet makeBlocks(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> die(0, 5);
    BlockSet blocks;
    for (int x = 0; x < Side; ++x)
        for (int y = 0; y < Height; ++y)
            for (int z = 0; z < Side; ++z)
                if (die(random) == 0)
                    blocks.insert({x, y, z});
    return blocks;
}

inline btVector3 randomDirection(std::mt19937& random)
{
    std::normal_distribution<float> gauss;
    btVector3 direction;
    do
        direction = btVector3(gauss(random), gauss(random), gauss(random));
    while (direction.length2() < 1e-6f);
    return direction.normalized();
}

// count rays starting in air cells, the last nearFace of them within 0.05 of a block face and
// headed into that block's side of space.
inline std::vector<Ray> makeRays(const BlockSet& blocks, int count, int nearFace, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> across(0.0f, float(Side));
    std::uniform_real_distribution<float> up(0.0f, float(Height));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> lengths(1.0f, 30.0f);
    std::uniform_real_distribution<float> gaps(0.0005f, 0.05f);
    const std::vector<QUADRON::BlockPos> solid(blocks.begin(), blocks.end());
    std::uniform_int_distribution<std::size_t> pick(0, solid.size() - 1);
    std::uniform_int_distribution<int> face(0, 5);
    const auto isAir = [&](const btVector3& p) {
        const QUADRON::BlockPos cell{int(std::floor(p.x())), int(std::floor(p.y())), int(std::floor(p.z()))};
        return blocks.count(cell) == 0;
    };
    std::vector<Ray> rays;
    while (int(rays.size()) < count - nearFace)
    {
        const btVector3 from(across(random), up(random), across(random));
        if (isAir(from))
            rays.push_back({from, randomDirection(random), lengths(random)});
    }
    while (int(rays.size()) < count)
    {
        const QUADRON::BlockPos& block = solid[pick(random)];
        const int side = face(random);
        const int axis = side / 2;
        const float sign = side % 2 == 0 ? -1.0f : 1.0f;
        btVector3 from(block.x + unit(random), block.y + unit(random), block.z + unit(random));
        const int low = axis == 0 ? block.x : axis == 1 ? block.y : block.z;
        from[axis] = float(low + (sign > 0 ? 1 : 0)) + sign * gaps(random);
        btVector3 direction = randomDirection(random);
        if (direction[axis] * sign > 0)
            direction[axis] = -direction[axis];
        if (isAir(from))
            rays.push_back({from, direction, lengths(random)});
    }
    return rays;
}
}
