/*
 * Registers the Decal class and ties its property names to setters, getters and default values.
 * Only the call that really registers the class goes on to bind the properties; a repeated call
 * returns early.
 */
#include "logic/classdb/InstanceBinder.h"
#include "logic/classdb/PropertySet.h"
#include "logic/csg/Decal.h"
#include "logic/csg/bindings/DecalScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
// A specialisation must be declared before the first use that would instantiate the template, so
// both stand ahead of registerClass.
template <> struct PropertyTypeName<Surface>
{
    static constexpr const char* value = "Surface";
};
// The registered name differs from the C++ name ImageType.
template <> struct PropertyTypeName<ImageType> { static constexpr const char* value = "FillStyle"; };

void Decal::registerClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<Decal, Instance>("Decal", true, &openDecalScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    // The names here match those the setters pass to report, and the defaults repeat the member
    // initialisers in Decal.h; change them together.
    bindProperty<Decal>(className, "decalOffset", &Decal::setOffset, &Decal::getOffset,
                        std::any(ZEPH::Vector3(0.0f, 0.0f, 0.0f)));
    bindProperty<Decal>(className, "decalColor", &Decal::setColor, &Decal::getColor,
                        std::any(ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    // The any holds a float; writing 1.0 would store a double, which a cast to float rejects.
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
