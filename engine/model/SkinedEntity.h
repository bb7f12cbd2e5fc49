#pragma once

#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/memory/StlAllocator.h"
#include "engine/model/ModelEntity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZEPH
{
class AnimBlender;
class CalcThread;
class GPUBuffer;
class Renderer;
class Skeleton;
class SkinedEvent;
class SubMesh;

// A model entity drawn posed by a skeleton. With GPU skinning it keeps three vec4 rows a bone
// (the first three columns of the posed matrix, so each coordinate is a row dotted with
// (x, y, z, 1)), and for meshes of version 3 and later one compact copy per sub-mesh of the
// rows its palette names; the skinning programs read either as "boneMatRows". With CPU
// skinning it blends the vertices itself into arrays and dynamic vertex buffers of its own:
//   standard layout, 32 bytes: position 3 x f32, normal 3 x f32, texture coordinate 2 x f32
//   colour layout (render type 6), 24 bytes: position 3 x f32, colour 4 x u8, texture coordinate 2 x f32
// That blend runs on the main thread, or on the calc thread through a SkinedEvent whose result
// is uploaded at the next frame's answer. Main thread only, apart from that event's pass.
class SkinedEntity : public ModelEntity
{
public:
    using RowArray = std::vector<Vector4, SA<Vector4>>;
    using ByteArray = std::vector<std::uint8_t, SA<std::uint8_t>>;
    static constexpr std::uint32_t StandardStride = 32;
    static constexpr std::uint32_t ColourStride = 24;
    static constexpr std::uint32_t DynamicUsage = 6;
    static constexpr std::uint32_t StaticUsage = 4;

    // The vertex declarations of the two CPU layouts.
    static const RenderInput::VertexElements& standardDeclaration();
    static const RenderInput::VertexElements& colourDeclaration();

    // The fixed lighting of user-interface actors that the skin material binds as "litParam".
    static const Matrix4 LightingMatrix;

    using ModelEntity::ModelEntity;
    // Provided, so that "new SkinedEntity()" only runs it: value-initialising the implicit one
    // zero-filled all 2 KB of the entity first, though every member has its own initialiser.
    SkinedEntity() : ModelEntity(nullptr) {}
    ~SkinedEntity() override;

    // GPU skinning: identity rows for the skeleton's bones and dummies. Ignores null.
    void setSkeleton(Skeleton* skeleton);
    Skeleton* getSkeleton() const { return m_pSkeleton; }
    void setAnimBlender(AnimBlender* blender) { m_pAnimBlender = blender; }
    AnimBlender* getAnimBlender() const { return m_pAnimBlender; }
    // Before the skeleton and the renderables: both read it.
    void setCpuSkinning(bool on) { m_bCpuSkinning = on; }
    bool getCpuSkinning() const { return m_bCpuSkinning; }
    // The model entity's meshes, then a zeroed palette array for every sub-mesh of a version-3
    // main mesh that has a palette.
    virtual void setSkinMeshes(Mesh* main, Mesh* lod1, Mesh* lod2);
    // GPU skinning of a version-3 mesh whose every palette entry names a bone block.
    bool isSkeletonCompatible() const;

    // Resizes the rows to count identity blocks; the rows move, so materials bound to them are
    // set up again afterwards.
    void setBoneCount(std::int32_t count);
    std::int32_t getBoneCount() const { return static_cast<std::int32_t>(m_boneRows.size() / 3); }
    Vector4* getBoneRows() { return m_boneRows.empty() ? nullptr : m_boneRows.data(); }
    // The rows sub-mesh i binds: its palette array (version 3 and later) or the bone rows; null
    // when it has none. The count is in rows.
    const Vector4* getSubMeshBoneRows(std::size_t subMesh) const;
    std::int32_t getSubMeshBoneRowCount(std::size_t subMesh) const;

    // Bone rows from the blender's pose (dummies composed from their parent's pose), then the
    // palettes copied from them.
    void refreshBoneRows();
    void updateSubMeshPalettes();
    void setPaletteBoneMatrix(std::size_t subMesh, std::size_t entry, const Matrix4& matrix);

    // The mesh's box grown by the playing animation's box key frame.
    Box getAnimatedBoundingBox() const;

    // CPU arrays and skin buffers of every main sub-mesh, in the standard or the colour layout.
    void createCpuSkinBuffers();
    void createCpuColorBuffers();
    // Blends sub-mesh i into its CPU array (no upload); false when it is not skinned or its
    // array is missing.
    bool skinSubMeshOnCpu(std::size_t subMesh);
    void skinAllOnCpu();
    void uploadSkinBuffers();
    const ByteArray* getCpuVertices(std::size_t subMesh) const;
    GPUBuffer* getSkinBuffer(std::size_t subMesh) const;
    std::uint32_t getCpuStride() const { return m_nRenderType == 6 ? ColourStride : StandardStride; }

    // Per frame: skinning on the main thread, or handed to the calc thread.
    virtual void updateSkinFrame(const Matrix4* viewProj);
    virtual void updateSkinFrameAsync(bool useGuiCamera);
    virtual void stopAsyncSkinning();
    // The calc thread the asynchronous path hands its event to; the root's when none is set.
    void setCalcThread(CalcThread* calc) { m_pCalcThread = calc; }
    SkinedEvent* getSkinningEvent() const { return m_pSkinningEvent; }

    // Builds the renderables now and again whenever the main mesh reloads; the model entity's
    // four-argument form stays for owners of plain models.
    using ModelEntity::createRenderable;
    virtual void createRenderable(bool isUiActor, bool fullLighting);
    virtual void buildSkinRenderables(bool isUiActor, bool fullLighting);
    virtual void buildSkinMeshRenderables(bool isUiActor, bool fullLighting, Mesh* mesh, RenderableList& list,
                                          InputList& inputs);
    // With the root's "useNewMaterial" on: skin materials configured from the template's material
    // file, each binding its own parameters; nothing without that file.
    virtual void buildNewSkinMeshRenderables(bool isUiActor, bool fullLighting, Mesh* mesh, RenderableList& list,
                                             InputList& inputs);
    // The main renderables, their edge pass and the ghosts, into one queue.
    virtual void addSkinToRenderQueue(RenderQueue* queue);
    // Pass 0 the edge colour, 1 the skin, 2 the edge depth, into "EdgeWithDepth".
    void addEdgeDepthToQueue(std::int32_t pass) override;
    // The model entity's actor set-ups with the bone rows of each sub-mesh.
    void setupActorMaterial() override;
    void setupActorMaterialEx(Texture* texture) override;

    // Effect passes: GPU forms bind the bone rows and are not built for a sub-mesh without
    // them; CPU forms draw the skin buffers.
    using ModelEntity::createXrayMaterial;
    Ref<Material> createXrayMaterial(std::size_t subMesh);
    void setXray(bool on, const Vector4& colour) override;
    void setEdge(bool on, const Vector4& colour) override;
    void setEdgeWithDepth(bool on, const Vector4& colour, float width) override;
    void setGhost(bool on, const Vector4& colour, std::int32_t interval, std::int32_t count) override;
    std::uint32_t getFrameCounter() const { return m_nFrameCounter; }

    // The event's destructor and its detach.
    void forgetSkinningEvent(SkinedEvent* event);

private:
    bool hasCurrentState() const;
    // A parameter of a skin material; "boneMatRows" is left out where the sub-mesh has no rows.
    bool bindSkinParam(Material& material, const std::string& name, std::size_t subMesh);
    void bindSkinVariant(Material& material, bool fullLighting, std::size_t subMesh);
    void bindActorBoneRows();
    // The steps both build paths share: scene parameters and CPU buffers first, then per sub-mesh
    // its textures, its render input and the renderable appended.
    ShaderProgram* beginSkinMeshBuild(bool isUiActor, bool fullLighting);
    void applySkinTextures(Material& material, const Mesh& mesh, SubMesh& subMesh);
    RenderInput* createSkinRenderInput(Renderer& renderer, ShaderProgram* program, const Mesh& mesh,
                                       std::size_t subMeshIndex);
    void appendSkinRenderable(Material& material, RenderInput* input, RenderableList& list, InputList& inputs);
    Renderable* makeBufferPassRenderable(const Ref<Material>& material, ShaderProgram* program, std::size_t subMesh,
                                         GPUBuffer* buffer);
    void bindPassBoneRows(Material& material, std::size_t subMesh);
    // A pass material with its view transform bound: a clone of a template named for the mesh,
    // or a template's states, samplers and program with the sub-mesh's bone rows.
    Ref<Material> clonePassMaterial(Material* source, const char* prefix);
    Ref<Material> setUpSkinPassMaterial(const char* name, Material* source, std::size_t subMesh);
    // A vertex buffer with a copy of the bytes, null without a renderer or bytes.
    static GPUBuffer* makeSkinBuffer(std::uint32_t usage, const ByteArray& bytes);
    void releaseSkinGhosts();
    // Fades every ghost and lets the one whose turn it is take the current pose.
    void updateSkinGhosts();

    // What a ghost holds beside the model entity's copy: per sub-mesh a vertex buffer (CPU
    // skinning) or a palette array (GPU skinning).
    struct SkinGhost
    {
        std::vector<GPUBuffer*> buffers;
        std::vector<RowArray> palettes;
    };
    void createCpuBuffers(bool colourLayout);
    void releaseCpuBuffers();
    CalcThread* calcThread() const;

    Skeleton* m_pSkeleton = nullptr;
    AnimBlender* m_pAnimBlender = nullptr;
    RowArray m_boneRows;
    std::vector<RowArray> m_subMeshPalettes;
    bool m_bCpuSkinning = false;
    std::vector<ByteArray> m_cpuVertices;
    std::vector<GPUBuffer*> m_skinBuffers;
    std::vector<SkinGhost> m_skinGhosts;
    SkinedEvent* m_pSkinningEvent = nullptr;
    CalcThread* m_pCalcThread = nullptr;
};
}
