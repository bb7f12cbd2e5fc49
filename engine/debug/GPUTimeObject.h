#pragma once

#include <cstdint>

namespace ZEPH
{
// A GPU time-elapsed query of the renderer. Only one may run at a time.
class GPUTimeObject
{
public:
    virtual ~GPUTimeObject() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual bool isResultAvailable() = 0;
    // Elapsed GPU time in ns.
    virtual std::uint64_t getResult() = 0;
};
}
