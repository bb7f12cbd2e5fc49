/*
 * Keeps an object's position, orientation and scale in step with its scene node, its world box and
 * its place in the scene's zones. The setters store the value and, when a node exists, push it
 * there, update the node and then refresh box and zones. Without a node the values are only
 * stored; placeNode copies them to a node, and getWorldMatrix builds the matrix from them. Loading
 * and preparing run separately through a three-state counterpart, prepare and unprepare.
 */
#include "engine/enginescene/GameObject.h"

#include "engine/enginescene/Scene.h"
#include "engine/enginescene/SceneCameras.h"
#include "engine/enginescene/SceneObjectKeys.h"
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdio>

namespace ZEPH
{
namespace
{
// NaN fails both comparisons, so it counts as outside.
bool withinLimit(float value, float limit)
{
    return value >= -limit && value <= limit;
}
}

GameObject::GameObject(Scene* scene) : m_pScene(scene) {}

bool GameObject::setProperty(const String& key, const String& value)
{
    // The base class gets the key first, so only keys it does not take are compared here.
    if (GameObjectData::setProperty(key, value))
        return true;
    const std::string_view name(key.data(), key.size());
    if (name == SceneObjectKeys::KEY_OBJ_PIROR)
        m_nPriority = std::int32_t(StringUtil::ParseUInt(value));
    else if (name == SceneObjectKeys::KEY_OBJ_REFLECTOBJ)
        m_strReflectObject = value;
    else
        return false;
    return true;
}

void GameObject::setPosition(const Vector3& position)
{
    GameObjectData::setPosition(position);
    if (!withinLimit(position.x, PositionLimit) || !withinLimit(position.y, PositionLimit) ||
        !withinLimit(position.z, PositionLimit))
    {
        // snprintf cuts the text to the buffer, so a long name or resource path cannot overrun it.
        char message[512];
        std::snprintf(message, sizeof(message), "position is invalid! name:[%s] resource:[%s] %.f %.f %.f",
                      m_strName.c_str(), m_strResource.c_str(), double(position.x), double(position.y),
                      double(position.z));
        __ZephThrowException(message, __FILE__, __LINE__);
    }
    if (m_pNode != nullptr)
    {
        m_pNode->setWorldPosition(position);
        m_pNode->update(true);
        m_position = position;
        updateNodeAndZones();
        return;
    }
    m_position = position;
}

void GameObject::setOrientation(const Quaternion& orientation)
{
    m_orientation = orientation;
    if (m_pNode == nullptr)
        return;
    m_pNode->setWorldOrientation(orientation);
    m_pNode->update(true);
    m_orientation = orientation;
    updateNodeAndZones();
}

void GameObject::setScale(const Vector3& scale)
{
    m_scale = scale;
    if (m_pNode == nullptr)
        return;
    // NaN in y or z counts as over, as a negated comparison does.
    if (scale.x > ScaleWarningLimit || !(scale.y <= ScaleWarningLimit) || !(scale.z <= ScaleWarningLimit))
        ZEPH_LOG_WARNING("GameObject %s one of scale %.2f %.2f %.2f is over %.2f, the resource is %s",
                         m_strName.c_str(), double(scale.x), double(scale.y), double(scale.z),
                         double(ScaleWarningLimit), m_strResource.c_str());
    // The warning stops nothing: an oversized scale is still applied.
    m_pNode->setLocalScaling(scale);
    m_pNode->update(true);
    m_scale = scale;
    updateNodeAndZones();
}

void GameObject::updateNodeAndZones()
{
    updateWorldBox();
    updateZoom(false);
}

// Can be called again until it succeeds: when _prepare_obj returns false the state stays Loaded,
// and the next call skips _load_obj and tries only the second step.
void GameObject::prepare()
{
    if (m_nPrepareState == Prepared)
        return;
    if (m_nPrepareState == Unprepared)
    {
        _load_obj();
        m_nPrepareState = Loaded;
    }
    if (_prepare_obj())
        m_nPrepareState = Prepared;
}

void GameObject::unprepare()
{
    if (m_nPrepareState == Unprepared)
        return;
    // Also reached from Loaded, so an override must cope with an object that was loaded but never
    // fully prepared.
    _unprepare_obj();
    m_nPrepareState = Unprepared;
}

void GameObject::updateZoom(bool add)
{
    if (m_pScene == nullptr)
        return;
    if (add)
        m_pScene->addUnzonedGameObject(this);
    else
        m_pScene->reAttachZoom(this);
}

const Matrix4& GameObject::getWorldMatrix()
{
    if (m_pNode != nullptr)
        return m_pNode->getWorldMatrix();
    // Without a node the matrix is rebuilt on each call into m_worldMatrix, so a reference
    // returned earlier shows the new values. The translation is written after the product, which
    // leaves the position unscaled and unrotated.
    Matrix4 scale;
    scale.makeScale(m_scale);
    Matrix4 rotation;
    rotation.fromQuaternion(m_orientation);
    m_worldMatrix = scale * rotation;
    m_worldMatrix.setTranslation(m_position);
    return m_worldMatrix;
}

float GameObject::getCameraDistance() const
{
    const Camera* camera = sceneMainCamera();
    const Box& box = getWorldBox();
    const Vector3 eye = camera != nullptr ? camera->getPosition() : Vector3(0.0f, 0.0f, 0.0f);
    const Vector3 size = box.getSize();
    // Half the larger horizontal extent is taken off, height being ignored: a centre 50 away with
    // a box 20 by 8 gives 40. The result is negative when the camera is closer to the centre than
    // that half extent.
    return eye.distance(box.getCenter()) - std::max(size.x, size.z) * 0.5f;
}

// Sets all three parts before a single node update; unlike the setters it leaves the world box and
// zones as they are.
void GameObject::placeNode()
{
    if (m_pNode == nullptr)
        return;
    m_pNode->setWorldPosition(m_position);
    m_pNode->setWorldOrientation(m_orientation);
    m_pNode->setLocalScaling(m_scale);
    m_pNode->update(true);
}
}
