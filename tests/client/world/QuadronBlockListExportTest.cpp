/*
 * Checks the block counts that the client's map export writes as CSV files against a second count
 * made in Python. writeMap stores the same chunks twice: through the client's own map storage
 * under "game/map", and as plain section dumps in the oracle folder. A test writes its maps, runs
 * exportMapBlockList, and then either lets countByScript turn the dumps into the expected files or
 * compares with literal text. The files must agree byte for byte, and log lines found after
 * markLog show what the export did and in which order.
 */
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/world/bindings/QuadronScriptClass.h"
#include "engine/root/Root.h"
#include "logic/chunk/RawChunkClient.h"
#include "logic/chunk/SectionData.h"
#include "logic/mapstorage/ChangeBatch.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapManager.h"
#include "tests/client/mapstorage/MapStorageTestSupport.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "tests/support/RunPython.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace QuadronTest
{
namespace
{
namespace fs = std::filesystem;

// Block ids of the maps, with their names; UnnamedBlock has no configuration.
constexpr int NamedBlocks[] = {1, 2, 0x123, 0x456};
// 0x7FF is 2047, the number the tests look for in the CSV text and in the log. It is also in the
// palette of randomChunk, so random maps contain it.
constexpr int UnnamedBlock = 0x7FF;

// Counts each map's section bytes as the test wrote them, independently of the client: decoded
// with struct, counted with collections.Counter, written as the expected CSV files.
// Arguments: the folder of "names.txt" and "<map>.sections", then the maps.
const char* const CountingScript = R"(import collections, os, struct, sys
folder = sys.argv[1]
names = {}
for line in open(os.path.join(folder, "names.txt")).read().split("\n"):
    if line:
        key, name = line.split(",", 1)
        names[int(key)] = name
def csv(counts):
    return "".join("%d,%s,%d\n" % (i, names[i], counts[i]) for i in sorted(counts))
total = collections.Counter()
for name in sys.argv[2:]:
    data = open(os.path.join(folder, name + ".sections"), "rb").read()
    counts = collections.Counter()
    for at in range(0, len(data), 4 + 6144):
        header, = struct.unpack_from("<i", data, at)
        if header == 0:
            continue
        b = struct.unpack_from("6144B", data, at + 4)
        for p in range(0, 6144, 3):
            counts[b[p] * 16 + (b[p + 1] >> 4)] += 1
            counts[(b[p + 1] & 15) * 256 + b[p + 2]] += 1
    total.update(counts)
    open(os.path.join(folder, name + ".expected"), "w").write(csv(counts))
open(os.path.join(folder, "total.expected"), "w").write(csv(total))
)";

// The expectation does not stop the caller: a missing file records a failure and still returns
// empty text. A test that expects an empty CSV therefore fails when the file was not written at
// all.
std::string readFile(const fs::path& path)
{
    // Binary mode keeps line endings as they are on disk, so the comparisons are exact.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A game folder with map folders written as the map storages write them, and the client world
// object whose exports read them.
class QuadronBlockListExportTest : public QuadronFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the Lua state and the block manager used below come from the world,
        // and setGamePath needs the root.
        QuadronFixture::SetUp();
        buildWorld();
        root = ZEPH::Singleton<ZEPH::Root>::create();
        setGamePath(true);
        fs::create_directories(game / "map");
        // The oracle folder lies beside the game folder, not in "map", so the export cannot take
        // it for a map.
        fs::create_directories(oracle);
        lua_State* L = quadron->world->getLuaState();
        for (int id : NamedBlocks)
        {
            // The name carries the id in decimal: 0x123 becomes "block291" and 0x456 "block1110".
            const std::string table = "return {fullName = \"block" + std::to_string(id) + "\"}";
            ASSERT_EQ(luaL_dostring(L, table.c_str()), LUA_OK);
            ASSERT_TRUE(blocks().loadBlockConfig(L, id, -1, false));
            // The table returned by the chunk stays on the Lua stack, where loadBlockConfig reads
            // it at index -1. Clearing the stack lets the next round start empty.
            lua_settop(L, 0);
        }
    }
    void TearDown() override
    {
        ZEPH::Singleton<ZEPH::Root>::destroy();
        QuadronFixture::TearDown();
    }

    QUADRON::BlockConfigManager& blocks() { return *quadron->world->getBlockConfigManager(); }
    void setGamePath(bool closingSlash) { root->setGamePath((game.string() + (closingSlash ? "/" : "")).c_str()); }

    // The map folder of the kind with the chunks; each present section's header and bytes are
    // also appended to "<name>.sections" for the counting script.
    void writeMap(const std::string& name, std::int32_t kind,
                  const std::vector<std::pair<QUADRON::ChunkPos, QUADRON::RawChunkClient>>& chunks)
    {
        const std::string path = (game / "map" / name).string();
        // What lies at the path before opening decides the storage kind: a prepared database for
        // the key-value store, a bare folder for region files. The getKind assertion below
        // confirms that the storage was recognised as intended.
        if (kind == QUADRON::MapStorage::kKeyValueStore)
            QUADRON::createEmptyDatabase(path);
        else
            fs::create_directories(path);
        // The dump comes from the records in memory and not from the stored map, so a fault in
        // storing or reading back shows up as a difference.
        std::ofstream dump(oracle / (name + ".sections"), std::ios::binary);
        QUADRON::ChangeBatch<QUADRON::RawChunkClient> batch;
        for (const auto& [pos, record] : chunks)
        {
            batch.addChunk(pos, record);
            for (const auto& section : record.sections)
                if (section != nullptr)
                {
                    // The header is the section's count of blocks other than air. The script skips
                    // a section whose header is 0, and steps by 4 + 6144 bytes, so the header must
                    // stay 4 bytes and directly precede the ids.
                    const std::int32_t header = section->count;
                    dump.write(reinterpret_cast<const char*>(&header), 4);
                    dump.write(reinterpret_cast<const char*>(section->ids), QUADRON::SectionData::kIdBytes);
                }
        }
        const auto storage = quadron->world->getMapManager()->openMapStorage(path.c_str(), false);
        ASSERT_NE(storage, nullptr);
        ASSERT_EQ(storage->getKind(), kind);
        storage->writeChanges(batch);
    }

    // A chunk of `sections` sections at random heights, of ids drawn from the maps' ids and air.
    QUADRON::RawChunkClient randomChunk(int sections)
    {
        // Repeated entries are weights: air has three chances in nine, id 2 has two, the others
        // one each.
        static constexpr int Palette[] = {0, 0, 0, 1, 2, 2, 0x123, 0x456, UnnamedBlock};
        QUADRON::RawChunkClient record;
        for (int s = 0; s < sections; ++s)
        {
            auto section = std::make_shared<QUADRON::SectionData>();
            for (int i = 0; i < QUADRON::SectionData::kBlocks; ++i)
            {
                const int id = Palette[rng() % std::size(Palette)];
                section->setId(i, id);
                // The count has to match the ids, because the script uses it to decide whether a
                // section is counted at all.
                section->count += id != 0 ? 1 : 0;
            }
            // Two draws may give the same height, and then the later section replaces the earlier
            // one. The chunk thus has at most `sections` sections; the dump is made from the
            // finished record, so both counts see the same ones.
            record.sections[static_cast<std::size_t>(rng() % 16)] = section;
        }
        return record;
    }

    // The CSV files the counting script expects, in the oracle folder.
    void countByScript(const std::vector<std::string>& maps)
    {
        // Each line is "id,name". The script looks up a name for each id it counted, so air and
        // the unconfigured id need lines too.
        std::ofstream names(oracle / "names.txt");
        for (int id : NamedBlocks)
            names << id << ",block" << id << '\n';
        names << 0 << ',' << blocks().getConfig(0, false)->fullName.c_str() << '\n';
        // What the block manager answers for an id it never loaded, read after the export.
        names << UnnamedBlock << ',' << blocks().getConfig(UnnamedBlock, false)->fullName.c_str() << '\n';
        // Closing flushes the file before the script opens it.
        names.close();
        // The script receives the folder and the maps as separate arguments, so map names must not
        // contain spaces.
        std::string arguments = oracle.string();
        for (const std::string& map : maps)
            arguments += " " + map;
        // The script prints nothing when it succeeds, so its output has to be empty.
        ASSERT_EQ(TestSupport::runPython(CountingScript, arguments), "");
    }

    std::size_t logPosition(const std::string& text)
    {
        const std::vector<std::string> lines = LogCapture::texts();
        // Searches from the newest line back to the mark, so the last match is returned. With 10
        // lines and the mark at 7 it visits 9, 8 and 7: the test compares before the decrement
        // takes effect in the body.
        for (std::size_t i = lines.size(); i-- > m_logStart;)
            if (lines[i].find(text) != std::string::npos)
                return i;
        return std::string::npos;
    }
    void markLog() { m_logStart = LogCapture::texts().size(); }

    ZEPH::Root* root = nullptr;
    // Must be declared before `game` and `oracle`, whose initialisers use its path; members are
    // initialised in order of declaration.
    QUADRON::TemporaryMapFolder folder{"block-list"};
    fs::path game = folder.path() / "game";
    fs::path oracle = folder.path() / "oracle";
    // The fixed seed repeats the same chunks on each run, as long as the order of the draws is
    // unchanged.
    std::mt19937 rng{242};

private:
    std::size_t m_logStart = 0;
};

TEST_F(QuadronBlockListExportTest, EachMapAndTheTotalsMatchAnIndependentCount)
{
    // Region files with chunks on both sides of 0, and a key-value store.
    writeMap("a", QUADRON::MapStorage::kRegionFiles,
             {{{0, 0}, randomChunk(3)}, {{-1, -33}, randomChunk(1)}, {{40, 2}, randomChunk(16)}});
    writeMap("b", QUADRON::MapStorage::kKeyValueStore, {{{5, 7}, randomChunk(2)}, {{-3, 4}, randomChunk(5)}});
    // The game path without its closing slash still leads to "<game>/map".
    setGamePath(false);
    markLog();

    quadron->exportMapBlockList();

    countByScript({"a", "b"});
    for (const std::string name : {"a", "b"})
    {
        SCOPED_TRACE(name);
        const std::string expected = readFile(oracle / (name + ".expected"));
        EXPECT_EQ(readFile(game / "map" / (name + "_out.csv")), expected);
        // Ids ascend and air comes first, so 2047 cannot be on the first line. The leading newline
        // makes the match begin at a line's start, not inside another number.
        EXPECT_NE(expected.find("\n2047,"), std::string::npos) << "the unconfigured id is counted";
        const std::string mapPath = (game / "map" / name).string();
        const std::size_t read = logPosition("read map path : " + mapPath);
        const std::size_t written = logPosition("out put : " + mapPath + "_out.csv");
        ASSERT_NE(read, std::string::npos);
        ASSERT_NE(written, std::string::npos);
        // For each map the reading is logged before its output, and both come before the line for
        // the totals.
        EXPECT_LT(read, written);
        EXPECT_LT(written, logPosition("output total"));
    }
    EXPECT_EQ(readFile(game / "map" / "out_total.csv"), readFile(oracle / "total.expected"));
    EXPECT_NE(logPosition("Cannot find the config of id: 2047 at getConfig"), std::string::npos);
}

TEST_F(QuadronBlockListExportTest, TwelveBitIdsOfTheSectionBytesAscendingWithAir)
{
    QUADRON::RawChunkClient record;
    auto section = std::make_shared<QUADRON::SectionData>();
    // Three bytes hold two ids: 0x12 and the high half of 0x34 give 0x123, the low half of 0x34
    // and 0x56 give 0x456.
    section->ids[0] = 0x12;
    section->ids[1] = 0x34;
    section->ids[2] = 0x56;
    section->count = 2;
    record.sections[4] = section;
    writeMap("c", QUADRON::MapStorage::kRegionFiles, {{{1, 1}, record}});

    quadron->exportMapBlockList();

    const std::string air = blocks().getConfig(0, false)->fullName.c_str();
    // One section has 6144 / 3 * 2 = 4096 blocks, so two set blocks leave 4094 of air. The 15
    // absent sections add nothing; counting them as air would give 65534.
    const std::string expected = "0," + air + ",4094\n291,block291,1\n1110,block1110,1\n";
    EXPECT_EQ(readFile(game / "map" / "c_out.csv"), expected);
    EXPECT_EQ(readFile(game / "map" / "out_total.csv"), expected);
}

TEST_F(QuadronBlockListExportTest, MapsWithoutBlocksGiveEmptyFilesAndADamagedOneIsLogged)
{
    // Chunks stored for their light and column data only.
    QUADRON::RawChunkClient lightOnly;
    lightOnly.skyLight[3] = std::make_shared<QUADRON::SectionLightData>();
    lightOnly.skyLight[3]->count = 1;
    lightOnly.skyLight[3]->nibbles[0] = 0x10;
    QUADRON::RawChunkClient columnOnly;
    columnOnly.clientData = std::make_shared<QUADRON::ChunkClientData>();
    columnOnly.clientData->heights[7] = 12;
    // Neither chunk has a block section, so the CSV has no lines, not even one for air.
    writeMap("empty", QUADRON::MapStorage::kRegionFiles, {{{0, 0}, lightOnly}, {{2, 9}, columnOnly}});
    // A key-value folder whose database does not open.
    fs::create_directories(game / "map" / "damaged");
    // The file names a manifest that is not in the folder, so the folder looks like a store but
    // cannot be opened.
    std::ofstream(game / "map" / "damaged" / "CURRENT") << "MANIFEST-none\n";
    writeMap("full", QUADRON::MapStorage::kRegionFiles, {{{0, 0}, randomChunk(2)}});
    markLog();

    quadron->exportMapBlockList();

    EXPECT_EQ(readFile(game / "map" / "empty_out.csv"), "");
    EXPECT_NE(logPosition("read map path : " + (game / "map" / "empty").string()), std::string::npos);
    // A map that fails to open still gets its own CSV, left empty.
    EXPECT_EQ(readFile(game / "map" / "damaged_out.csv"), "");
    EXPECT_NE(logPosition("reading the map " + (game / "map" / "damaged").string() + " failed"), std::string::npos);
    // Only "full" is counted by the script: the other two maps must add nothing to the totals.
    countByScript({"full"});
    EXPECT_EQ(readFile(game / "map" / "full_out.csv"), readFile(oracle / "full.expected"));
    EXPECT_EQ(readFile(game / "map" / "out_total.csv"), readFile(oracle / "total.expected"));
}

TEST_F(QuadronBlockListExportTest, AGameWithoutMapsWritesAnEmptyTotalFromTheScriptMethod)
{
    std::ofstream(game / "map" / "notes.txt") << "a file, not a map\n";
    // The class has to be registered in the Lua state before the script line below can name it.
    QUADRON::openQuadronScriptClass(quadron->world->getLuaState());
    markLog();
    run("Quadron.Instance():exportMapBlockList()");
    EXPECT_NE(logPosition("output total"), std::string::npos);
    EXPECT_EQ(logPosition("read map path : "), std::string::npos);
    EXPECT_EQ(readFile(game / "map" / "out_total.csv"), "");

    // Without a map folder at all there is nothing to write the totals into: logged.
    fs::remove_all(game / "map");
    // A new mark keeps the lines of the first export out of the search.
    markLog();
    quadron->exportMapBlockList();
    EXPECT_NE(logPosition("exportMapBlockList: cannot write"), std::string::npos);
}
}
}
