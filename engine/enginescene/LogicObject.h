#pragma once

#include "engine/enginescene/GameObject.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class ActorObject;
class QueryObject;

// A logic marker placed by a scene file. It keeps its free-form properties as text, applies
// some of them (facing, count, volume radius and height, attached parts, a skill) and shows its
// resource as an actor; a second node carries the marker's volume.
class LogicObject : public GameObject
{
public:
    struct PropertyValue
    {
        String name;
        String value;
        String type;
    };

    explicit LogicObject(Scene* scene);
    ~LogicObject() override;

    bool setProperty(const String& key, const String& value) override;
    bool importFromXml(rapidxml::xml_node<char>* node) override;
    bool _prepare_obj() override;
    void _unprepare_obj() override;
    void updateZoom(bool add) override;
    void updateWorldBox() override;

    const std::vector<PropertyValue>& getProperties() const { return m_properties; }
    std::int32_t getCount() const { return m_nCount; }
    ActorObject* getActor() const { return m_pActor; }
    const float* getQueryColor() const { return m_queryColor; }
    SceneNode* getVolumeNode() const { return m_pVolumeNode; }

private:
    PropertyValue* findProperty(const String& name);
    void applyProperty(const PropertyValue& property);
    // The actor follows the object's yaw, position and scale, and takes its kept count, parts
    // and skill; "face" is written back from the orientation.
    void synchroniseActor(bool rederiveAngles);
    void applyVolume(const PropertyValue& property);

    std::vector<PropertyValue> m_properties;
    std::int32_t m_nCount = 0;
    ActorObject* m_pActor = nullptr;
    QueryObject* m_pQueryObject = nullptr;
    float m_queryColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    SceneNode* m_pVolumeNode = nullptr;
};
}
