#pragma once

#include <exception>

namespace QUADRON
{
// The voxel code's broken-invariant failure: a state that ordinary terrain data never reaches.
// Nothing in the terrain catches it; it carries the code 1.
class VoxelFatalError : public std::exception
{
public:
    explicit VoxelFatalError(const char* reason) : m_pReason(reason) {}

    int code() const { return 1; }
    const char* what() const noexcept override { return m_pReason; }

private:
    const char* m_pReason;
};

// Logs the reason at ERROR and throws VoxelFatalError with it (a string literal).
[[noreturn]] void raiseVoxelFatalError(const char* reason);
}
