/*
 * Registers CSGShape with the class database as a part kind that cannot be created by name, and
 * binds its named properties. The first call registers the base class, adds a hook that resets the
 * collision cache, records the class, then ties each property name to a setter, a getter and a
 * declared default. Later calls return at once, so the hook and the bindings are added a single
 * time.
 */
#include "logic/classdb/BatchTypeProperty.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/classdb/PropertySet.h"
#include "logic/csg/CSGShape.h"
#include "logic/csg/PartCollisionCache.h"
#include "logic/instance/SceneManager.h"
#include "logic/csg/bindings/CSGShapeScriptClass.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
// These specialisations have to stay above registerClass(): C++ wants one declared before the
// first use that would otherwise instantiate the general template.
template <> struct PropertyTypeName<BooleanOperation> { static constexpr const char* value = "BooleanOperation"; };
template <> struct PropertyTypeName<CollisionFidelity> { static constexpr const char* value = "CollisionFidelity"; };

void CSGShape::registerClass()
{
    // Not registerInstanceClassOnce: the construction hook goes before its own record.
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before the base class registers, so a nested call arriving from there returns instead of
    // registering twice.
    s_registered = true;
    BasePart::registerClass();
    SceneManager::addConstructionHook([] { PartCollisionCache::reset(); });
    const ZEPH::String& className = staticTypeName().str();
    // Abstract: only the part kinds are created by name.
    INSTANCE_BINDER::registerInstanceCreator<CSGShape>(className, BasePart::staticTypeName().str(), "CSGShape", false,
                                                       &openCSGShapeScriptClass);
    using INSTANCE_BINDER::bindProperty;
    const ZEPH::Vector3 ones(1.0f, 1.0f, 1.0f);
    const ZEPH::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // The declared defaults of "materialTexture", "materialAlpha" and "batchType" are not the
    // values a new shape holds: peers compare against the declared ones.
    bindProperty<CSGShape>(className, "booleanOperation", &CSGShape::setBooleanOperation,
                           &CSGShape::getBooleanOperation, std::any(Union));
    bindProperty<CSGShape>(className, "staticBatchNo", &CSGShape::setStaticBatchNo, &CSGShape::getStaticBatchNo,
                           std::any(ZEPH::String()));
    bindProperty<CSGShape>(className, "materialTexture", &CSGShape::setMaterialPath, &CSGShape::getMaterialPath,
                           std::any(ZEPH::String()));
    bindProperty<CSGShape>(className, "materialOffset", &CSGShape::setUV, &CSGShape::getUV, std::any(ones));
    bindProperty<CSGShape>(className, "materialColor", &CSGShape::setColor, &CSGShape::getColor, std::any(white));
    // std::any keeps the exact type: 0.0f is held as a float, while a plain 0.0 would be a double
    // that any_cast<float> refuses.
    bindProperty<CSGShape>(className, "materialAlpha", &CSGShape::setAlpha, &CSGShape::getAlpha, std::any(0.0f));
    bindProperty<CSGShape>(className, "customThreshold", &CSGShape::setCustomThreshold, &CSGShape::getCustomThreshold,
                           std::any(1.0f));
    bindProperty<CSGShape>(className, "collisionFidelity", &CSGShape::setCollisionFidelity,
                           &CSGShape::getCollisionFidelity, std::any(CollisionFidelity::Default));
    bindProperty<CSGShape>(className, "collisionUniqueKey", &CSGShape::setCollisionUniqueKey,
                           &CSGShape::getCollisionUniqueKey, std::any(ZEPH::String()));
    bindProperty<CSGShape>(className, "bloom", &CSGShape::setBloom, &CSGShape::getBloom, std::any(false));
    // Reads through the same getter as "materialColor", so both names return one value; the
    // setters differ.
    bindProperty<CSGShape>(className, "customColor", &CSGShape::setCustomColor, &CSGShape::getColor, std::any(white));
    // The accessors are template arguments here, getter first, whereas bindProperty takes the
    // setter first.
    BatchTypeProperty<CSGShape, &CSGShape::getBatchType, &CSGShape::setBatchType>::bind(className);
}
}
