/*
 * Keeps the client's light manager in step with a light's values, and shows the light as an icon
 * in the editor. Registration replaces the property descriptors inherited from Light by ones that
 * call this class's setters, so a property write takes the same path as a C++ call: store in
 * Light, then tell the manager. Notifications drive the light's membership in the client scene and
 * its collider. The manager may be absent, so each use checks for null.
 */
#include "client/light/LightClient.h"

#include "client/light/LightManager.h"
#include "client/nodes/NodeIcon.h"
#include "client/scene/TwinSceneMembership.h"
#include "client/twin/TwinType.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/TextFormProperty.h"
#include "logic/classdb/TplInstanceProperty.h"
#include "logic/nodes/LightTextForms.h"
#include "logic/world/World.h"

#include <memory>
#include <type_traits>

namespace QUADRON
{
namespace
{
constexpr const char* LightIconFolder = "Media/Neccessary/Light/";

// Enters the descriptor where the class holds the one of that name it took from its parent,
// under the same index; a name the class does not hold yet is declared as usual.
void takeInheritedPlace(std::unique_ptr<InstanceProperty> descriptor)
{
    ClassDB::ClassInfo* info = ClassDB::getClassInfo(descriptor->getClassName());
    const auto found = info != nullptr ? info->properties.find(descriptor->getName()) : ClassDB::PropertyMap::iterator();
    if (info == nullptr || found == info->properties.end())
        ClassDB::addClassProperty(descriptor->getName(), descriptor.get());
    else
    {
        // The index must be read from the old descriptor before that one is replaced. A property
        // inherited at index 4 stays at 4, and both the name map and the index table then lead to
        // the new descriptor.
        descriptor->setIndex(found->second->getIndex());
        info->indexedProperties[descriptor->getIndex()] = descriptor.get();
        found->second = descriptor.get();
    }
    // Comes last because it empties the pointer. The class tables hold plain pointers to the
    // descriptor, which stay good since moving a unique_ptr does not move the object.
    ClassDB::retainProperty(std::move(descriptor));
}

// A new light's values are all 0: a colour's alpha too, which a default colour has at 1.
template <typename T>
T zeroOf()
{
    if constexpr (std::is_same_v<T, ZEPH::Color>)
        return ZEPH::Color(0.0f, 0.0f, 0.0f, 0.0f);
    else
        return T{};
}

// The getters come from Light, the setters from LightClient: reading needs nothing extra, while
// writing must also reach the light manager.
template <typename T, typename Setter, typename Getter>
void declareValue(const char* name, Setter setter, Getter getter)
{
    takeInheritedPlace(std::make_unique<TplInstanceProperty<LightClient, T, Setter, Getter>>(
        LightClient::staticTypeName().str(), name, PropertyTypeName<T>::value, zeroOf<T>(), 1, setter, getter));
}

void declareNamed(const char* name, const char* typeName, std::int32_t (Light::*getter)() const,
                  void (LightClient::*setter)(std::int32_t), ZEPH::String (*write)(std::int32_t),
                  std::int32_t (*read)(const ZEPH::String&))
{
    using Named = TextFormProperty<LightClient, std::int32_t>;
    // The value is held as an integer and converted to and from text by write and read. The
    // default is therefore given as text too: the form of value 0.
    takeInheritedPlace(std::make_unique<Named>(LightClient::staticTypeName().str(), name, typeName, write(0), getter,
                                               setter, write, read));
}

void declareLightProperties()
{
    using Colour = ZEPH::Color;
    declareNamed("lightType", "LightType", &Light::getLightType, &LightClient::setLightType, &lightTypeText,
                 &lightTypeFromText);
    declareValue<Colour>("skyColor", &LightClient::setSkyColor, &Light::getSkyColor);
    declareValue<Colour>("skyLineColor", &LightClient::setSkyLineColor, &Light::getSkyLineColor);
    declareValue<float>("lightBrightness", &LightClient::setLightBrightness, &Light::getLightBrightness);
    declareValue<Colour>("lightColor", &LightClient::setLightColor, &Light::getLightColor);
    declareValue<float>("lightRange", &LightClient::setLightRange, &Light::getLightRange);
    declareValue<float>("lightAngle", &LightClient::setLightAngle, &Light::getLightAngle);
    declareValue<float>("lightLength", &LightClient::setLightLength, &Light::getLightLength);
    declareValue<float>("lightWidth", &LightClient::setLightWidth, &Light::getLightWidth);
    declareValue<bool>("lightActived", &LightClient::setLightActived, &Light::getLightActived);
    declareNamed("shadowsType", "ShadowsType", &Light::getShadowsType, &LightClient::setShadowsType, &shadowsTypeText,
                 &shadowsTypeFromText);
    declareValue<float>("shadowsIntensity", &LightClient::setShadowsIntensity, &Light::getShadowsIntensity);
    declareValue<float>("shadowsOffset", &LightClient::setShadowsOffset, &Light::getShadowsOffset);
    declareValue<float>("shadowsPresicion", &LightClient::setShadowsPresicion, &Light::getShadowsPresicion);
    declareValue<float>("shadowsDistance", &LightClient::setShadowsDistance, &Light::getShadowsDistance);
}

bool inEditorWorld()
{
    const World* world = World::get();
    // Without a world the answer is false, so no icon is drawn.
    return world != nullptr && world->checkEditor(-1);
}

ZEPH::Texture* iconTextureOf(std::int32_t lightType)
{
    return NodeIcon::loadTexture(ZEPH::String(LightIconFolder) + LightClient::getIconName(lightType));
}
}

QUADRON_DEFINE_TWIN_TYPE(LightClient, Light, "LightClient")

void LightClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set first, so that a nested call during the registration finds the work taken and returns.
    s_registered = true;
    ClientTwin::registerTwin<LightClient, Light>(&Light::registerClass, "LightClient", "Light", true, {});
    // Must follow registerTwin: takeInheritedPlace looks for the class and its inherited
    // properties, and without them it would declare each name as a new property.
    declareLightProperties();
}

LightClient::~LightClient()
{
    // Withdraws the light while it is still a whole LightClient; after this destructor the manager
    // must not be left with a pointer to it.
    if (LightManager* manager = LightManager::Instance())
        manager->removeLight(this);
    NodeIcon::destroy(m_pIcon);
}

const ZEPH::StringName& LightClient::getClassName() const { return staticTypeName(); }

const char* LightClient::getIconName(std::int32_t lightType)
{
    switch (lightType)
    {
    case SpotLight: return "light-spot.png";
    case DirectionalLight: return "light-directional.png";
    case PointLight: return "light-point.png";
    case AreaLight: return "light-area.png";
    default: return "";
    }
}

void LightClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<Light>(*this, code, reversed, &LightClient::handleNotification);
}

void LightClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::LightClient::handleNotification");
    switch (code)
    {
    // Sent through notification and not straight to this handler, so that code 17 runs through
    // notifyInOrder like one from outside. Code 2 does the same with 18.
    case 1: notification(17, false); break;
    case 2: notification(18, false); break;
    case 3:
    case 5:
    case 23:
        TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::CSGShapeCodes);
        // Whatever the scene's kind: the collider is the editor's, and follows only there.
        syncCollider();
        break;
    case 17:
        TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::CSGShapeCodes);
        // The collider has to exist before it can be synced, so the order of these two matters.
        // Codes 3, 5 and 23 sync without adding, and 18 takes the collider away.
        addCollider();
        syncCollider();
        break;
    case 18:
        TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::CSGShapeCodes);
        removeCollider();
        break;
    default: break;
    }
}

void LightClient::render(ZEPH::Camera* camera, float /*partialTick*/)
{
    const std::int32_t type = getLightType();
    // getIconName has no picture for type 0 or GlobalLight, so these stop here, before a texture
    // is asked for.
    if (camera == nullptr || type == 0 || type == GlobalLight || !inEditorWorld())
        return;
    // Made at the first draw that gets this far, so a light outside the editor never loads a
    // texture. When create gives null, the next frame tries again.
    if (m_pIcon == nullptr)
        m_pIcon = NodeIcon::create(iconTextureOf(type), 0);
    if (m_pIcon != nullptr)
        NodeIcon::draw(*m_pIcon, getWorldAABB(false), *camera);
}

// To be called after the new value is stored in Light, so that the manager finds it when it reads
// the light.
void LightClient::changed()
{
    if (LightManager* manager = LightManager::Instance())
        manager->updateLight(this);
}

void LightClient::setLightType(std::int32_t type)
{
    LightManager* manager = LightManager::Instance();
    // Still under the old type, so it leaves that type's slots.
    if (manager != nullptr && getLightType() != 0 && getLightType() != type)
        manager->removeLight(this);
    Light::setLightType(type);
    // Comes after the base setter, so the light enters under its new type. An active spot light
    // turned into a point light is removed as a spot, stored as a point and added as a point. An
    // inactive one is not added here; setLightActived does that later.
    if (manager != nullptr && getLightActived())
        manager->addLight(this);
    // An icon not made yet needs nothing, since render picks the texture by the type of that
    // moment.
    if (m_pIcon != nullptr)
        m_pIcon->setTexture(iconTextureOf(type), 0);
}

void LightClient::setLightActived(bool on)
{
    // Stored before the manager is called, so that it already sees the new state. Switching off
    // calls resetSlots, unlike a change of type or the destructor, which call removeLight.
    Light::setLightActived(on);
    LightManager* manager = LightManager::Instance();
    if (manager == nullptr)
        return;
    if (on)
        manager->addLight(this);
    else
        manager->resetSlots(this);
}

// From here on each setter stores first and reports second. Values are not compared, so setting an
// equal one also reaches the manager.
void LightClient::setSkyColor(const ZEPH::Color& color) { Light::setSkyColor(color); changed(); }
void LightClient::setSkyLineColor(const ZEPH::Color& color) { Light::setSkyLineColor(color); changed(); }
void LightClient::setLightBrightness(float value) { Light::setLightBrightness(value); changed(); }
void LightClient::setLightColor(const ZEPH::Color& color) { Light::setLightColor(color); changed(); }
void LightClient::setLightRange(float value) { Light::setLightRange(value); changed(); }
void LightClient::setLightAngle(float value) { Light::setLightAngle(value); changed(); }
void LightClient::setLightLength(float value) { Light::setLightLength(value); changed(); }
void LightClient::setLightWidth(float value) { Light::setLightWidth(value); changed(); }
void LightClient::setShadowsType(std::int32_t type) { Light::setShadowsType(type); changed(); }
void LightClient::setShadowsIntensity(float value) { Light::setShadowsIntensity(value); changed(); }
void LightClient::setShadowsOffset(float value) { Light::setShadowsOffset(value); changed(); }
void LightClient::setShadowsPresicion(float value) { Light::setShadowsPresicion(value); changed(); }
void LightClient::setShadowsDistance(float value) { Light::setShadowsDistance(value); changed(); }
// Moving or turning the light goes to the manager as well, just like a change of colour or range.
void LightClient::setPosition(const ZEPH::Vector3& position) { Light::setPosition(position); changed(); }
void LightClient::setRotation(const ZEPH::Vector3& degrees) { Light::setRotation(degrees); changed(); }
}
