#pragma once

namespace ZEPH
{
class Root;

// Gives the root the scene manager's set-up and release that create and free render queues:
// its first renderer set-up then runs SceneManager::initialize and its destroy begins with
// SceneManager::shutdown; and a shadow setting that moves the shadow camera then moves the
// scene's. Whoever assembles the engine calls it before initRenderer.
void installSceneRender(Root& root);
}
