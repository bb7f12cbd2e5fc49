/*
 * Runs one effect system for a scene object, from its creation to its destruction. Preparing makes
 * the effect and a child node under the scene manager's root, ties the two together and starts the
 * effect. After that, update advances it by scaled time and render queues what it has to draw. The
 * effect's bounds and the node's world matrix together give the world box, centre and radius.
 * Either the effect or the node can be missing, so the methods test each pointer before using it.
 */
#include "engine/enginescene/SceneEffectObject.h"

#include "engine/actor/ActorEffectCameraSlot.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Math.h"
#include "engine/math/Sphere.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Hits nearer than this are the ray's own origin.
constexpr float MinimumHitDistance = 1.1920929e-7f;
}

SceneEffectObject::SceneEffectObject(Scene* scene) : GameObject(scene) { m_nKind = KindEffect; }

SceneEffectObject::~SceneEffectObject() { unprepare(); }

bool SceneEffectObject::setProperty(const String& key, const String& value)
{
    // The base class is asked first, so a key it accepts does not reach the tests below.
    if (GameObject::setProperty(key, value))
        return true;
    if (key == "ef_color")
    {
        const Color colour = StringUtil::ParseColor(value);
        m_color[0] = colour.r;
        m_color[1] = colour.g;
        m_color[2] = colour.b;
        m_color[3] = colour.a;
        return true;
    }
    if (key == "ef_scaletime")
    {
        m_fTimeScale = StringUtil::ParseFloat(value);
        return true;
    }
    return false;
}

EffectSystem* SceneEffectObject::createEffect(const String& name, const String& fileName)
{
    EffectSystemManager* effects = EffectSystemManager::Instance();
    return effects != nullptr ? effects->createEffectSystem(name, fileName, false) : nullptr;
}

void SceneEffectObject::destroyEffect(EffectSystem* effect)
{
    if (EffectSystemManager* effects = EffectSystemManager::Instance())
        effects->destroyEffectSystem(effect);
}

bool SceneEffectObject::_prepare_obj()
{
    // Effect and node are made only while still null: preparing again keeps the existing pair and
    // starts the effect once more.
    if (m_pEffect == nullptr)
        m_pEffect = createEffect("SceneEffect_" + m_strName, m_strResource);
    if (m_pNode == nullptr)
    {
        const SceneManager* manager = SceneManager::Instance();
        m_pParentNode = manager != nullptr ? manager->getRootSceneNode() : nullptr;
        m_pNode = m_pParentNode != nullptr ? m_pParentNode->createChild() : nullptr;
    }
    if (m_pEffect != nullptr)
    {
        m_pEffect->setParentSceneNode(m_pNode);
        m_pEffect->prepare(false);
        m_pEffect->setCurrentCamera(actorEffectCameraSlot(false));
        m_pEffect->start();
    }
    // The node has to be placed first, because the world box is computed from its world matrix.
    placeNode();
    updateWorldBox();
    updateZoom(false);
    return true;
}

void SceneEffectObject::_unprepare_obj()
{
    if (m_pEffect != nullptr)
    {
        // The effect is detached before it and the node are destroyed, so it is not left pointing
        // at a dead node.
        m_pEffect->setParentSceneNode(nullptr);
        destroyEffect(m_pEffect);
        m_pEffect = nullptr;
    }
    if (m_pNode != nullptr && m_pParentNode != nullptr)
        m_pParentNode->destroyChild(m_pNode);
    m_pNode = nullptr;
    m_pParentNode = nullptr;
}

void SceneEffectObject::update(std::int32_t elapsedMilliseconds)
{
    // With a scale of 0.5, 33 elapsed milliseconds become 16.5 and the effect advances by 16.
    if (m_pEffect != nullptr)
        // Held inside the int range: the scale comes with the scene file and can be anything.
        m_pEffect->update(Math::TruncToInt(float(elapsedMilliseconds) * m_fTimeScale));
}

bool SceneEffectObject::render()
{
    if (m_pEffect != nullptr)
        m_pEffect->updateRenderQueue();
    return true;
}

void SceneEffectObject::updateWorldBox()
{
    if (m_pEffect != nullptr && m_pEffect->getBoundingBox().isValid && m_pNode != nullptr)
        m_worldBox = m_pEffect->getBoundingBox().transform(m_pNode->getWorldMatrix());
    else
        m_worldBox.setEmpty();
    m_boundingCentre = m_worldBox.getCenter();
    // Half the diagonal: a box of 2 by 3 by 6 has a diagonal of 7 and a radius of 3.5.
    m_fBoundingRadius = 0.5f * m_worldBox.getSize().length();
}

bool SceneEffectObject::rayIntersect(const Ray& ray, float& distance)
{
    distance = 0.0f;
    Ray local = ray;
    // The inverse matrix takes the ray into the node's axes, where the sphere is centred on the
    // origin. Without a node the ray is used as given.
    if (m_pNode != nullptr)
        local.transform(m_pNode->getWorldMatrix().inverted());
    float hit = 0.0f;
    if (!local.intersectsSphere(Sphere(Vector3(0.0f, 0.0f, 0.0f), RaySphereRadius), hit) || hit <= MinimumHitDistance)
        return false;
    distance = hit;
    return true;
}
}
