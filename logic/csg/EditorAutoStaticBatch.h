#pragma once

namespace QUADRON
{
class AutoStaticBatch;
class CSGShape;

// The world's editor batcher while the world is an editor world; null otherwise.
AutoStaticBatch* editorAutoStaticBatch();
// Tells the editor batcher that a shape's properties or size changed.
void tellAutoBatchShapeChanged(CSGShape& shape);
// Takes a shape that goes out of both batchers of the running world.
void forgetAutoBatchedShape(CSGShape& shape);
}
