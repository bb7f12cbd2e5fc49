#pragma once

#include "engine/effect/EffectFieldLayer.h"
#include "engine/effect/EffectLayerEntities.h"
#include "engine/math/Vector4.h"

namespace ZEPH
{
class Mesh;
class ModelEntity;
class SceneNode;

// A static mesh inside an effect: a model entity on a node of its own below the effect's node,
// which the layer's record places and scales and whose colour tints it. The entity queues its
// own renderables; when the layer follows the engine's quality it is rebuilt as the level moves
// between 0 and another value.
class EffectLayerModel : public EffectFieldLayer<EffectLayerModel>
{
public:
    static constexpr std::int32_t kType = 11;

    // Stored fields in file order: properties, file block and copy.
    static const EffectField<EffectLayerModel> kFields[4];

    EffectLayerModel();
    ~EffectLayerModel() override;

    // The layer operations the skin, child and particle kinds override too, each with its own body.
    bool isMaterialReady() override;
    bool prepare() override;
    void unprepare() override;
    void _updateRenderQueue() override;
    std::int32_t update(std::int32_t delta) override;
    void mergeBoundingBox(Box& box) override;
    void importData(DataStream& stream, std::uint32_t version) override;
    void reserveLayerEntity() override;
    bool collectResources(StringVector& names) const override;
    void copyAttributesTo(EffectParticle* target) const override;

    ModelEntity* getEntity() const { return m_pEntity; }
    SceneNode* getNode() const { return m_pNode; }
    Mesh* getMesh() const { return m_pMesh; }
    const Vector4& getBrightness() const { return m_brightness; }

    bool m_bTransparent = false;
    String m_strModelName;
    bool m_bFollowQuality = false;
    float m_fBrightnessEnhance = 0.0f;

private:
    // The mesh of the name, held and loaded.
    void acquireMesh();
    ModelEntity* buildEntity(bool high, const char* label) const;
    // Only in the editing mode: a message box for a mesh file that cannot be opened.
    void checkMeshFile() const;

    SceneNode* m_pNode = nullptr;
    EffectRecordPlacement m_placement;
    ModelEntity* m_pEntity = nullptr;
    Mesh* m_pMesh = nullptr;
    Vector4 m_brightness{1.0f, 1.0f, 1.0f, 1.0f};
};
}
