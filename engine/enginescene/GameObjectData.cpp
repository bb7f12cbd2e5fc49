/*
 * Turns key and value text from scene XML into the fields every placed object shares.
 * importFromXml walks the child elements in document order and sends each usable pair through the
 * virtual setProperty, so a derived class sees its keys first. Position, orientation and scale go
 * on through virtual setters, which lets a built object react, while the remaining common keys are
 * just stored. Pitch, yaw and roll take effect only once the object is prepared.
 */
#include "engine/enginescene/GameObjectData.h"

#include "engine/enginescene/SceneObjectKeys.h"
#include "engine/util/StringUtil.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>

namespace ZEPH
{
using namespace SceneObjectKeys;

bool GameObjectData::setProperty(const String& text, const String& value)
{
    const std::string_view key(text.data(), text.size());
    if (key == KEY_OBJ_RESOURCE)
        setResource(value);
    else if (key == KEY_OBJ_POSITION)
    {
        // The stored member itself goes to setPosition, so the height offset stays in.
        m_position = StringUtil::ParseVec3(value);
        setPosition(m_position);
    }
    else if (key == KEY_OBJ_ORITATION)
    {
        // The text holds w first, so the parsed x is the quaternion's w, the parsed y its x, and
        // so on.
        const Vector4 wxyz = StringUtil::ParseVec4(value);
        setOrientation(Quaternion(wxyz.x, wxyz.y, wxyz.z, wxyz.w));
        // Before preparation the angles are left alone, so pitch, yaw and roll read earlier are
        // not overwritten.
        if (isPrepared())
            m_orientation.toEulerAngles(m_fPitch, m_fYaw, m_fRoll);
    }
    else if (key == KEY_OBJ_PITCH || key == KEY_OBJ_YAW || key == KEY_OBJ_ROLL)
    {
        float& angle = key == KEY_OBJ_PITCH ? m_fPitch : key == KEY_OBJ_YAW ? m_fYaw : m_fRoll;
        // One key changes one angle, but applyEulerAngles rebuilds the orientation from all three,
        // including two that may still be 0.
        angle = StringUtil::ParseFloat(value);
        if (isPrepared())
            applyEulerAngles();
    }
    else if (key == KEY_OBJ_SCALE)
    {
        m_scale = StringUtil::ParseVec3(value);
        setScale(m_scale);
    }
    else if (key == KEY_OBJ_LOADTYPE)
        m_nLoadType = StringUtil::ParseInt(value);
    else if (key == KEY_OBJ_DISCARDALPHA)
        m_fDiscardAlpha = StringUtil::ParseFloat(value);
    else if (key == KEY_OBJ_PVSTYPE)
        m_nPvsType = StringUtil::ParseInt(value);
    else if (key == KEY_OBJ_PVSID)
        m_nPvsId = StringUtil::ParseInt(value);
    else if (key == KEY_OBJ_VIEWDISTANCE)
        m_fViewDistance = StringUtil::ParseFloat(value);
    else if (key == KEY_OBJ_BLENDALPHA)
        m_fBlendAlpha = StringUtil::ParseFloat(value);
    else
        return false;
    return true;
}

void GameObjectData::setPosition(const Vector3& position)
{
    // With an offset of 2, (1, 5, 3) is stored as (1, 7, 3). Passing the stored position back in
    // would raise it again, to 9.
    m_position = Vector3(position.x, position.y + m_fHeightOffset, position.z);
}

void GameObjectData::applyEulerAngles()
{
    setOrientation(Quaternion::fromEulerAngles(m_fPitch, m_fYaw, m_fRoll));
}

bool GameObjectData::importFromXml(rapidxml::xml_node<char>* node)
{
    return importChildren(node, nullptr);
}

bool GameObjectData::importChildren(rapidxml::xml_node<char>* node, const char* onlyName)
{
    for (rapidxml::xml_node<char>* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element || (onlyName != nullptr && std::strcmp(child->name(), onlyName) != 0))
            continue;
        const rapidxml::xml_attribute<char>* key = child->first_attribute();
        const rapidxml::xml_attribute<char>* value = key != nullptr ? key->next_attribute() : nullptr;
        if (value == nullptr)
            continue;
        // The result is ignored, so a key nobody knows does not stop the import.
        setProperty(String(key->value(), key->value_size()), String(value->value(), value->value_size()));
    }
    return true;
}
}
