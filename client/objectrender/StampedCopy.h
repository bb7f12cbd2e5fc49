#pragma once

#include <cstdint>
#include <vector>

namespace QUADRON
{
// Copies item quads (the pack batch's 40-byte vertices) with a colour stamped at byte 24 and an
// index at byte 36 of every vertex. The dispatcher runs the widest form the CPU has; every form
// gives the same bytes, which the tests check by running each form this machine can.
enum class StampedCopyForm
{
    Plain,
    Sse2,
    Avx2,
};

// The forms this build and this CPU run, the one the dispatcher picks last.
std::vector<StampedCopyForm> runnableStampedCopyForms();

void copyStamped(const std::uint8_t* source, std::uint8_t* out, std::uint32_t quads, std::uint32_t colour, float index);
// The same in the form given, which must be runnable.
void copyStampedAs(StampedCopyForm form, const std::uint8_t* source, std::uint8_t* out, std::uint32_t quads,
                   std::uint32_t colour, float index);
}
