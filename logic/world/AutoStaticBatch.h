#pragma once

#include "engine/math/Box.h"
#include "engine/math/OrientedBox.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/scene/Octree.h"
#include "logic/world/StaticBatchData.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace QUADRON
{
class CSGShape;
class Instance;
}

template <>
struct ZEPH::OctreeTypeName<QUADRON::CSGShape>
{
    static constexpr const char* value = "class QUADRON::CSGShape";
};

namespace QUADRON
{
// What the batcher asks of the scene's shapes. The shape kinds live above the world, so they
// install it (installAutoStaticBatchShapes in the nodes' registration).
class AutoStaticBatchShapes
{
public:
    virtual ~AutoStaticBatchShapes() = default;
    // The instance as a CSG shape, else null.
    virtual CSGShape* asShape(Instance& instance) const = 0;
    virtual Instance& asInstance(CSGShape& shape) const = 0;
    virtual bool isMeshPart(CSGShape& shape) const = 0;
    // No while its mesh is being built; it then calls addInstance again once the mesh is ready.
    virtual bool isReadyForAutoBatch(CSGShape& shape) const = 0;
    virtual bool hasSurface(CSGShape& shape) const = 0;
    // The positions of its last surface; 0 without one.
    virtual std::int32_t vertexCount(CSGShape& shape) const = 0;
    virtual ZEPH::Box worldBox(CSGShape& shape) const = 0;
    virtual float materialAlpha(CSGShape& shape) const = 0;
    virtual bool useAnchor(CSGShape& shape) const = 0;
    virtual std::int32_t batchType(CSGShape& shape) const = 0;
    virtual void setStaticBatchNo(CSGShape& shape, const ZEPH::String& name) const = 0;
    // Its last surface in world space, into the batch.
    virtual void appendTo(StaticBatchData& batch, CSGShape& shape) const = 0;
};

// Groups the CSG shapes of a scene (never mesh parts) into batches of neighbouring shapes by
// walking an octree of them bottom up. The editor's batcher follows the scene and rebuilds ten
// ticks after a change; the game's is filled once per save and only names the saved batches.
// Main thread only.
class AutoStaticBatch
{
public:
    static constexpr std::int32_t MaxBatchVertices = 65535;
    static constexpr std::int32_t ChangeCountdown = 10;
    static constexpr std::int32_t MoveQuietTicks = 10;
    static constexpr double MinBatchedAlpha = 0.95;
    static constexpr const char* BatchNamePrefix = "auto_batch_";

    // The octree's elements, with the state of the last partition.
    struct BatchOctree
    {
        struct Group
        {
            std::vector<std::uint32_t> ids;
            std::int64_t total = 0;
        };

        ZEPH::Octree<CSGShape> tree;
        std::map<std::int32_t, std::vector<std::uint32_t>> batchLists;
        // By element id: already in a batch or group.
        std::vector<bool> assigned;
        std::int32_t nextBatchId = 0;
        std::int64_t threshold = 0;
        Group selectedGroup;
        Group editorPartGroup;
    };

    struct ShapeEntry
    {
        std::uint32_t elementId = 0;
        ZEPH::Box box;
        // Where the shape stands in the dense list the partition reads.
        std::size_t listIndex = 0;
    };

    struct ListedShape
    {
        CSGShape* shape = nullptr;
        std::uint32_t elementId = 0;
    };

    AutoStaticBatch() = default;
    AutoStaticBatch(const AutoStaticBatch&) = delete;
    AutoStaticBatch& operator=(const AutoStaticBatch&) = delete;

    static void installShapes(const AutoStaticBatchShapes* shapes);
    static const AutoStaticBatchShapes* shapes();

    void addInstance(Instance* instance);
    void addTree(Instance* instance, bool strict);
    void addShape(CSGShape* shape, const ZEPH::Box& worldBox);
    void removeInstance(Instance* instance);
    void removeTree(Instance* instance);
    void removeRenderable(CSGShape* shape);
    void clear();
    void setSelected(Instance* instance, bool selected);
    // Empty when the shape has none, or is kept out of every batch.
    ZEPH::String getBatchName(std::int64_t instanceId) const;
    // Names a shape's batch as a partition would (the save's collection reads it).
    void setBatchName(std::int64_t instanceId, const ZEPH::String& name);

    void tick();
    void onShapeMoved();
    void onShapeChanged(CSGShape* shape);
    void translate(const ZEPH::Vector3& offset);
    void rotateAround(const ZEPH::Vector3& axis, float angleDegrees, const ZEPH::OrientedBox& selectionBox);
    void scale(const ZEPH::Vector3& factors);

    void rebuild();
    void rebuildForSave();

    // Shared by both batchers: editor parts are batched apart and left out of the saved batches.
    static void addEditorPart(std::int64_t instanceId);
    static void removeEditorPart(std::int64_t instanceId);
    static bool isEditorPart(std::int64_t instanceId);
    static bool hasEditorParts();
    static bool getEditorPartsChanged();
    // Empties the set and clears the flag (a new session).
    static void resetEditorParts();

    std::map<std::int32_t, StaticBatchData>& getBatches() { return m_batches; }
    bool getBatchesChanged() const { return m_bBatchesChanged; }
    void clearBatchesChanged() { m_bBatchesChanged = false; }
    std::int32_t getTotalVertices() const { return m_nTotalVertices; }
    std::size_t getShapeCount() const { return m_shapes.size(); }
    const ShapeEntry* findShape(CSGShape* shape) const;
    // -1 for a shape kept out; absent for one never batched.
    std::int32_t getBatchOfShape(std::int64_t instanceId) const;
    const std::set<std::int64_t>* getShapesOfBatch(std::int32_t batchId) const;
    const std::vector<std::int32_t>& getSelectedBatchIds() const { return m_selectedBatchIds; }
    const std::vector<std::int32_t>& getEditorPartBatchIds() const { return m_editorPartBatchIds; }
    bool isRebuildPending() const { return m_bRebuildPending; }
    std::int32_t getRebuildCountdown() const { return m_nRebuildCountdown; }
    // How many times the batches were built (rebuild or rebuildForSave).
    std::uint32_t getBuildCount() const { return m_nBuildCount; }
    // The element lists of the last partition, by batch id.
    const std::map<std::int32_t, std::vector<std::uint32_t>>& getPartition() const { return m_octree.batchLists; }
    std::int64_t getThreshold() const { return m_octree.threshold; }
    ZEPH::Octree<CSGShape>& getOctree() { return m_octree.tree; }

    // The partition alone (both rebuilds run it): T, and the selected instance ids.
    void partition(std::int64_t threshold, const std::set<std::int64_t>& selected);

private:
    static ZEPH::String shapeKey(std::int64_t instanceId);
    void exclude(CSGShape& shape);
    void scheduleRebuild(std::int32_t countdown);
    void buildBatches(bool editor);
    std::vector<StaticBatchData*> movedBatches();
    void endGroupMove();

    std::uint32_t m_nTick = 0;
    std::uint32_t m_nLastMoveTick = 0;
    BatchOctree m_octree;
    std::map<CSGShape*, ShapeEntry> m_shapes;
    // The same shapes in one array, in no set order.
    std::vector<ListedShape> m_shapeList;
    std::int32_t m_nTotalVertices = 0;
    bool m_bBatchesChanged = false;
    std::map<std::int32_t, StaticBatchData> m_batches;
    std::map<ZEPH::String, ZEPH::String> m_batchNames;
    std::map<std::int64_t, std::int32_t> m_batchOfShape;
    std::map<std::int32_t, std::set<std::int64_t>> m_shapesOfBatch;
    std::map<std::int32_t, std::set<std::uint32_t>> m_elementsOfBatch;
    std::set<std::int64_t> m_selected;
    bool m_bRebuildPending = false;
    std::int32_t m_nRebuildCountdown = 0;
    std::vector<std::int32_t> m_selectedBatchIds;
    std::vector<std::int32_t> m_editorPartBatchIds;
    std::uint32_t m_nBuildCount = 0;
};
}
