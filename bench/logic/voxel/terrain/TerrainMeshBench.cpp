/*
 * Times reading a terrain mesh file and creating block colliders, each once through the engine's
 * classes and once by hand. terrain() makes the data for both pairs. The reading benchmarks share
 * one file, written when terrainFolder() is first called, while each collider benchmark builds its
 * own ColliderWorld with its own data. Setup stays outside the timed loops, and the collider loops
 * pause the clock while they take their objects down again.
 */
#include "bench/support/BenchRootPaths.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"
#include "logic/instance/Scene.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"
#include "logic/voxel/terrain/streams/TerrainMeshDataStream.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

// A terrain of 2,000 blocks, each a rolling 10 x 10 grid of 162 triangles as sub-mesh 0 and a
// smaller second surface, with a merged mesh: about 10 MB as "collision.xcs" version 3.
// Reading: our stream through the block files against fread of the same fields into the same
// vectors. Colliders: our manager making and adding every block's collider against the same
// Bullet arrays, shapes (tree built) and objects made and added directly.
namespace
{
// The benchmark names at the end spell this number out, so they have to change with it.
constexpr int kBlocks = 2000;

// Vertices are stored row by row, 1.6 units apart, at heights between 7 and 9. The phase shifts
// the wave so that blocks differ. A side of 4 gives 16 vertices and 18 triangles.
QUADRON::TerrainSubMesh gridMesh(int side, float phase)
{
    QUADRON::TerrainSubMesh mesh;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
        {
            mesh.positions.push_back({float(x) * 1.6f, 8 + std::sin(phase + float(x + z) * 0.4f), float(z) * 1.6f});
            // Straight up whatever the slope: the normals fill the file but do not follow the
            // surface.
            mesh.normals.push_back({0, 1, 0});
        }
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x)
        {
            // The square's corner in row z, with a + side the vertex below it in the next row. For
            // side 10, x = 2 and z = 1, a is 12 and the triangles are 12, 22, 13 and 13, 22, 23.
            const int a = z * side + x;
            mesh.indices.insert(mesh.indices.end(), {a, a + side, a + 1, a + 1, a + side, a + side + 1});
        }
    return mesh;
}

QUADRON::TerrainMeshData terrain()
{
    QUADRON::TerrainMeshData entry;
    for (int i = 0; i < kBlocks; ++i)
    {
        // Rows of 50 blocks, 16 units apart: block 50 starts the second row at (-2, -2, 14). No
        // two values of i share a key, so the map ends up with kBlocks entries.
        const ZEPH::Vector3i key((i % 50) * 16 - 2, -2, (i / 50) * 16 - 2);
        entry.blocks[key][0] = gridMesh(10, float(i));
        entry.blocks[key][1] = gridMesh(4, float(i));
    }
    for (int i = 0; i < 60000; ++i)
        entry.collisionVertices.push_back({float(i), 1, float(i % 7)});
    // Makes 30,000 triangles. The remainder keeps the indices within the 60,000 vertices: the
    // triangle at i = 60000 starts again at vertex 0. This mesh is filler and is not merged from
    // the blocks.
    for (int i = 0; i + 2 < 90000; i += 3)
        entry.collisionIndices.insert(entry.collisionIndices.end(), {i % 60000, (i + 1) % 60000, (i + 2) % 60000});
    return entry;
}

struct TerrainFolder
{
    TerrainFolder()
        : roots((folder.string() + "/").c_str())
    {
        // The folders have to exist before the mesh file is written into them.
        std::filesystem::create_directories(folder / "terrain" / "bench");
        path = (folder / "terrain" / "bench" / "collision.xcs").string().c_str();
        QUADRON::TerrainMeshDataStream(path).writeData(terrain());
        files = QUADRON::VoxelStreamBlockFiles::createForTerrain("bench", false, "");
    }

    // Declared before roots, whose initializer already reads this folder's path.
    Bench::ScratchFolder folder{"terrain-bench"};
    Bench::BenchRootPaths roots;
    ZEPH::String path;
    ZEPH::Ref<QUADRON::VoxelStreamBlockFiles> files;
};

// Built on the first call and kept until the program ends. Both reading benchmarks call it before
// their loops, so writing the file is not timed and both read the same bytes.
TerrainFolder& terrainFolder()
{
    static TerrainFolder folder;
    return folder;
}

void readOurs(benchmark::State& state)
{
    TerrainFolder& folder = terrainFolder();
    for (auto _ : state)
    {
        // A new entry for each pass, so allocating and freeing its vectors is timed here as it is
        // in readFread.
        QUADRON::TerrainMeshData entry;
        QUADRON::TerrainMeshDataStream(folder.path).readData(entry, *folder.files);
        benchmark::DoNotOptimize(entry.blocks.size());
    }
    // File size times passes, from which the library reports bytes per second.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(folder.path.c_str())));
}

// The layout read by hand: big-endian counts swapped, arrays read straight into the vectors.
std::int32_t readBigEndian(std::FILE* file)
{
    // A read cut short gives 0, which callers take as an empty array or no blocks.
    std::uint32_t word = 0;
    if (std::fread(&word, 4, 1, file) != 1)
        return 0;
    // The swap assumes a little-endian machine: bytes 00 00 07 D0 load as 0xD0070000 and become
    // 2000.
    return static_cast<std::int32_t>(__builtin_bswap32(word));
}

// Reads a count of elements, not bytes, and then the elements in their memory layout, so T must
// match the file byte for byte. A short read leaves the vector empty instead of half filled.
template <typename T>
void readArray(std::FILE* file, std::vector<T>& values)
{
    values.resize(static_cast<std::size_t>(readBigEndian(file)));
    if (!values.empty() && std::fread(values.data(), sizeof(T), values.size(), file) != values.size())
        values.clear();
}

void readFread(benchmark::State& state)
{
    TerrainFolder& folder = terrainFolder();
    for (auto _ : state)
    {
        QUADRON::TerrainMeshData entry;
        std::FILE* file = std::fopen(folder.path.c_str(), "rb");
        // One byte, stored but not acted on: the loop below handles a single layout.
        entry.version = static_cast<std::uint8_t>(std::fgetc(file));
        const std::int32_t blocks = readBigEndian(file);
        for (std::int32_t i = 0; i < blocks; ++i)
        {
            ZEPH::Vector3i key;
            key.x = readBigEndian(file);
            key.y = readBigEndian(file);
            key.z = readBigEndian(file);
            QUADRON::TerrainBlockMeshes& meshes = entry.blocks[key];
            const int slots = std::fgetc(file);
            for (int j = 0; j < slots; ++j)
            {
                // Each slot opens with a presence byte, and nothing further is stored for a slot
                // marked 0.
                if (std::fgetc(file) == 0)
                    continue;
                // The order is the file's. Each array starts with its own count, so one read out
                // of turn would take the following counts from the wrong bytes.
                readArray(file, meshes[j].positions);
                readArray(file, meshes[j].indices);
                readArray(file, meshes[j].normals);
            }
        }
        readArray(file, entry.collisionVertices);
        readArray(file, entry.collisionIndices);
        std::fclose(file);
        benchmark::DoNotOptimize(entry.blocks.size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(folder.path.c_str())));
}

// A world with one map, whose scene's physics world takes the colliders.
struct ColliderWorld
{
    ColliderWorld()
    {
        world = std::make_unique<QUADRON::World>("bench");
        world->setSceneManager(&sceneManager);
        // The world tells scripts the game is released when it goes.
        luaL_dostring(world->getLuaState(), "function release_game() end");
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
        scene = map->obtainScene();
    }
    // Takes things down in the reverse order of their making: the map was given a pointer to the
    // world, so it goes first.
    ~ColliderWorld()
    {
        sceneManager.releaseScene(scene);
        map.reset();
        world.reset();
    }

    // Declared before the world, which is handed its address, so it is destroyed after it.
    InstanceTest::PlainSceneManager sceneManager;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::Scene* scene = nullptr;
    // Filled before the constructor's body runs, so making the meshes is not part of the timed
    // loops.
    QUADRON::TerrainMeshData entry = terrain();
};

void collidersOurs(benchmark::State& state)
{
    ColliderWorld colliders;
    for (auto _ : state)
    {
        // A new manager for each pass, so that every pass adds all the colliders from nothing.
        auto manager = std::make_unique<QUADRON::TerrainMeshManager>();
        for (const auto& [key, meshes] : colliders.entry.blocks)
            manager->updateCollider("bench", key, meshes, colliders.scene);
        // Only making and adding are measured. The colliders leave the scene while their manager
        // still exists, and the clock runs again before the pass ends.
        state.PauseTiming();
        manager->removeCollisionObject(colliders.scene);
        manager.reset();
        state.ResumeTiming();
    }
}

void collidersBullet(benchmark::State& state)
{
    ColliderWorld colliders;
    QUADRON::PhysicsWorld& physics = colliders.map->getPhysicsWorld();
    // Bullet keeps plain pointers from object to shape and from shape to array and owns none of
    // them. Members are destroyed last to first, so each goes before the one it points to.
    struct Made
    {
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
        std::unique_ptr<btCollisionObject> object;
    };
    for (auto _ : state)
    {
        std::vector<Made> made;
        // Reserved so that growing the vector does not add to the time measured.
        made.reserve(colliders.entry.blocks.size());
        for (const auto& [key, meshes] : colliders.entry.blocks)
        {
            const QUADRON::TerrainSubMesh& mesh = meshes[0];
            Made& block = made.emplace_back();
            // Bullet reads the vertices and indices in place, so colliders.entry has to outlive
            // the shapes. Both strides are 12 bytes: three 4-byte indices per triangle and three
            // 4-byte floats per vertex.
            block.array = std::make_unique<btTriangleIndexVertexArray>(
                int(mesh.indices.size() / 3), const_cast<int*>(mesh.indices.data()), 12, int(mesh.positions.size()),
                const_cast<float*>(&mesh.positions.data()->x), 12);
            // The flags ask for compressed bounds and for the tree to be built at once, which puts
            // the building inside the timed part.
            block.shape = std::make_unique<btBvhTriangleMeshShape>(block.array.get(), true, true);
            block.object = std::make_unique<btCollisionObject>();
            // Shape and transform are set before the object is added, because adding it computes
            // its bounding box from both.
            block.object->setCollisionShape(block.shape.get());
            block.object->setWorldTransform(
                btTransform(btMatrix3x3::getIdentity(), btVector3(float(key.x), float(key.y), float(key.z))));
            // The mask -3 has every bit set except the one worth 2, so it leaves out objects in
            // that group.
            physics.getDynamicsWorld()->addCollisionObject(block.object.get(), 2048, -3);
            block.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            block.object->setActivationState(DISABLE_SIMULATION);
            block.object->setFriction(1);
            block.object->setRestitution(1);
            physics.getDynamicsWorld()->updateSingleAabb(block.object.get());
        }
        state.PauseTiming();
        // The world holds plain pointers to the objects, so they are removed from it before
        // made.clear() destroys them.
        for (Made& block : made)
            physics.getDynamicsWorld()->removeCollisionObject(block.object.get());
        made.clear();
        state.ResumeTiming();
    }
}
}

// The two sides of a pair share the first part of their name and differ after the slash, in the
// words main hands to the reporter.
BENCHMARK(readFread)->Name("ReadCollision2000/byhand")->Unit(benchmark::kMillisecond);
BENCHMARK(readOurs)->Name("ReadCollision2000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(collidersBullet)->Name("Colliders2000/byhand")->Unit(benchmark::kMillisecond);
BENCHMARK(collidersOurs)->Name("Colliders2000/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Terrain mesh files and colliders / by hand (targets: reading at most 1.5x, colliders "
                                  "at most 1.2x)",
                                  "ours", "byhand");
    return Bench::runBenchmarks(argc, argv, reporter);
}
