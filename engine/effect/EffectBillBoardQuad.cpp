#include "engine/effect/EffectBillBoardQuad.h"

#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
Quaternion quadTurn(const Vector3& axis, float degrees)
{
    const float half = degrees * 0.01745329f * 0.5f;
    const float sine = std::sin(half);
    return {std::cos(half), sine * axis.x, sine * axis.y, sine * axis.z};
}

EffectRenderable* requestQuadRenderable(const EffectLayer& layer, bool small, std::uint32_t vertexCount,
                                        std::uint32_t indexCount)
{
    EffectMaterial* material = layer.getMaterial();
    const EffectSystem* effect = layer.getEffect();
    EffectSystemManager* manager = EffectSystemManager::Instance();
    if (material == nullptr || effect == nullptr || manager == nullptr)
        return nullptr;
    EffectRenderable* renderable =
        manager->getRenderable(material->getTexture(), static_cast<std::int32_t>(layer.getRenderGroup()),
                               static_cast<std::int32_t>(material->getBlendMode()), material, vertexCount,
                               indexCount, small);
    if (renderable == nullptr)
        return nullptr;
    renderable->setSpecial(effect->isSpecial());
    renderable->setAlpha(material->getAlpha());
    renderable->setColor(material->getColour());
    return renderable;
}

bool isQuadDrawable(const EffectLayer& layer)
{
    return layer.isActive() && layer.isVisible() && layer.getEffect() != nullptr &&
           layer.getEffect()->getParentSceneNode() != nullptr;
}

LockedQuad lockLayerVertices(const EffectLayer& layer, bool small, std::uint32_t vertexCount,
                             std::uint32_t indexCount, const char* kindName)
{
    LockedQuad locked;
    locked.renderable = requestQuadRenderable(layer, small, vertexCount, indexCount);
    if (locked.renderable != nullptr &&
        !locked.renderable->getLockPtr(vertexCount, indexCount, locked.first, locked.vertices, locked.indices))
    {
        ZEPH_LOG_ERROR("%s: Failed to getLockPtr", kindName);
        locked.vertices = nullptr;
    }
    return locked;
}

LockedQuad lockQuad(const EffectLayer& layer, bool small, const char* kindName)
{
    if (!isQuadDrawable(layer))
        return {};
    return lockLayerVertices(layer, small, 4, 6, kindName);
}

Vector3 quadViewDirection(const EffectLayer& layer, const Vector3& position)
{
    const EffectSystem& effect = *layer.getEffect();
    const Camera* camera = effect.getCurrentCamera();
    if (camera != nullptr && camera->isOrthographic() != 0)
        return effect.getLocalCameraOrientation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    Vector3 view = position - effect.getLocalCameraPosition();
    view.normalise();
    return view;
}

void writeQuadTextureCorners(const EffectLayer& layer, EffectVertexFmt* vertices)
{
    const EffectMaterial& material = *layer.getMaterial();
    const EffectMaterial::UVRect& rect = material.getCurrentRect();
    const float plain[4][2] = {{rect.leftU, rect.bottomV},
                               {rect.leftU, rect.topV},
                               {rect.rightU, rect.bottomV},
                               {rect.rightU, rect.topV}};
    const float swapped[4][2] = {{rect.rightU, rect.bottomV},
                                 {rect.leftU, rect.bottomV},
                                 {rect.rightU, rect.topV},
                                 {rect.leftU, rect.topV}};
    const float(&corners)[4][2] = material.isUVSwap() ? swapped : plain;
    for (int i = 0; i < 4; ++i)
    {
        vertices[i].u = corners[i][0];
        vertices[i].v = corners[i][1];
    }
}

void mergeQuadBoundingBox(const EffectLayer& layer, float width, float height, Box& box)
{
    if (!layer.isActive())
        return;
    const float half = std::max(width * layer.m_fScale, height * layer.m_fScale) * 0.5f;
    box.mergePoint(layer.m_vPosition + Vector3(half, half, half));
    box.mergePoint(layer.m_vPosition - Vector3(half, half, half));
}
}
