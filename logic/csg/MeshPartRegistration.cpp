/*
 * Declares MeshPart to the class database so that scripts and scene loading can create it and
 * reach its properties. The base class is registered first, then the hook that sets up the
 * mesh-part manager and the manager's script class, and last the part's own creator and
 * properties. A static flag makes repeated calls harmless.
 */
#include "engine/root/Root.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/csg/bindings/MeshPartManagerScriptClass.h"
#include "logic/csg/bindings/MeshPartScriptClass.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/instance/SceneManager.h"

namespace QUADRON
{
void MeshPart::registerClass()
{
    // Not registerInstanceClassOnce: the construction hook and the manager class go before its own record.
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before the work starts, so a call that comes back here during registration returns at
    // once.
    s_registered = true;
    CSGShape::registerClass();
    SceneManager::addConstructionHook([] {
        // The root path is looked up when the hook runs, not when it is added, so the engine root
        // need not exist yet at registration.
        const ZEPH::Root* root = ZEPH::Root::Instance();
        MeshPartManager::replace(root != nullptr ? root->getRootPath() : ZEPH::String());
    });
    registerMeshPartManagerScriptClass();
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::registerInstanceCreator<MeshPart>(className, CSGShape::staticTypeName().str(), "MeshPart", true,
                                                       &openMeshPartScriptClass);
    using INSTANCE_BINDER::bindProperty;
    // "autoAnchor" declares "false" while a new part anchors automatically: peers compare
    // against the declared default.
    bindProperty<MeshPart>(className, "mesh", &MeshPart::setMesh, &MeshPart::mesh, std::any(ZEPH::String()));
    // These accessors are virtual, and a call through a member pointer still picks the object's
    // own override. In the logic class the setter does nothing and the getter is constant, so a
    // value is stored only where a derived class overrides them.
    bindProperty<MeshPart>(className, "roughness", &MeshPart::setRoughness, &MeshPart::getRoughness, std::any(0.0f));
    bindProperty<MeshPart>(className, "metalness", &MeshPart::setMetalness, &MeshPart::getMetalness, std::any(0.0f));
    bindProperty<MeshPart>(className, "autoAnchor", &MeshPart::setAutoAnchor, &MeshPart::getAutoAnchor,
                           std::any(false));
    bindProperty<MeshPart>(className, "discardAlpha", &MeshPart::setDiscardAlpha, &MeshPart::getDiscardAlpha,
                           std::any(0.0f));
    bindProperty<MeshPart>(className, "useTextureAlpha", &MeshPart::setUseTextureAlpha, &MeshPart::getUseTextureAlpha,
                           std::any(false));
    bindProperty<MeshPart>(className, "enablePointLightMap", &MeshPart::setEnablePointLightMap,
                           &MeshPart::getEnablePointLightMap, std::any(false));
}
}
