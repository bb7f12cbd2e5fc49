#pragma once

#include <cstdint>

namespace ZEPH
{
// Two words that are 0 while the object lives. Destruction raises the generation and sets the
// check to a hash of it, so that code holding a stale pointer can tell (as long as the memory
// has not been reused).
class LifetimeDebuggable
{
public:
    // The integer hash known as lowbias32.
    static constexpr std::uint32_t lowbias32(std::uint32_t x)
    {
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return x;
    }

    bool isDestroyed() const { return m_nLifetimeGeneration != 0 || m_nLifetimeCheck != 0; }
    std::uint32_t getLifetimeGeneration() const { return m_nLifetimeGeneration; }
    std::uint32_t getLifetimeCheck() const { return m_nLifetimeCheck; }

protected:
    LifetimeDebuggable() = default;
    LifetimeDebuggable(const LifetimeDebuggable&) {}
    LifetimeDebuggable& operator=(const LifetimeDebuggable&) { return *this; }
    ~LifetimeDebuggable() = default;

    // For the destructor of the derived class, the last thing it does to its own fields.
    void markDestroyed()
    {
        ++m_nLifetimeGeneration;
        m_nLifetimeCheck = lowbias32(m_nLifetimeGeneration);
    }

private:
    std::uint32_t m_nLifetimeGeneration = 0;
    std::uint32_t m_nLifetimeCheck = 0;
};
}
