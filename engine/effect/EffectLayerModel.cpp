// Block of the model layer after the common layer block (EffectLayer.cpp), raw little-endian:
//   uint8    transparent: render type 3, the transparency colour follows the record's colour
//   uint32   n, the byte count of the mesh file name
//   n bytes  the mesh file name, no terminator (all read, at most 127 characters kept)
//   uint8    follow quality (from version 0x10004 on)
//   float32  brightness enhance, the entity's ambient offset (from version 0x10008 on)
#include "engine/effect/EffectLayerModel.h"

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectEntityMaterials.h"
#include "engine/effect/EffectLayerEntities.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"

#include <set>

namespace ZEPH
{
namespace
{
constexpr const char* kModelTransparent = "layer_smd_transparent";
constexpr const char* kModelName = "layer_smd_name";
constexpr const char* kModelFollowQuality = "layer_smd_is_follow_quality";
constexpr const char* kModelBrightness = "layer_smd_brightness_enhance";
constexpr const char* kModelPrepareLabel = "ZEPH::EffectLayerModel::prepare";
constexpr const char* kModelReserveLabel = "ZEPH::EffectLayerModel::reserveLayerEntity";

Vector4 modelBrightnessFor(bool high)
{
    const SceneManager* scene = SceneManager::Instance();
    return effectEntityBrightness(high, scene != nullptr ? scene->lights().brightness : nullptr);
}
}

EffectLayerModel::EffectLayerModel()
{
    m_nType = kType;
    m_vDirection = Vector3::UNIT_Z;
    m_vSavedDirection = Vector3::UNIT_Z;
}

EffectLayerModel::~EffectLayerModel()
{
    unprepare();
}

void EffectLayerModel::getPropertyList(StringVector& names) const
{
    EffectLayer::getPropertyList(names);
    for (const char* name : {kModelTransparent, kModelName, kModelFollowQuality, kModelBrightness})
        names.emplace_back(name);
}

bool EffectLayerModel::getPropertyType(const String& name, int& type) const
{
    if (EffectLayer::getPropertyType(name, type))
        return true;
    if (name == kModelTransparent || name == kModelFollowQuality)
        type = EPT_BOOL;
    else if (name == kModelName)
        type = EPT_MESH;
    else if (name == kModelBrightness)
        type = EPT_FLOAT_FINE;
    else
        return false;
    return true;
}

bool EffectLayerModel::getPropertyValue(const String& name, String& value) const
{
    if (EffectLayer::getPropertyValue(name, value))
        return true;
    if (name == kModelTransparent)
        value = StringUtil::ToStringBool(m_bTransparent);
    else if (name == kModelName)
        value = m_strModelName;
    else if (name == kModelFollowQuality)
        value = StringUtil::ToStringBool(m_bFollowQuality);
    else if (name == kModelBrightness)
        value = StringUtil::ToStringFloat(m_fBrightnessEnhance);
    else
        return false;
    return true;
}

bool EffectLayerModel::setPropertyValue(const String& name, const String& value)
{
    if (EffectLayer::setPropertyValue(name, value))
        return true;
    if (name == kModelTransparent)
        m_bTransparent = StringUtil::ParseBool(value);
    else if (name == kModelName)
        m_strModelName = value.substr(0, EffectDataReader::kMaxTextBytes);
    else if (name == kModelFollowQuality)
        m_bFollowQuality = StringUtil::ParseBool(value);
    else if (name == kModelBrightness)
        m_fBrightnessEnhance = StringUtil::ParseFloat(value);
    else
        return false;
    return true;
}

bool EffectLayerModel::isMaterialReady()
{
    if (m_pMesh != nullptr && !m_pMesh->prepare())
        return false;
    return EffectLayer::isMaterialReady();
}

bool EffectLayerModel::isHighQuality() const
{
    const Root* root = Root::Instance();
    return m_bFollowQuality && root != nullptr && root->getRenderSettings().getCurQualityLevel() != 0;
}

void EffectLayerModel::acquireMesh()
{
    MeshManager* meshes = MeshManager::Instance();
    if (m_pMesh == nullptr && !m_strModelName.empty() && meshes != nullptr)
        m_pMesh = meshes->createMesh(m_strModelName, false, false, false);
    // At once: the entity builds its renderables from the loaded mesh. A missing file is the
    // mesh's own to report; the entity then draws nothing.
    if (m_pMesh != nullptr && !m_pMesh->isLoaded())
        m_pMesh->load();
}

bool EffectLayerModel::prepare()
{
    EffectLayer::prepare();
    const bool high = isHighQuality();
    acquireMesh();
    SceneNode* parent = m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr;
    if (!m_strModelName.empty() && parent != nullptr && m_pNode == nullptr)
    {
        m_pNode = parent->createChild();
        m_placement.reset();
        m_brightness = modelBrightnessFor(high);
        m_pEntity = buildEntity(high, kModelPrepareLabel);
    }
    return m_bPrepared;
}

ModelEntity* EffectLayerModel::buildEntity(bool high, const char* label) const
{
    auto* entity = new ModelEntity();
    entity->setMeshes(m_pMesh, nullptr, nullptr);
    const bool sky = m_pMaterial != nullptr && m_pMaterial->isSky();
    EffectEntityMaterialKey key;
    key.kind = sky ? 2 : 6;
    key.transparent = m_bTransparent;
    key.highQuality = high;
    key.sky = sky;
    key.alphaTest = true;
    const EffectEntityBuild build{m_bTransparent, high, sky, m_pNode, m_brightness, m_fBrightnessEnhance, label};
    applyEffectEntityLooks(*entity, EffectEntityMaterials::getStaticMaterial(key), build);
    finishEffectEntity(*entity, *this, build);
    return entity;
}

void EffectLayerModel::reserveLayerEntity()
{
    if (!m_bFollowQuality || m_strModelName.empty() || m_pNode == nullptr)
        return;
    const bool high = isHighQuality();
    m_brightness = modelBrightnessFor(high);
    // The new entity is whole before the old one goes: a frame never finds the layer without one.
    ModelEntity* built = buildEntity(high, kModelReserveLabel);
    delete m_pEntity;
    m_pEntity = built;
}

std::int32_t EffectLayerModel::update(std::int32_t delta)
{
    const std::int32_t alive = EffectLayer::update(delta);
    if (alive != 0 && m_bActive && m_pNode != nullptr && m_placement.changed(*this))
        placeNodeAtRecord(*m_pNode, *this);
    return alive;
}

void EffectLayerModel::_updateRenderQueue()
{
    if (!m_bActive || !m_bVisible || m_pEntity == nullptr || m_pNode == nullptr)
        return;
    SceneManager* scene = SceneManager::Instance();
    const Camera* guiCamera = scene != nullptr ? scene->getGuiCamera() : nullptr;
    const bool ui = m_pEffect != nullptr && m_pEffect->isUI();
    m_pEntity->updateFrame(ui && guiCamera != nullptr ? &guiCamera->getViewProjectionMatrix() : nullptr, false, false);
    const Vector4 colour(m_colour.r, m_colour.g, m_colour.b, m_colour.a);
    if (colour != m_pEntity->getNaturalColor())
    {
        m_pEntity->drawValues().naturalColor = colour;
        m_pEntity->updateFinalColor();
    }
    if (m_bTransparent)
        m_pEntity->setAlphaColor(colour);
    if (scene == nullptr)
        return;
    RenderQueue* queue = scene->getRenderQueue(m_pEntity->getRenderType() != 0 ? "SkinnedMeshSpecial" : "Scene");
    m_pEntity->addToRenderQueue(queue, 0, false, false);
    m_pEntity->addToBloomQueue();
}

void EffectLayerModel::mergeBoundingBox(Box& box)
{
    if (m_pNode == nullptr || m_pMesh == nullptr)
        return;
    if (m_placement.changed(*this))
        placeNodeAtRecord(*m_pNode, *this);
    // In world space, unlike the other kinds' local boxes.
    box.merge(m_pMesh->getBox().transform(m_pNode->getWorldMatrix()));
}

void EffectLayerModel::unprepare()
{
    delete m_pEntity;
    m_pEntity = nullptr;
    destroyEffectNode(m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr, m_pNode);
    if (m_pMesh != nullptr)
    {
        if (MeshManager* meshes = MeshManager::Instance())
            meshes->releaseResource(m_pMesh, false);
        m_pMesh = nullptr;
    }
    // The effect material stays prepared: the base is not asked.
    m_bPrepared = false;
}

void EffectLayerModel::importData(DataStream& stream, std::uint32_t version)
{
    EffectLayer::importData(stream, version);
    EffectDataReader reader(stream);
    m_bTransparent = reader.readBool();
    m_strModelName = reader.readText();
    if (version >= kVersionWithFollowQuality)
        m_bFollowQuality = reader.readBool();
    if (version >= kVersionWithBrightness)
        m_fBrightnessEnhance = reader.readFloat();
    checkMeshFile();
}

void EffectLayerModel::checkMeshFile() const
{
    const Root* root = Root::Instance();
    const FileResourceManager* files = FileResourceManager::Instance();
    if (root == nullptr || !root->isEditor() || m_strModelName.empty() || files == nullptr)
        return;
    if (files->openResource(m_strModelName) != nullptr)
        return;
    char text[256];
    std::snprintf(text, sizeof(text), "EffectLayerModel Model [ %s ] Not Find", m_strModelName.c_str());
    root->showMessageBox(text, "Error");
}

void EffectLayerModel::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectLayer::exportData(stream, version);
    EffectDataWriter writer(stream);
    writer.writeBool(m_bTransparent);
    writer.writeText(m_strModelName);
    if (version >= kVersionWithFollowQuality)
        writer.writeBool(m_bFollowQuality);
    if (version >= kVersionWithBrightness)
        writer.writeFloat(m_fBrightnessEnhance);
}

bool EffectLayerModel::collectResources(StringVector& names) const
{
    if (m_pMesh != nullptr && m_pMesh->prepare())
    {
        std::set<String> textures;
        m_pMesh->collectTextureNames(textures);
        names.insert(names.end(), textures.begin(), textures.end());
        names.push_back(m_strModelName);
    }
    return EffectLayer::collectResources(names);
}

void EffectLayerModel::copyAttributesTo(EffectParticle* target) const
{
    EffectLayer::copyAttributesTo(target);
    auto* model = static_cast<EffectLayerModel*>(target);
    model->m_strModelName = m_strModelName;
    model->m_bTransparent = m_bTransparent;
    model->m_bFollowQuality = m_bFollowQuality;
    model->m_fBrightnessEnhance = m_fBrightnessEnhance;
    model->acquireMesh();
}
}
