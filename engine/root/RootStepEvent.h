#pragma once

namespace ZEPH
{
// One step of the engine's start-up or shut-down as it happens, for whoever watches the order.
struct RootStepEvent
{
    enum Kind
    {
        Create,
        Destroy,
        // A step whose subsystem is not part of this build: nothing ran.
        EmptySlot
    };

    const char* name;
    Kind kind;
    bool shuttingDown;
};
}
