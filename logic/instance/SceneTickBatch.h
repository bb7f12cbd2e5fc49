#pragma once

namespace QUADRON
{
// Work of many like nodes that a module packs and runs in one go at the start of a scene's tick
// group 0, so that a tick walks its own records instead of notifying every node. The scene owns
// it and deletes it with itself.
class SceneTickBatch
{
public:
    virtual ~SceneTickBatch() = default;
    virtual void runTick() = 0;
};
}
