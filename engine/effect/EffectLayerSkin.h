#pragma once

#include "engine/effect/EffectFieldLayer.h"
#include "engine/effect/EffectLayerEntities.h"
#include "engine/math/Vector4.h"

namespace ZEPH
{
class AnimBlender;
class AnimState;
class Animation;
class Bone;
class Mesh;
class ModelEntity;
class SceneNode;
class Skeleton;
class SkinedEntity;

// An animated skinned mesh inside an effect: a skeleton, a skinned mesh and one animation played
// on the layer's clock from the begin of its current key frame, placed at the layer's record,
// and optionally a static model that follows one bone. Both entities queue their own
// renderables.
class EffectLayerSkin : public EffectFieldLayer<EffectLayerSkin>
{
public:
    static constexpr std::int32_t kType = 16;

    // Stored fields in file order: properties, file block and copy.
    static const EffectField<EffectLayerSkin> kFields[8];

    EffectLayerSkin();
    ~EffectLayerSkin() override;

    // The table's names with the skeleton before the skin, unlike the file.
    void getPropertyList(StringVector& names) const override;
    bool isMaterialReady() override;
    bool prepare() override;
    void unprepare() override;
    void _updateRenderQueue() override;
    std::int32_t update(std::int32_t delta) override;
    void mergeBoundingBox(Box& box) override;
    void importData(DataStream& stream, std::uint32_t version) override;
    void restart() override;
    void restartCycle() override;
    void reserveLayerEntity() override;
    bool collectResources(StringVector& names) const override;
    void copyAttributesTo(EffectParticle* target) const override;

    SceneNode* getNode() const { return m_pNode; }
    SkinedEntity* getEntity() const { return m_pEntity; }
    AnimBlender* getAnimBlender() const { return m_pAnimBlender; }
    AnimState* getAnimState() const { return m_pAnimState; }
    std::int32_t getAnimTime() const { return m_nAnimTime; }
    SceneNode* getAttachNode() const { return m_pAttachNode; }
    ModelEntity* getAttachEntity() const { return m_pAttachEntity; }
    Mesh* getAttachMesh() const { return m_pAttachMesh; }

protected:
    void prefetchKindUpdateData() const override
    {
        __builtin_prefetch(&m_placement);
        __builtin_prefetch(m_pAnimState);
        __builtin_prefetch(m_pAnimBlender);
    }

private:
    // What every frame reads, side by side and first, right after the base's own: layers lie
    // over a kilobyte apart, so each line of them a frame reads is a miss.
    EffectRecordPlacement m_placement;
    std::int32_t m_nAnimTime = 0;
    SceneNode* m_pNode = nullptr;
    AnimState* m_pAnimState = nullptr;
    AnimBlender* m_pAnimBlender = nullptr;
    ModelEntity* m_pAttachEntity = nullptr;
    SkinedEntity* m_pEntity = nullptr;

public:
    bool m_bTransparent = false;
    String m_strSkeleton;
    String m_strSkin;
    String m_strAnimation;
    String m_strAttachModel;
    String m_strAttachBone;
    bool m_bFollowQuality = false;
    float m_fBrightnessEnhance = 0.0f;

private:
    void acquireResources();
    SkinedEntity* buildEntity(bool high, const char* label) const;
    ModelEntity* buildAttachEntity(bool high, const char* label) const;
    // The bone the attach node follows: a flagged bone's parent, or the bone itself.
    const Bone* attachPivot() const;
    void buildAttachment(bool high);
    // While the root checks resources: a box for the first named file that cannot be opened.
    void checkFiles() const;

    Skeleton* m_pSkeleton = nullptr;
    Mesh* m_pMesh = nullptr;
    Animation* m_pAnimation = nullptr;
    SceneNode* m_pAttachNode = nullptr;
    // A flagged bone's own offset below the attach node; null otherwise.
    SceneNode* m_pAttachModelNode = nullptr;
    const Bone* m_pAttachBone = nullptr;
    Mesh* m_pAttachMesh = nullptr;
    Vector4 m_brightness{1.0f, 1.0f, 1.0f, 1.0f};
};
}
