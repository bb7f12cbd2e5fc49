#pragma once

#include "engine/actor/ActorThreadEvent.h"
#include "engine/math/Vector4.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ZEPH
{
class Mesh;
class SceneNode;
class SkinnedMesh;
class TextureSet;

// An actor's request to merge all its body meshes into one skinned mesh over one texture atlas.
// The worker packs the diffuse textures and builds the merged mesh; the answer hands the result
// to the actor when the request is still its pending one. The actor voids an older request by
// unbinding it, so a void request's worker step still runs but reaches no actor.
class MergeActorAllBodyEvent : public ActorThreadEventKind<false, false, true>
{
public:
    static constexpr std::int32_t CellSize = 128;
    // Worker steps that find a texture file missing before the request gives up.
    static constexpr std::int32_t MaxMissingTries = 256;
    static constexpr std::int32_t FaceSize = 256;
    static constexpr std::int32_t MaxAtlasSide = 4096;

    struct TextureEntry
    {
        String name;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool face = false;
    };

    explicit MergeActorAllBodyEvent(ActorObject* actor);
    // A request dropped before its answer gives back the references it holds.
    ~MergeActorAllBodyEvent() override;

    bool ProcessEvent() override;
    bool RespondEvent() override;

    // The atlas of that many textures in cells, with three more cells for a face; none when a
    // side would pass MaxAtlasSide.
    static std::optional<std::pair<std::int32_t, std::int32_t>> AtlasSize(std::size_t textures, bool face);

    void CollectTextures();
    // False with missing set when a texture file could not be opened.
    bool BuildAtlas(bool& missing);
    void ComputeUVRects(const Mesh& mesh, std::vector<Vector4>& rects) const;

    std::vector<SkinnedMesh*> m_skinnedMeshes;
    std::vector<Mesh*> m_staticMeshes;
    // The entity node of each skin, then the own node of each static mesh.
    std::vector<SceneNode*> m_sceneNodes;
    std::vector<TextureEntry> m_textures;
    SkinnedMesh* m_pMergedMesh = nullptr;
    std::unique_ptr<TextureSet> m_pTextureSet;
    // 100 + its position for a face skin, its node position for a face static mesh; -1 for none.
    std::int32_t m_nFaceIndex = -1;
    std::int32_t m_nFaceAtlasWidth = 0;
    std::int32_t m_nFaceAtlasHeight = 0;
    std::int32_t m_nFaceX = 0;
    std::int32_t m_nFaceY = 0;
    bool m_bSuccess = true;

private:
    // Bound to an actor whose pending request it still is.
    bool isStillWanted();
    TextureEntry* findEntry(const String& name);
    const TextureEntry* findEntry(const String& name) const;
    void addEntries(const Mesh& mesh, bool face);
    // The face index names this mesh: a skin by its position, a static mesh by its position in
    // the static list.
    bool isFaceSkin(std::size_t position) const { return m_nFaceIndex >= 100 && position == std::size_t(m_nFaceIndex - 100); }
    bool isFaceStatic(std::size_t position) const { return m_nFaceIndex >= 0 && m_nFaceIndex < 100 && position == std::size_t(m_nFaceIndex); }
    void forgetPending();
    void releaseSourceMeshes();
    void deleteMergedMesh();

    std::int32_t m_nMissingTries = 0;
};
}
