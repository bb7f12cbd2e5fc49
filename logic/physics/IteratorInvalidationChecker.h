#pragma once

#include <functional>

namespace QUADRON
{
// Guards the physics worlds against changes while they are being walked. Every walk (a tick
// stage, a query) opens a scope; a removal asked for while any scope is open is reported once
// per process with the call stack and put off until the outermost scope closes, so that the
// walk never sees its arrays change under it. Main thread only, like all physics.
class IteratorInvalidationChecker
{
public:
    // Opens a scope for its lifetime.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The number of open scopes.
    static int depth();
    // True when changes may run now. Otherwise logs the first unsafe call of the process.
    static bool CheckSafety();
    // Runs the change now when no scope is open, else when the outermost scope closes; changes
    // put off run in the order they were asked for.
    static void runWhenSafe(std::function<void()> change);
};
}
