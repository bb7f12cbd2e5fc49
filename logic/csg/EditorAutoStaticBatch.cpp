/*
 * Looks up the running world's static batchers and passes them the changes and removals of CSG
 * shapes.
 */
#include "logic/csg/EditorAutoStaticBatch.h"

#include "logic/world/StaticBatchManager.h"
#include "logic/world/World.h"

namespace QUADRON
{
AutoStaticBatch* editorAutoStaticBatch()
{
    World* world = World::get();
    return world != nullptr && world->checkEditor(-1) ? &world->getStaticBatchManager().getEditorAutoStaticBatch()
                                                      : nullptr;
}

void tellAutoBatchShapeChanged(CSGShape& shape)
{
    if (AutoStaticBatch* batch = editorAutoStaticBatch())
        batch->onShapeChanged(&shape);
}

void forgetAutoBatchedShape(CSGShape& shape)
{
    World* world = World::get();
    if (world == nullptr)
        return;
    // Unlike the change notice, removal skips the editor check and reaches both batchers whichever
    // kind of world is running.
    world->getStaticBatchManager().getEditorAutoStaticBatch().removeRenderable(&shape);
    world->getStaticBatchManager().getAutoStaticBatch().removeRenderable(&shape);
}
}
