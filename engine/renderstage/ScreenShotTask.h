#pragma once

namespace ZEPH
{
class RenderTargetManager;
class Root;

// The root's screenshot requests of this frame: one read-back of the scene colour, then the
// scaling, encoding and writing of every request, in the order pushed, on the default worker
// thread. File names stay inside the game's writable folder.
void captureScreenShots(Root& root, RenderTargetManager& targets);
}
