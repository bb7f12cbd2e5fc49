/*
 * Checks when StaticBatchManager reads and writes the batch files of a map. The tests work in a
 * temporary folder whose game/ directory is the manager's root. Asking for a map's data is what
 * loads it, and the result is kept even when it is empty, so a file has to be in place before the
 * first request. Saved files are also parsed by a Python script, which compares the written layout
 * with a second, separate reader, and the last test serves the files from a zip.
 */
#include "engine/resource/ZipResourceManager.h"
#include "logic/world/StaticBatchManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/support/RunPython.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using QUADRON::StaticBatchManager;
using QUADRON::StaticBatchTable;
using QUADRON::StaticMeshBatchList;

// What Python's struct makes of a batch file, one line per batch, and "end" once every byte
// was read; nothing when it fails.
const char* const ReadBatchFile = R"(
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 0
def take(form):
    global at
    values = struct.unpack_from(form, data, at)
    at += struct.calcsize(form)
    return values
def text():
    (length,) = take("<H")
    return take("%ds" % length)[0].decode()
(version,) = take("B")
(count,) = take(">i")
for _ in range(count):
    if sys.argv[1].endswith("/part.batch"):
        name = text()
        (vertices,) = take(">i")
        first = take(">5f4B4B") if vertices else ()
        at += 28 * (vertices - 1) if vertices else 0
        (indices,) = take(">i")
        listed = take(">%dH" % indices)
        box = take(">6f")
        print("part", name, vertices, first[:2], list(listed), box[3])
    else:
        (vertices,) = take(">i")
        first = take("<10f") if vertices else ()
        at += 40 * (vertices - 1) if vertices else 0
        (indices,) = take(">i")
        listed = take("<%dH" % indices)
        box = take(">6f")
        images, width, height = take(">3i")
        names = [text() for _ in range(images)]
        regions = [take("<4i") for _ in range(images)]
        bloom = take("B")[0]
        colour = take(">4f")
        discard = take(">f")[0] if version >= 1 else take("B")[0] * 0
        multi = take(">4f")
        alpha = take("B")[0]
        print("mesh", vertices, list(listed), width, height, names, regions, bloom, discard, alpha)
print("end" if at == len(data) else "short")
)";

// The non-zero values are ones the Python script prints: y = 1.5 of the first vertex and the box's
// largest x, 2. Changing them changes the expected text.
QUADRON::StaticBatchData oneTriangle()
{
    QUADRON::StaticBatchData batch;
    batch.vertices.resize(3);
    batch.vertices[1].position[0] = 2.0f;
    batch.vertices[0].position[1] = 1.5f;
    batch.indices = {0, 1, 2};
    batch.bounds.setExtents(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(2, 1.5f, 0));
    return batch;
}

// The two images are packed one above the other: the atlas becomes 16 wide and 8 + 4 = 12 high,
// with stone.png at (0, 8). The descending indices show that their order is kept.
std::unique_ptr<QUADRON::StaticMeshBatchData> oneMeshBatch()
{
    auto batch = std::make_unique<QUADRON::StaticMeshBatchData>();
    batch->vertices.resize(3);
    batch->indices = {2, 1, 0};
    std::int32_t index = -1;
    batch->atlas.addImage("grass.png", index, 16, 8);
    batch->atlas.addImage("stone.png", index, 4, 4);
    batch->key.discardAlpha = 0.25f;
    batch->key.useTextureAlpha = 1;
    return batch;
}

class StaticBatchManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { root = folder.str("game/"); }

    // Spells out the path the manager uses below its root. The two have to agree, or the checks
    // for absent files would pass without proving anything.
    std::string fileOf(const std::string& map, const std::string& name) const
    {
        return folder.path() + "/game/map/" + map + "/" + name;
    }

    TempFolder folder;
    ZEPH::String root;
};

TEST_F(StaticBatchManagerTest, AMapIsReadOnceAndNotAfterItWasCleared)
{
    StaticBatchManager batches(root);
    EXPECT_TRUE(batches.getStaticBatchData("m").empty());
    StaticBatchTable table;
    table["late"] = oneTriangle();
    folder.write("game/map/m/part.batch", QUADRON::StaticBatchStream::encode(table));
    EXPECT_TRUE(batches.getStaticBatchData("m").empty()) << "a missing file is not looked for again";
    // A new manager has no record of the earlier miss, so it finds the file that the first one
    // passes over.
    EXPECT_EQ(StaticBatchManager(root).getStaticBatchData("m").count("late"), 1u);

    StaticMeshBatchList list;
    list.push_back(oneMeshBatch());
    folder.write("game/map/m/meshPart.batch", QUADRON::StaticMeshBatchStream::encode(list));
    StaticBatchManager cleared(root);
    // Clearing comes before any request and counts as having loaded the map: both files exist by
    // now, yet neither is read. The fresh manager at the end shows that the mesh file itself was
    // readable.
    cleared.clearMapBatches("m");
    EXPECT_TRUE(cleared.getStaticMeshBatchData("m").empty());
    EXPECT_TRUE(cleared.getStaticBatchData("m").empty());
    EXPECT_EQ(StaticBatchManager(root).getStaticMeshBatchData("m").size(), 1u);
}

TEST_F(StaticBatchManagerTest, SaveAllWritesOnlyWhatWasTouched)
{
    StaticBatchManager batches(root);
    batches.getStaticBatchData("b")["t"] = oneTriangle();
    // The request alone marks the map's part batches as touched, so "a" gets a file without
    // batches in it. Part and mesh batches are tracked apart: neither map was asked for mesh data,
    // so no mesh file appears.
    batches.getStaticBatchData("a");
    batches.saveAll();
    EXPECT_TRUE(std::filesystem::exists(fileOf("a", "part.batch")));
    EXPECT_TRUE(std::filesystem::exists(fileOf("b", "part.batch")));
    EXPECT_FALSE(std::filesystem::exists(fileOf("a", "meshPart.batch")));
    EXPECT_FALSE(std::filesystem::exists(fileOf("b", "meshPart.batch")));
    batches.getStaticMeshBatchData("c").push_back(oneMeshBatch());
    batches.saveAll();
    EXPECT_TRUE(std::filesystem::exists(fileOf("c", "meshPart.batch")));
    EXPECT_FALSE(std::filesystem::exists(fileOf("c", "part.batch")));
}

TEST_F(StaticBatchManagerTest, PythonsStructReadsEveryFileTheEngineWrites)
{
    StaticBatchManager batches(root);
    batches.getStaticBatchData("m")["roof"] = oneTriangle();
    // operator[] creates a default batch. It is added after "roof" but written before it, as the
    // output follows the names. The 1.1754939304327482e-38 expected for it is the sentinel maximum
    // of a box that was never set.
    batches.getStaticBatchData("m")["empty"];
    batches.getStaticMeshBatchData("m").push_back(oneMeshBatch());
    batches.getStaticMeshBatchData("m").push_back(std::make_unique<QUADRON::StaticMeshBatchData>());
    // Both files of this map hold just a version and a count of zero. The script answers "end"
    // once it has used up the data, so stray bytes behind the count would show as "short".
    batches.getStaticBatchData("none");
    batches.getStaticMeshBatchData("none");
    batches.saveAll();
    EXPECT_EQ(TestSupport::runPython(ReadBatchFile, fileOf("m", "part.batch")),
              "part empty 0 () [] 1.1754939304327482e-38\n"
              "part roof 3 (0.0, 1.5) [0, 1, 2] 2.0\n"
              "end\n");
    EXPECT_EQ(TestSupport::runPython(ReadBatchFile, fileOf("m", "meshPart.batch")),
              "mesh 3 [2, 1, 0] 16 12 ['grass.png', 'stone.png'] [(0, 0, 16, 8), (0, 8, 4, 4)] 0 0.25 1\n"
              "mesh 0 [] 0 0 [] [] 0 0.0 0\n"
              "end\n");
    EXPECT_EQ(TestSupport::runPython(ReadBatchFile, fileOf("none", "part.batch")), "end\n");
    EXPECT_EQ(TestSupport::runPython(ReadBatchFile, fileOf("none", "meshPart.batch")), "end\n");
}

TEST_F(StaticBatchManagerTest, FilesMissingOnDiskAreTakenFromTheGameArchive)
{
    StaticBatchTable table;
    table["zipped"] = oneTriangle();
    StaticMeshBatchList list;
    list.push_back(oneMeshBatch());
    // These copies lie outside game/map, so the manager does not find them on disk; they are just
    // the sources for the zip, whose entry names are relative to the root.
    folder.write("part.batch", QUADRON::StaticBatchStream::encode(table));
    folder.write("meshPart.batch", QUADRON::StaticMeshBatchStream::encode(list));
    const std::string zip = folder.path() + "/game.zip";
    const std::string pack = "import sys, zipfile\n"
                             "with zipfile.ZipFile(sys.argv[1], \"w\") as z:\n"
                             "    z.write(sys.argv[2], \"map/z/part.batch\")\n"
                             "    z.write(sys.argv[3], \"map/z/meshPart.batch\")\n";
    ASSERT_EQ(TestSupport::runPython(pack, zip + " " + folder.path() + "/part.batch " + folder.path() + "/meshPart.batch"), "");
    ZEPH::ZipResourceManager zips;
    // The archive has to be registered before the first request, because a miss would be
    // remembered. The manager is not handed zips here, so zips must also stay alive while the
    // batches are read.
    zips.addGameZip(ZEPH::String(zip.c_str()), "GameZipArchive", root);
    StaticBatchManager batches(root);
    EXPECT_EQ(batches.getStaticBatchData("z").count("zipped"), 1u);
    ASSERT_EQ(batches.getStaticMeshBatchData("z").size(), 1u);
    EXPECT_EQ(batches.getStaticMeshBatchData("z")[0]->atlas.imageNames.size(), 2u);
}
}
