/*
 * Registers the light class with the class database and the script system. The script opener is
 * handed to the once-only registration, and the call that registers the class then binds each
 * property to a getter and setter pair. The defaults given here are the zero values a fresh
 * light's members start with.
 */
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/classdb/TextFormProperty.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/nodes/Light.h"
#include "logic/nodes/LightTextForms.h"

namespace QUADRON
{
namespace
{
// Light derives from BodilessNode in C++, but its declared parent is MovableNode in the script
// class as in the database. The parent's script name is looked up by its type name, so MovableNode
// must be known to the database when this runs.
void openLightScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Light), "Light");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<Light>("Light", L).parent<MovableNode>(parent.c_str()).staticFunction<&Light::getLightID>(
        "getLightID");
}
}

void Light::registerClass()
{
    // A false result ends the call here, so the properties are not bound a second time.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<Light, MovableNode>("Light", true, &openLightScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    using NamedInt = TextFormProperty<Light, std::int32_t>;
    const ZEPH::Color none(0.0f, 0.0f, 0.0f, 0.0f);
    // The default 0 is also the value setID takes as a request: writing it gives the light the
    // next counter value instead of storing 0.
    bindProperty<Light>(className, "ID", &Light::setID, &Light::getID, std::any(std::int32_t(0)));
    // The type is stored as a number and has a text form beside it. The setter is virtual, and a
    // call through a pointer to member still reaches a derived class's override.
    NamedInt::bind(className, "lightType", "LightType", &Light::getLightType, &Light::setLightType, &lightTypeText,
                   &lightTypeFromText);
    bindProperty<Light>(className, "skyColor", &Light::setSkyColor, &Light::getSkyColor, std::any(none));
    bindProperty<Light>(className, "skyLineColor", &Light::setSkyLineColor, &Light::getSkyLineColor, std::any(none));
    bindProperty<Light>(className, "lightBrightness", &Light::setLightBrightness, &Light::getLightBrightness,
                        std::any(0.0f));
    bindProperty<Light>(className, "lightColor", &Light::setLightColor, &Light::getLightColor, std::any(none));
    bindProperty<Light>(className, "lightRange", &Light::setLightRange, &Light::getLightRange, std::any(0.0f));
    bindProperty<Light>(className, "lightAngle", &Light::setLightAngle, &Light::getLightAngle, std::any(0.0f));
    bindProperty<Light>(className, "lightLength", &Light::setLightLength, &Light::getLightLength, std::any(0.0f));
    bindProperty<Light>(className, "lightWidth", &Light::setLightWidth, &Light::getLightWidth, std::any(0.0f));
    bindProperty<Light>(className, "lightActived", &Light::setLightActived, &Light::getLightActived,
                        std::any(false));
    NamedInt::bind(className, "shadowsType", "ShadowsType", &Light::getShadowsType, &Light::setShadowsType,
                   &shadowsTypeText, &shadowsTypeFromText);
    bindProperty<Light>(className, "shadowsIntensity", &Light::setShadowsIntensity, &Light::getShadowsIntensity,
                        std::any(0.0f));
    bindProperty<Light>(className, "shadowsOffset", &Light::setShadowsOffset, &Light::getShadowsOffset,
                        std::any(0.0f));
    bindProperty<Light>(className, "shadowsPresicion", &Light::setShadowsPresicion, &Light::getShadowsPresicion,
                        std::any(0.0f));
    bindProperty<Light>(className, "shadowsDistance", &Light::setShadowsDistance, &Light::getShadowsDistance,
                        std::any(0.0f));
}
}
