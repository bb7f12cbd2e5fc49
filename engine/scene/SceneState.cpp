/*
 * Keeps the installed lookup as a plain function pointer, so current() gives null until one is
 * set.
 */
#include "engine/scene/SceneState.h"

namespace ZEPH
{
namespace
{
SceneState* (*g_currentLookup)() = nullptr;
}

SceneState* SceneState::current() { return g_currentLookup != nullptr ? g_currentLookup() : nullptr; }

void SceneState::setCurrentLookup(SceneState* (*lookup)()) { g_currentLookup = lookup; }
}
