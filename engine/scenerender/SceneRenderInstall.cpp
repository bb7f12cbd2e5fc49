#include "engine/scenerender/SceneRenderInstall.h"

#include "engine/rendercore/QuadIndexBuffer.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
void installSceneRender(Root& root)
{
    root.setSceneRenderHooks(
        [] {
            SceneManager* scene = SceneManager::Instance();
            return scene == nullptr || scene->initialize();
        },
        [] {
            if (SceneManager* scene = SceneManager::Instance())
                scene->shutdown();
            // The shared quad indices go with the renderer they were made by.
            QuadIndexBuffer::release();
        });
    // A shadow setting that moves the shadow camera moves the scene's, which follows the camera.
    root.getRenderSettings().shadow().setCameraHook([] {
        if (SceneManager* scene = SceneManager::Instance())
            scene->updateShadowCamera();
    });
}
}
