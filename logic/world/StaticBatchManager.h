#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix3.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace ZEPH
{
class ModelEntity;
struct Transform;
}

namespace QUADRON
{
// What a batch takes of a part or a part operation: its last surface (not copied: the batch is
// built while the part lives), its placement and its material.
struct StaticBatchPartRecord
{
    const std::vector<ZEPH::Vector3>* positions = nullptr;
    const std::vector<ZEPH::Vector3>* normals = nullptr;
    const std::vector<std::int32_t>* indices = nullptr;
    const std::vector<ZEPH::Vector2>* uv3s = nullptr;
    const ZEPH::Transform* world = nullptr;
    // A << 24 | R << 16 | G << 8 | B.
    std::uint32_t colour = 0;
    std::int32_t textureIndex = -1;
    std::int32_t shapeKind = 0;
    ZEPH::Vector3 textureScale{1.0f, 1.0f, 1.0f};
    ZEPH::Vector3 materialOffset{1.0f, 1.0f, 1.0f};
};

// Where a mesh part's mesh is drawn: its world rotation and the world position of its mesh
// centre.
struct StaticBatchMeshPlacement
{
    ZEPH::Matrix3 rotation;
    ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
};

struct StaticBatchMeshRecord
{
    std::uint8_t flags = 0;
    bool bloom = false;
    ZEPH::Color materialColour{1.0f, 1.0f, 1.0f, 1.0f};
    float discardAlpha = 0.0f;
    ZEPH::Color entityColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool useTextureAlpha = false;
};

// The automatic static batching's view that collection reads: the batch name of a part and the
// parts being edited, whose batches wait.
class AutoStaticBatch
{
public:
    // Empty when the part has none.
    ZEPH::String getBatchName(std::int64_t instanceId) const;
    void setBatchName(std::int64_t instanceId, const ZEPH::String& name);
    void addEditorPart(std::int64_t instanceId) { m_editing.insert(instanceId); }
    void removeEditorPart(std::int64_t instanceId) { m_editing.erase(instanceId); }
    bool isEditing(std::int64_t instanceId) const { return m_editing.count(instanceId) != 0; }

private:
    std::map<std::int64_t, ZEPH::String> m_batchNames;
    std::set<std::int64_t> m_editing;
};

// The per-map static batches of parts and mesh parts that the editor's save collects, with the
// automatic batching. The batch building and files live with the batch renderer; this keeps what
// was handed over until a map's batches are cleared.
class StaticBatchManager
{
public:
    struct MeshPartEntry
    {
        ZEPH::ModelEntity* entity = nullptr;
        StaticBatchMeshPlacement placement;
        StaticBatchMeshRecord record;
    };
    struct MapBatches
    {
        std::map<ZEPH::String, std::vector<StaticBatchPartRecord>> parts;
        std::vector<MeshPartEntry> meshParts;
        bool meshBatchesFinished = false;
    };

    virtual ~StaticBatchManager() = default;

    virtual void clearBatches(const ZEPH::String& mapName) { m_maps.erase(mapName); }
    virtual void addPart(const ZEPH::String& mapName, const ZEPH::String& batchName,
                         const StaticBatchPartRecord& record);
    // Whether the mesh part was taken.
    virtual bool addMeshPart(const ZEPH::String& mapName, ZEPH::ModelEntity* entity,
                             const StaticBatchMeshPlacement& placement, const StaticBatchMeshRecord& record);
    virtual void finishMeshBatches(const ZEPH::String& mapName) { m_maps[mapName].meshBatchesFinished = true; }

    const MapBatches* getBatches(const ZEPH::String& mapName) const;
    AutoStaticBatch& getAutoBatch() { return m_autoBatch; }
    const AutoStaticBatch& getAutoBatch() const { return m_autoBatch; }

private:
    std::map<ZEPH::String, MapBatches> m_maps;
    AutoStaticBatch m_autoBatch;
};
}
