#pragma once

#include <cstdint>

namespace ZEPH
{
struct Matrix4;

// The two texture matrices that move the enchantment glint, for the engine time in
// milliseconds; the world's rendering computes them once a frame for the enchanted passes.
// Each is R x T x S: a scale by 1/8, a slide along x that repeats every 3000 ms (first) or
// 4873 ms (second, backwards), and a turn about z by -50 or 10 degrees.
void makeEnchantTextureMatrices(std::int32_t milliseconds, Matrix4& first, Matrix4& second);
}
