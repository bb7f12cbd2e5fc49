#include "logic/classdb/InstanceBinder.h"
#include "logic/csg/Part.h"
#include "logic/csg/bindings/PartScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
void Part::registerClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<Part, CSGShape>("Part", true, &openPartScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    // The declared defaults of "sides" and "sideStack" are not the values a new part holds
    // (24 and 5): peers compare against the declared ones.
    bindProperty<Part>(className, "shape", &Part::setShape, &Part::shape, std::any(std::int32_t(1)), 1, "Shapes");
    bindProperty<Part>(className, "sides", &Part::setSides, &Part::sides, std::any(std::int32_t(8)));
    bindProperty<Part>(className, "sideStack", &Part::setSideStack, &Part::sideStack, std::any(std::int32_t(1)));
    bindProperty<Part>(className, "sphereDivision", &Part::setSphereDivision, &Part::sphereDivision,
                       std::any(std::int32_t(3)));
}
}
