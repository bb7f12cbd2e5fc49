/*
 * Builds the mesh entities that effect layers show and keeps their scene nodes at the layer's
 * particle record. A static entity gets its mesh first, then its shared material and looks, and
 * last its node, renderables, brightness and textures; a skinned one shares that last stage
 * through its own overload. Nodes are placed through a remembered record, so one that has not
 * moved costs no update.
 */
#include "engine/effect/EffectLayerEntities.h"

#include "engine/effect/EffectEntityMaterials.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Box.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SkinedEntity.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/DataStream.h"

#include <cstdio>

namespace ZEPH
{
// Without a Root the answer is low quality, whatever the layer asks for.
bool effectEntityHighQuality(bool followQuality)
{
    const Root* root = Root::Instance();
    return followQuality && root != nullptr && root->getRenderSettings().getCurQualityLevel() != 0;
}

bool effectEntitySky(const EffectLayer& layer)
{
    const EffectMaterial* material = layer.getMaterial();
    return material != nullptr && material->isSky();
}

void applyEffectEntityLooks(ModelEntity& entity, const Ref<Material>& material, const EffectEntityBuild& build)
{
    if (material)
        entity.setMaterial(material);
    entity.setRenderType(build.transparent ? 3 : 0);
    // The numbering is the reverse of the engine's: high quality is 0 on the entity, while
    // effectEntityHighQuality() reads a level of 0 as low.
    entity.setQualityLevel(build.highQuality ? 0 : 1);
    entity.changeDrawValues().skyMaterial = build.sky;
}

namespace
{
bool inWindow(const EffectLayer& layer)
{
    const EffectSystem* effect = layer.getEffect();
    return effect != nullptr && effect->isUI();
}

// The common end of both overloads, which differ only in how they create their renderables. A
// layer without a material gets no bloom.
void finishBuiltEntity(ModelEntity& entity, const EffectLayer& layer, const EffectEntityBuild& build)
{
    const EffectMaterial* material = layer.getMaterial();
    entity.setUseBloom(material != nullptr && material->isUseBloom());
    entity.setBrightness(build.brightness);
    entity.setAmbientOffset(build.ambientOffset);
    entity.prepareTexture(false, build.label, -1);
}
}

void finishEffectEntity(ModelEntity& entity, const EffectLayer& layer, const EffectEntityBuild& build)
{
    entity.setSceneNode(build.node);
    entity.createRenderable(inWindow(layer), build.highQuality, 0, -1);
    finishBuiltEntity(entity, layer, build);
}

void finishEffectEntity(SkinedEntity& entity, const EffectLayer& layer, const EffectEntityBuild& build)
{
    entity.setSceneNode(build.node);
    entity.createRenderable(inWindow(layer), build.highQuality);
    finishBuiltEntity(entity, layer, build);
}

ModelEntity* buildEffectModelEntity(Mesh* mesh, bool alphaTest, const EffectLayer& layer,
                                    const EffectEntityBuild& build)
{
    auto* entity = new ModelEntity();
    entity->setMeshes(mesh, nullptr, nullptr);
    EffectEntityMaterialKey key;
    key.kind = build.sky ? 2 : 6;
    key.transparent = build.transparent;
    key.highQuality = build.highQuality;
    key.sky = build.sky;
    key.alphaTest = alphaTest;
    applyEffectEntityLooks(*entity, EffectEntityMaterials::getStaticMaterial(key), build);
    finishEffectEntity(*entity, layer, build);
    return entity;
}

// The format must hold a single string conversion, for the name. A message longer than 255
// characters is cut off. An empty name counts as nothing to report.
bool reportMissingEffectFile(const Root& root, const FileResourceManager& files, const String& name,
                             const char* format)
{
    if (name.empty() || files.openResource(name) != nullptr)
        return false;
    char text[256];
    std::snprintf(text, sizeof(text), format, name.c_str());
    root.showMessageBox(text, "Error");
    return true;
}

// A given colour must point to four floats. High quality without a colour still gets the fixed
// grey.
Vector4 effectEntityBrightness(bool high, const float* sceneColour)
{
    if (!high || sceneColour == nullptr)
        return Vector4(0.6f, 0.6f, 0.6f, 1.0f);
    return Vector4(sceneColour[0], sceneColour[1], sceneColour[2], sceneColour[3]);
}

// The self-rotation is not applied here, although a change in it does make
// EffectRecordPlacement::changed() return true.
void placeNodeAtRecord(SceneNode& node, const EffectParticle& record)
{
    node.setLocalScaling(Vector3(record.m_fScale, record.m_fScale, record.m_fScale));
    node.setLocalPosition(record.m_vPosition);
    node.setLocalOrientation(record.m_qOrientation);
    node.update(false);
}

void mergePlacedMeshBox(Box& box, const Mesh& mesh, SceneNode& node, EffectRecordPlacement& placement,
                        const EffectParticle& record)
{
    // changed() has already remembered the record when it returns true, so the node must be placed
    // at once: the next call would see no difference. Placing also updates the node, which the
    // world matrix read below relies on.
    if (placement.changed(record))
        placeNodeAtRecord(node, record);
    box.merge(mesh.getBox().transform(node.getWorldMatrix()));
}

// The caller's own pointer is cleared, so a second call does nothing.
void destroyEffectNode(SceneNode* parent, SceneNode*& node)
{
    if (node == nullptr)
        return;
    if (parent != nullptr)
        parent->destroyChild(node);
    else
        delete node;
    node = nullptr;
}
}
