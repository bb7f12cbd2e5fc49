#pragma once

namespace ZEPH
{
class Root;

// Lets the root make the part batch renderer and the mesh-part instancing registry when it sets
// up rendering (and destroy them at its shut-down), and points the part queues at them.
void installPartBatchRenderer(Root& root);
}
