/*
 * Keeps a scene file's properties as text and turns them into effects on two scene nodes and an
 * optional actor. Import can run before the actor and nodes exist, since applyProperty passes over
 * what has no target yet. _prepare_obj creates the targets, then runs updateWorldBox and
 * updateZoom, which feed the stored text to them through synchroniseActor. Position and facing
 * also flow the other way: they are written back into the text, so that it follows the object.
 */
#include "engine/enginescene/LogicObject.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"

#include <rapidxml/rapidxml.hpp>

namespace ZEPH
{
namespace
{
String attributeValue(const rapidxml::xml_attribute<char>* attribute)
{
    // rapidxml leaves values unterminated when it parses non-destructively, so the length is
    // passed along with the pointer.
    return String(attribute->value(), attribute->value_size());
}
}

LogicObject::LogicObject(Scene* scene) : GameObject(scene) { m_nKind = KindLogic; }

// unprepare has to be called here: once the base destructor runs, virtual calls no longer reach
// this class's _unprepare_obj.
LogicObject::~LogicObject() { unprepare(); }

LogicObject::PropertyValue* LogicObject::findProperty(const String& name)
{
    for (PropertyValue& property : m_properties)
        if (property.name == name)
            return &property;
    return nullptr;
}

bool LogicObject::importFromXml(rapidxml::xml_node<char>* node)
{
    for (rapidxml::xml_node<char>* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        // Attributes are taken by position, first name, then type, then value; what the file calls
        // them is not looked at. An element with fewer than three is skipped.
        const rapidxml::xml_attribute<char>* name = child->first_attribute();
        const rapidxml::xml_attribute<char>* type = name != nullptr ? name->next_attribute() : nullptr;
        const rapidxml::xml_attribute<char>* value = type != nullptr ? type->next_attribute() : nullptr;
        if (value == nullptr)
            continue;
        PropertyValue property{attributeValue(name), attributeValue(value), attributeValue(type)};
        // A name holding "obj_" anywhere goes straight to setProperty and is not added to the
        // list. obj_querycolor is the exception, because applyProperty handles it from the kept
        // text.
        if (property.name.find("obj_") != String::npos && property.name != "obj_querycolor")
            setProperty(property.name, property.value);
        else
            m_properties.push_back(std::move(property));
    }
    for (std::size_t i = 0; i < m_properties.size(); ++i)
    {
        // setProperty writes into the list itself, so it is given a copy. It finds the first entry
        // of a name: with two "num" entries of 3 and 5, the second pass sets the first entry to 5.
        const PropertyValue property = m_properties[i];
        setProperty(property.name, property.value);
    }
    return true;
}

bool LogicObject::setProperty(const String& key, const String& value)
{
    PropertyValue* property = findProperty(key);
    if (property == nullptr)
        return GameObject::setProperty(key, value);
    property->value = value;
    applyProperty(*property);
    return true;
}

void LogicObject::applyProperty(const PropertyValue& property)
{
    const String& name = property.name;
    const String& value = property.value;
    if (name == "position")
    {
        m_position = StringUtil::ParseVec3(value);
        setPosition(m_position);
        if (m_pVolumeNode != nullptr)
            m_pVolumeNode->setLocalPosition(m_position);
    }
    else if (name == "face")
    {
        m_fYaw = StringUtil::ParseFloat(value);
        setOrientation(Quaternion::fromEulerAngles(m_fPitch, m_fYaw, m_fRoll));
    }
    else if (name == "resource")
        setResource(value);
    else if (name == "num")
    {
        if (m_pActor != nullptr)
            m_nCount = StringUtil::ParseInt(value);
    }
    else if (name == "radius" || name == "height")
        applyVolume(property);
    else if (name == "masterslave")
    {
        if (m_pActor == nullptr)
            return;
        // Split at the first dot: "a.b.c" gives master "a" and slave "b.c". Without a dot the
        // whole text is the master and the slave is empty.
        const std::size_t dot = value.find('.');
        const String master = value.substr(0, dot);
        const String slave = dot == String::npos ? String() : value.substr(dot + 1);
        m_pActor->AttachSlave(master, slave, 0);
    }
    else if (name == "skill")
    {
        if (m_pActor == nullptr)
            return;
        SkillPlayInfo info;
        info.SkillName = value;
        info.Speed = 1.0f;
        m_pActor->PlaySkill(info);
    }
    else if (name == "obj_querycolor")
    {
        const Quaternion colour = StringUtil::ParseQuaternion(value);
        m_queryColor[0] = colour.w;
        m_queryColor[1] = colour.x;
        m_queryColor[2] = colour.y;
        m_queryColor[3] = colour.z;
    }
}

void LogicObject::applyVolume(const PropertyValue& property)
{
    if (m_pVolumeNode == nullptr)
        return;
    const float size = StringUtil::ParseFloat(property.value);
    // Each property replaces only its own axes, so radius and height may come in either order:
    // radius 3 and height 4 end as a scale of (6, 4, 6).
    const Vector3 scale = m_pVolumeNode->getLocalScaling();
    if (property.name == "radius")
        m_pVolumeNode->setLocalScaling(Vector3(2.0f * size, scale.y, 2.0f * size));
    else
        m_pVolumeNode->setLocalScaling(Vector3(scale.x, size, scale.z));
}

bool LogicObject::_prepare_obj()
{
    if (!m_strResource.empty() && m_pActor == nullptr)
    {
        if (ActorManager* actors = ActorManager::Instance())
            m_pActor = actors->CreateActor(m_strResource, "idle", 0, false, false, false, false, false, true, true,
                                           true, false);
    }
    const SceneManager* manager = SceneManager::Instance();
    SceneNode* root = manager != nullptr ? manager->getRootSceneNode() : nullptr;
    if (root != nullptr && m_pNode == nullptr)
    {
        m_pParentNode = root;
        m_pNode = root->createChild();
        placeNode();
        // The volume node is a sibling of m_pNode, not its child, so it does not inherit a move
        // and needs its position set separately.
        m_pVolumeNode = root->createChild();
    }
    updateWorldBox();
    updateZoom(false);
    return true;
}

void LogicObject::_unprepare_obj()
{
    if (m_pActor != nullptr)
    {
        m_nCount = 0;
        if (ActorManager* actors = ActorManager::Instance())
            actors->DestroyActor(m_pActor);
        m_pActor = nullptr;
    }
    if (m_pQueryObject != nullptr)
    {
        if (QueryObjectManager* queries = QueryObjectManager::instance())
            queries->destroyQueryObject(m_pQueryObject);
        m_pQueryObject = nullptr;
    }
    if (m_pParentNode != nullptr)
    {
        m_pParentNode->destroyChild(m_pNode);
        m_pParentNode->destroyChild(m_pVolumeNode);
    }
    m_pNode = nullptr;
    m_pVolumeNode = nullptr;
    m_pParentNode = nullptr;
}

void LogicObject::synchroniseActor(bool rederiveAngles)
{
    if (m_pActor == nullptr)
        return;
    // Keeping only w and y leaves a turn about the y axis, so the actor stands upright however the
    // object is tilted.
    Quaternion upright = m_orientation;
    upright.x = 0.0f;
    upright.z = 0.0f;
    m_pActor->SetOrientation(upright);
    m_pActor->SetPosition(m_position);
    m_pActor->SetScale(m_scale);
    for (PropertyValue& property : m_properties)
    {
        if (property.name == "face")
        {
            if (rederiveAngles && isPrepared())
                m_orientation.toEulerAngles(m_fPitch, m_fYaw, m_fRoll);
            // The text takes the current yaw, so that applying "face" later does not turn the
            // object back.
            property.value = StringUtil::ToStringFloat(m_fYaw);
        }
        else if (property.name == "num" || property.name == "masterslave" || property.name == "skill")
            applyProperty(property);
    }
}

void LogicObject::updateZoom(bool add)
{
    synchroniseActor(true);
    GameObject::updateZoom(add);
}

void LogicObject::updateWorldBox()
{
    synchroniseActor(false);
    if (m_pVolumeNode != nullptr)
        m_pVolumeNode->setLocalPosition(m_position);
    for (PropertyValue& property : m_properties)
    {
        if (property.name == "radius" || property.name == "height" || property.name == "obj_querycolor")
            applyProperty(property);
        else if (property.name == "position")
            property.value = StringUtil::ToStringVec3(m_position);
    }
    if (m_pVolumeNode != nullptr)
        m_pVolumeNode->setLocalPosition(m_position);
    // The actor's bounds come first, then the query object's in world space, then a box around the
    // position: position 10 and scale 1 on each axis give 9 to 11.
    if (m_pActor != nullptr)
        m_worldBox = m_pActor->GetBoundingBox(true, false, false);
    else if (m_pQueryObject != nullptr && m_pVolumeNode != nullptr)
        m_worldBox = m_pQueryObject->getBoundingBox().transform(m_pVolumeNode->getWorldMatrix());
    else
        m_worldBox = Box(m_position - m_scale, m_position + m_scale);
}
}
