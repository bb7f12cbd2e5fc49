/*
 * Connects the two part renderers to the root and to the hooks of the render queues. The root
 * receives one function that creates both singletons and one that destroys them, while the queue
 * hooks look the singletons up at each call and do nothing when there is none. For a row of parts
 * the calls are meant to come as prepare, add, then render.
 */
#include "engine/partbatch/PartBatchInstall.h"

#include "engine/partbatch/MeshPartInstanceRenderer.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/rendercore/BatchRendererHooks.h"
#include "engine/root/Root.h"

namespace ZEPH
{
void installPartBatchRenderer(Root& root)
{
    root.setPartBatchHooks(
        [] {
            if (PartBatchRenderer* renderer = Singleton<PartBatchRenderer>::create())
                renderer->initCategories();
            Singleton<MeshPartInstanceRenderer>::create();
        },
        [] {
            // Destroyed in the reverse order of creation.
            Singleton<MeshPartInstanceRenderer>::destroy();
            Singleton<PartBatchRenderer>::destroy();
        });
    BatchRendererHooks::meshPartPrepare = [](RenderQueue& queue) {
        if (MeshPartInstanceRenderer* registry = MeshPartInstanceRenderer::Instance())
        {
            // Lone parts must leave and the buffers be freed before the remaining groups are
            // drawn.
            registry->flushSingles(queue);
            registry->renderGroups();
        }
    };
    BatchRendererHooks::partPrepare = [](std::int32_t row) {
        if (PartBatchRenderer* renderer = PartBatchRenderer::Instance())
            renderer->preRender(row);
    };
    BatchRendererHooks::partAdd = [](Renderable* renderable, std::int32_t row) {
        if (PartBatchRenderer* renderer = PartBatchRenderer::Instance())
            renderer->addRenderable(row, renderable);
    };
    BatchRendererHooks::partRender = [](std::int32_t row) {
        if (PartBatchRenderer* renderer = PartBatchRenderer::Instance())
            renderer->render(row);
    };
}
}
