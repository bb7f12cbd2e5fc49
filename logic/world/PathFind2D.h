#pragma once

#include "engine/math/Vector3.h"
#include "engine/script/ScriptHandled.h"
#include "logic/world/TileBits.h"
#include "logic/world/TileMap2d.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct lua_State;

namespace QUADRON
{
class Object;
class PhysicsWorld;

// The 2-D path finder of one map instance: a hexagonal tile map per room, built on request of
// the scripts, with barrier objects blocking and freeing its tiles, and the A* search between
// two tiles of a room. A room whose build found no floor keeps its entry without a map and
// counts as missing everywhere. Main thread only. Scripts hold it by handle: one kept past its
// map's close reaches nothing.
class PathFind2D : public LUA_REGISTER::ScriptHandled<PathFind2D>
{
public:
    // What a search writes for its caller: the tile indices from the goal (or where a limited
    // search stopped) back to the tile next to the start; a follower takes them from the end.
    struct PathRecord
    {
        std::int32_t roomId = 0;
        std::vector<std::uint16_t> path;
    };

    // Tile indices are 16 bits, so a searched map holds no more tiles than this.
    static constexpr std::int32_t MaxSearchTiles = 32767;

    explicit PathFind2D(PhysicsWorld* physics);
    ~PathFind2D();
    PathFind2D(const PathFind2D&) = delete;
    PathFind2D& operator=(const PathFind2D&) = delete;

    bool buildRoomPathMap(std::int32_t roomId, const ZEPH::Vector3& start, float radius, std::int32_t collisionGroup,
                          float climbHeight, std::int32_t maxSpendGrids, bool replace);
    bool buildRoomPathMapRect(std::int32_t roomId, const ZEPH::Vector3& centre, float halfX, float halfZ, float radius,
                              std::int32_t collisionGroup, bool replace);
    void removeRoomPathMap(std::int32_t roomId);
    TileMap2d* getPathMap(std::int32_t roomId) const;
    // The tiles under the object's collision body are blocked, or freed where nothing else
    // within the mask of collisionGroup stands.
    void addBarrier(std::int32_t roomId, Object* object);
    void delBarrier(std::int32_t roomId, Object* object, std::int32_t collisionGroup);
    // The count of path entries written, 0 from a tile to itself, -1 without a room or a path.
    // The tiles whose revisit bit is set cost maxDepth steps more; the search sets the bits of
    // the tiles it closes.
    std::int32_t astarSearch(std::int32_t roomId, TileMap2d::PosT start, TileMap2d::PosT goal, PathRecord& record,
                             std::int32_t maxDepth, TileBits* revisitBits);
    // Script: (self, roomId, position, range) -> the X and Z of every free tile centre within
    // range tile steps (at most 16) as consecutive list entries, and the tile radius.
    static int luaGetPathInfo(lua_State* L);

    PhysicsWorld* getPhysicsWorld() const { return m_pPhysicsWorld; }

private:
    bool prepareRoom(std::int32_t roomId, bool replace);
    void _updateBarrier(std::int32_t roomId, Object* object, std::uint8_t value, std::int32_t mask);

    std::unordered_map<std::int32_t, std::unique_ptr<TileMap2d>> m_rooms;
    PhysicsWorld* m_pPhysicsWorld;
};
}
