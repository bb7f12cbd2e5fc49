#pragma once

#include <cstddef>

namespace ZEPH
{
class Root;
struct RootConfig;

// The engine singletons in their start-up order, each with its creation and its destruction.
// Shut-down runs the destructions in the reverse order. A step without actions is the slot of
// a subsystem that this build does not hold yet, or of one above the root whose actions the
// installed RootSubsystems give; it stays in its place so the order is kept.
class RootStartup
{
public:
    struct Step
    {
        const char* name;
        void (*create)(Root& root, const RootConfig& config);
        void (*destroy)(Root& root);
    };

    static const Step* steps();
    static std::size_t stepCount();

    static void createAll(Root& root, const RootConfig& config);
    static void destroyAll(Root& root);
};
}
