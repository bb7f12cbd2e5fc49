#include "logic/classdb/InstanceBinder.h"
#include "logic/classdb/PropertySet.h"
#include "logic/csg/Decal.h"
#include "logic/csg/bindings/DecalScriptClass.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
template <> struct PropertyTypeName<Surface> { static constexpr const char* value = "Surface"; };
template <> struct PropertyTypeName<ImageType> { static constexpr const char* value = "FillStyle"; };

void Decal::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    Instance::registerClass();
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::registerInstanceCreator<Decal>(className, Instance::staticTypeName().str(), "Decal", true,
                                                    &openDecalScriptClass);
    using INSTANCE_BINDER::bindProperty;
    bindProperty<Decal>(className, "decalOffset", &Decal::setOffset, &Decal::getOffset,
                        std::any(ZEPH::Vector3(0.0f, 0.0f, 0.0f)));
    bindProperty<Decal>(className, "decalColor", &Decal::setColor, &Decal::getColor,
                        std::any(ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    bindProperty<Decal>(className, "decalAlpha", &Decal::setAlpha, &Decal::getAlpha, std::any(1.0f));
    bindProperty<Decal>(className, "decalSurface", &Decal::setSurface, &Decal::getSurface,
                        std::any(DefaultSurface));
    bindProperty<Decal>(className, "decalImageType", &Decal::setImageType, &Decal::getImageType,
                        std::any(static_cast<ImageType>(0)));
    bindProperty<Decal>(className, "decalTiling", &Decal::setTiling, &Decal::getTiling,
                        std::any(ZEPH::Vector3(1.0f, 1.0f, 1.0f)));
    bindProperty<Decal>(className, "decalTexture", &Decal::setTexture, &Decal::getTexture, std::any(ZEPH::String()));
}
}
