#pragma once

#include <cstdint>

namespace QUADRON
{
// What the scene's touch check asks of a part that recorded touches. The part kinds implement
// it; the scene holds a source only while the part is in the scene, so every pointer it keeps
// names a live part.
class SceneTouchSource
{
public:
    virtual bool isTouchSourceRemoved() const = 0;
    // Fixed for the part's life and set by the order parts were made in: the scene raises the
    // parts' touch signals in this order, so that every run of a game hears them in one order.
    virtual std::int64_t touchOrder() const = 0;
    // Raises the part's end signals, then its begin signals, and starts the next round.
    virtual void raiseTouchEvents() = 0;

protected:
    ~SceneTouchSource() = default;
};
}
