#pragma once

#include "engine/effect/EffectParticle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Lanes.h"
#include "engine/math/Vector4.h"
#include "engine/memory/Ref.h"
#include "engine/rendercore/Material.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
class Box;
class EffectLayer;
class FileResourceManager;
class Mesh;
class ModelEntity;
class Root;
class SceneNode;
class SkinedEntity;

// The file versions from which the model and skin layers store their quality switch and their
// brightness enhance.
constexpr std::uint32_t kEntityVersionWithFollowQuality = 0x10004;
constexpr std::uint32_t kEntityVersionWithBrightness = 0x10008;

// A layer that follows the engine's quality builds for high quality while its level is not 0.
bool effectEntityHighQuality(bool followQuality);
// The layer's material is a sky material.
bool effectEntitySky(const EffectLayer& layer);

// What the model and skin layers give the entities they build, in the order an entity takes it.
struct EffectEntityBuild
{
    bool transparent = false;
    bool highQuality = false;
    bool sky = false;
    SceneNode* node = nullptr;
    Vector4 brightness{1.0f, 1.0f, 1.0f, 1.0f};
    float ambientOffset = 0.0f;
    const char* label = "";
};

// The material (kept as made when null), render type 3 or 0, quality level and sky flag.
void applyEffectEntityLooks(ModelEntity& entity, const Ref<Material>& material, const EffectEntityBuild& build);
// The node, the renderables (for the layer's effect: its window flag), bloom from the layer's
// material, brightness, ambient offset and the textures under the build's label.
void finishEffectEntity(ModelEntity& entity, const EffectLayer& layer, const EffectEntityBuild& build);
// The same with the skin's renderables, which bind the bone rows and the blend inputs.
void finishEffectEntity(SkinedEntity& entity, const EffectLayer& layer, const EffectEntityBuild& build);

// A static entity of the mesh with the shared static material of kind 2 (sky) or 6, finished: the
// model layer's entity, whose key asks for the alpha test, and the skin layer's attachment.
ModelEntity* buildEffectModelEntity(Mesh* mesh, bool alphaTest, const EffectLayer& layer,
                                    const EffectEntityBuild& build);

// When the name is set and its file cannot be opened: a message box of the format with the name,
// captioned "Error"; true when shown.
bool reportMissingEffectFile(const Root& root, const FileResourceManager& files, const String& name,
                             const char* format);

// (0.6, 0.6, 0.6, 1) unless high, then the scene's colour given.
Vector4 effectEntityBrightness(bool high, const float* sceneColour);
// What a layer's node was last placed from: a record that stands still leaves the node alone,
// with no turn to rebuild and no node to bring up to date.
class EffectRecordPlacement
{
public:
    // True, remembering the record, when it differs from the last one (or there was none).
    // Inline: every holding layer asks it every frame.
    bool changed(const EffectParticle& record)
    {
        if (m_bPlaced && same(record))
            return false;
        // The key frame has just written the record field by field; without the fence the
        // compiler reads pairs of them at once before the comparison, across two of those writes,
        // and every frame waits for the writes to land in the cache first.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        m_position = record.m_vPosition;
        m_orientation = record.m_qOrientation;
        m_axis = record.m_vSavedDirection;
        m_fSelfRotation = record.m_fSelfRotation;
        m_fScale = record.m_fScale;
        m_bPlaced = true;
        return true;
    }
    // The node is new: the next record places it.
    void reset() { m_bPlaced = false; }

private:
#if defined(__SSE2__)
    // The twelve values compared as floats four at a time, with one branch: compared one by
    // one, each took a load and two branches. Each load of the record spans exactly what the
    // key frame's restore stored there, so that it is forwarded from the store.
    bool same(const EffectParticle& record) const
    {
        const __m128 position = _mm_cmpeq_ps(vector3Lanes(m_position), vector3Lanes(record.m_vPosition));
        const __m128 axis = _mm_cmpeq_ps(vector3Lanes(m_axis), vector3Lanes(record.m_vSavedDirection));
        const __m128 orientation =
            _mm_cmpeq_ps(_mm_loadu_ps(&m_orientation.w), _mm_loadu_ps(&record.m_qOrientation.w));
        const __m128 spinAndScale = _mm_cmpeq_ps(_mm_unpacklo_ps(_mm_set_ss(m_fSelfRotation), _mm_set_ss(m_fScale)),
                                                 _mm_unpacklo_ps(_mm_load_ss(&record.m_fSelfRotation),
                                                                 _mm_load_ss(&record.m_fScale)));
        // The lanes past the values hold 0 on both sides, and so compare equal.
        return (_mm_movemask_ps(_mm_and_ps(_mm_and_ps(position, axis), _mm_and_ps(orientation, spinAndScale)))) == 0xF;
    }
#else
    bool same(const EffectParticle& record) const
    {
        return m_position == record.m_vPosition && m_orientation == record.m_qOrientation &&
               m_axis == record.m_vSavedDirection && m_fSelfRotation == record.m_fSelfRotation &&
               m_fScale == record.m_fScale;
    }
#endif

    Vector3 m_position;
    Quaternion m_orientation;
    Vector3 m_axis;
    float m_fSelfRotation = 0.0f;
    float m_fScale = 1.0f;
    bool m_bPlaced = false;
};

// The record's uniform scale, position and orientation, brought up to date.
void placeNodeAtRecord(SceneNode& node, const EffectParticle& record);
// The mesh's box on the node, placed at the record first when it moved: in world space, unlike
// the other kinds' local boxes.
void mergePlacedMeshBox(Box& box, const Mesh& mesh, SceneNode& node, EffectRecordPlacement& placement,
                        const EffectParticle& record);
// Through the parent when there is one; the pointer is cleared.
void destroyEffectNode(SceneNode* parent, SceneNode*& node);
}
