/*
 * Holds one process-wide backend factory, HACD until setFactory replaces it, and makes instances
 * from it under a mutex.
 */
#include "platform/decomposition/ConvexDecomposition.h"

#include "platform/decomposition/HacdDecomposition.h"

#include <mutex>

namespace Platform
{
namespace
{
std::mutex& factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

ConvexDecomposition::Factory& installedFactory()
{
    static ConvexDecomposition::Factory factory = [] { return std::make_shared<HacdDecomposition>(); };
    return factory;
}
}

std::shared_ptr<ConvexDecomposition> ConvexDecomposition::create()
{
    std::lock_guard<std::mutex> lock(factoryMutex());
    // The factory runs with the mutex held, so it must not call create or setFactory itself.
    return installedFactory() ? installedFactory()() : nullptr;
}

void ConvexDecomposition::setFactory(Factory factory)
{
    std::lock_guard<std::mutex> lock(factoryMutex());
    installedFactory() = std::move(factory);
}
}
