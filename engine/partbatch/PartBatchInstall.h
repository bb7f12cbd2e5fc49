#pragma once

namespace ZEPH
{
class Root;

// Lets the root make the part batch renderer when it sets up rendering (and destroy it at its
// shut-down), and points the part queues at it.
void installPartBatchRenderer(Root& root);
}
