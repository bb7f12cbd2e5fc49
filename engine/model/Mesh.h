#pragma once

#include "engine/debug/ObjectStat.h"
#include "engine/math/Box.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/MtlParams.h"
#include "engine/resource/Resource.h"
#include "engine/util/StringUtil.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class DataStream;
class SubMesh;
struct MeshWeldWork;
struct SubMeshGeometryCopy;

// The engine's static mesh resource: sub-meshes read from a binary ".mesh" / ".skin" file (the
// layout is written down in MeshStream.cpp), the ".matl" material list beside it, the texture
// names of its sub-meshes and their companion textures. Prepared on the stream thread or the
// main thread under its own prepare lock; loaded (GPU buffers, default textures) on the main
// thread. Meshes built in code (CSG faces) have no file and are loaded by their first face.
class Mesh : public Resource, public ObjectStat
{
public:
    static constexpr std::int32_t StatKind = 5;
    // Sub-mesh and texture names must be shorter than this.
    static constexpr std::uint32_t MaxNameLength = 260;

    // The ".matl" parameter table, as materials take it.
    using MtlParam = ZEPH::MtlParam;
    using MtlParams = ZEPH::MtlParams;
    using TextureDirectories = std::map<String, String>;
    using SubMeshList = std::vector<SubMesh*>;
    using UVList = std::vector<Vector2>;

    // What a CSG face tells about the part side it lies on.
    struct CSGSideInfo
    {
        std::uint32_t side = 0;
        float color[3] = {0.0f, 0.0f, 0.0f};
        std::uint8_t flag = 0;
    };

    explicit Mesh(const String& name, std::int32_t kind = Automatic);
    ~Mesh() override;

    bool isRenderResource() const override { return true; }
    std::uint64_t getMemorySize() const override;

    // What the render levels read: 0 ordinary meshes, 1 the gizmo meshes, 2 the first-person hand.
    std::int32_t getRenderLevel() const { return m_nRenderLevel; }
    void setRenderLevel(std::int32_t level) { m_nRenderLevel = level; }
    // What the render levels' sorting reads: the value copied onto the mesh's objects before a
    // sort, and the built-in order's tie-break among equal opacity.
    float sortValue = 0.0f;
    float sortTieValue = 0.0f;
    // A mesh that code fills (no file behind it).
    bool isMadeByCode() const { return m_bMadeByCode; }
    void setMadeByCode(bool madeByCode) { m_bMadeByCode = madeByCode; }

    // Parses a mesh stream as the prepare does after opening the file, taking the stream over;
    // the mesh is then prepared. Also what the parser's fuzz target drives.
    bool prepareFromStream(std::unique_ptr<DataStream> stream, bool skinned);
    bool parseMeshStream(bool skinned);
    // Reads the ".matl" beside the mesh; false when there is none or it is refused.
    bool parseMtl();
    // The same over the text of a material list.
    bool parseMtlText(const char* text, std::size_t size, const String& fileName);
    static String materialListName(const String& meshName);

    // Joins every sub-mesh, in order, to the batch type; the first refusal stops (the sub-meshes
    // before it stay joined). Only a prepared or loaded mesh joins.
    bool joinStaticBatch(std::int32_t batchType, std::int32_t subIndex, std::uint64_t bakeKey,
                         std::int32_t lightmapId);
    // A part's mesh joins with its owner's baked light maps.
    bool applyBakedLightmaps(std::int32_t batchType, std::uint64_t ownerId)
    {
        return joinStaticBatch(batchType, 0, ownerId, 0);
    }

    // Queries.
    SubMesh* getSubMesh(std::int32_t index) const { return m_subMeshes[std::size_t(index)]; }
    std::size_t getSubMeshCount() const { return m_subMeshes.size(); }
    const SubMeshList& getSubMeshes() const { return m_subMeshes; }
    std::uint32_t getTriangleCount() const;
    std::uint32_t getVertexCount() const;
    const Box& getBox() const { return m_box; }
    std::uint32_t getVersion() const { return m_version; }
    String getSubMeshTextureName(std::int32_t subMesh, std::int32_t kind) const;
    String getNormalTextureName() const;
    String getSpecularTextureName() const;
    String getEmissiveTextureName() const;
    template <typename Set>
    void collectTextureNames(Set& names) const
    {
        for (const auto* list : {&m_diffuseNames, &m_normalNames, &m_extraNames, &m_specularNames})
            names.insert(list->begin(), list->end());
    }
    const StringVector& getDiffuseNames() const { return m_diffuseNames; }
    const StringVector& getNormalNames() const { return m_normalNames; }
    const StringVector& getExtraNames() const { return m_extraNames; }
    const StringVector& getSpecularNames() const { return m_specularNames; }
    const StringVector& getEmissiveNames() const { return m_emissiveNames; }
    const String& getMtlName() const { return m_mtlName; }
    const MtlParams& getMtlParams() const { return m_mtlParams; }

    // Settings, before the prepare.
    void setTextureDirectories(const TextureDirectories& directories);
    void setAmbientOcclusion(bool useAO, const String& textureName, std::vector<std::pair<float, float>> uvs);
    void setEditableLayout(bool editable) { m_bEditableLayout = editable; }
    void setSecondDefaultTexture(bool second) { m_bSecondDefaultTexture = second; }
    void setHalfFloat(bool halfFloat) { m_bHalfFloat = halfFloat; }
    void setDropNormals(bool drop) { m_bDropNormals = drop; }
    void setMergeVertices(bool merge) { m_bMergeVertices = merge; }
    bool isEditableLayout() const { return m_bEditableLayout; }
    bool isSecondDefaultTexture() const { return m_bSecondDefaultTexture; }
    bool isHalfFloat() const { return m_bHalfFloat; }

    // Every sub-mesh's geometry copy; filled on the first call.
    const std::vector<const SubMeshGeometryCopy*>& getGeometryCopies();

    // Layout edits of every sub-mesh; only for meshes created with an editable layout. data holds
    // one element a vertex, read from its start by every sub-mesh.
    virtual void insertVertexElement(RenderInput::VertexElement element, const void* data);
    virtual void removeVertexElement(std::uint16_t semantic);

    // CSG faces, built in code on the main thread: whole triangles, three positions each, at
    // most 65536 positions. Null, logged, for anything else.
    SubMesh* createCSGSubMesh(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                              const UVList& uvs, const String& textureName, const UVList& uv2);
    // The face's index in its side's list; -1 when it can't be made.
    std::int64_t addCSGSubMesh(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                               const UVList& uvs, const String& textureName, const CSGSideInfo& side,
                               const UVList& uv2);
    const SubMeshList* findSideSubMeshes(std::uint32_t side) const;

    // The single-to-half rule of the loader, and the weld, for tests and benchmarks of their own.
    virtual bool fillSubMeshData(SubMesh* subMesh, std::uint32_t fileStride, std::uint32_t gpuStride,
                                 std::uint32_t fileIndexSize, std::uint32_t gpuIndexSize, std::uint32_t vertexCount,
                                 const void* vertices, std::uint32_t triangleCount, const void* indices,
                                 bool halfFloat, bool dropNormals, bool skinned);
    virtual bool weldVertices(MeshWeldWork& work, std::uint32_t vertexTarget, std::uint32_t triangleTarget,
                              SubMesh* source, std::uint32_t fileStride, std::uint32_t gpuStride,
                              std::uint32_t fileIndexSize, std::uint32_t gpuIndexSize, std::uint32_t vertexCount,
                              const void* vertices, std::uint32_t triangleCount, const void* indices,
                              bool halfFloat, bool dropNormals, bool skinned);
    virtual bool buildMergedSubMesh(SubMesh* source, SubMesh* twin, MeshWeldWork& work, bool halfFloat,
                                    bool dropNormals, bool skinned);

protected:
    bool prepareImpl() override;
    bool prepareImplInteral(bool skinned);
    void unprepareImpl() override;
    bool loadImpl() override;
    void unloadImpl() override;
    std::uint64_t calculateSize() const override;

private:
    // The split and the merges rebuild the sub-mesh and texture-name lists.
    friend class SkinnedMesh;

    enum class ParseOutcome
    {
        Parsed,
        Refused,
        Failed,
    };
    class StreamReader;

    ParseOutcome parseStream(bool skinned);
    ParseOutcome parseVersion1(StreamReader& reader, bool skinned);
    ParseOutcome parseSubMeshRecord(StreamReader& reader, bool skinned, bool halfFloat, bool dropNormals);
    bool readName(StreamReader& reader, String& name, const char* lengthLabel);
    void handleParseFailure();
    String resolveTextureName(const String& name) const;
    String prefixedName(const String& name) const;
    void addCompanionTextures(SubMesh& subMesh, const String& diffuse);
    void makeDrawable(SubMesh& subMesh);
    void applyAmbientOcclusionUVs();

    std::uint32_t m_version = 0;
    bool m_bEditableLayout = false;
    std::unique_ptr<DataStream> m_pMeshStream;
    Box m_box;
    SubMeshList m_subMeshes;
    std::vector<const SubMeshGeometryCopy*> m_geometryCopies;
    bool m_bSecondDefaultTexture = false;
    StringVector m_diffuseNames;
    StringVector m_normalNames;
    StringVector m_extraNames;
    StringVector m_specularNames;
    StringVector m_emissiveNames;
    TextureDirectories m_textureDirs;
    std::unordered_map<std::uint32_t, SubMeshList> m_sideSubMeshes;
    bool m_bUseAO = false;
    String m_aoTextureName;
    std::vector<std::pair<float, float>> m_aoUVs;
    String m_mtlName;
    MtlParams m_mtlParams;
    bool m_bHalfFloat = false;
    bool m_bDropNormals = false;
    bool m_bMergeVertices = false;
    std::int32_t m_nRenderLevel = 0;
    bool m_bMadeByCode = false;
    std::mutex m_prepareLock;
    // Process-wide: only the first parse failure sends the file along with its report.
    static std::atomic<bool> s_bParseErrorReported;
};
}
