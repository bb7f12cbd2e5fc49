/*
 * Prepares the shadow state before a queue draws, asking both callbacks afresh on each call so
 * that a changed switch or texture takes effect at once.
 */
#include "engine/rendercore/SceneRenderBeginListener.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
void SceneRenderBeginListener::onRender(bool)
{
    // An empty callback counts as shadows off; calling it would throw.
    if (!m_realtimeShadow || m_realtimeShadow() <= 0.0f)
        return;
    if (ShaderProgramManager* programs = ShaderProgramManager::current())
    {
        if (ShaderProgram* program = programs->getShaderProgram("StaticMeshForSubMesh"))
            program->bind();
    }
    Texture* depth = m_shadowDepthTexture ? m_shadowDepthTexture() : nullptr;
    Renderer* renderer = Renderer::current();
    if (depth != nullptr && renderer != nullptr)
        renderer->bindTexture(ShadowUnit, depth->getType(), depth->getDeviceName());
}
}
