/*
 * Pins down the binary format of a part's convex hulls and the way the cache stores such records.
 * The stream tests encode and decode byte strings in memory, the file tests run the cache against
 * a folder of their own, and the last test covers the shared cache behind PartCollisionCache::get.
 * One sample record, oneHull, feeds nearly all of them, so a change to its values must be carried
 * into the expected bytes, sizes and offsets.
 */
#include "engine/config/WorldConfig.h"
#include "logic/csg/PartCollisionCache.h"
#include "logic/csg/PartCollisionStream.h"
#include "logic/instance/SceneManager.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include "tests/logic/csg/CollisionFileFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
using QUADRON::HullShapeData;
using QUADRON::PartCollisionCache;
using QUADRON::PartCollisionDataStream;

HullShapeData oneHull()
{
    HullShapeData data;
    data.hulls = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // As a float 2.5 is 0x40200000, which the expected files spell out as the bytes 0x40, 0x20, 0,
    // 0 after the version.
    data.volume = 2.5f;
    data.centre = ZEPH::Vector3(1, 2, 3);
    return data;
}

// Builds the string byte by byte, because a literal with zero bytes would be cut at the first one
// when turned into a std::string.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Copies the floats as they lie in memory, so the bytes are little-endian on a little-endian host.
std::string littleFloats(std::initializer_list<float> values)
{
    std::string bytes;
    for (const float f : values)
        bytes.append(reinterpret_cast<const char*>(&f), 4);
    return bytes;
}

bool decode(const std::string& bytes, HullShapeData& record)
{
    return PartCollisionDataStream::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), record);
}

// Compares floats exactly, since a round trip must keep their bits. The size assertion stops the
// helper before the loop could index past the shorter list.
void expectSame(const HullShapeData& a, const HullShapeData& b)
{
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.centre, b.centre);
    ASSERT_EQ(a.hulls.size(), b.hulls.size());
    for (std::size_t i = 0; i < a.hulls.size(); ++i)
        EXPECT_EQ(a.hulls[i], b.hulls[i]);
}

// The same three points as in oneHull, 36 bytes in all.
std::string points() { return littleFloats({1, 0, 0, 0, 1, 0, 0, 0, 1}); }

TEST(PartCollisionStream, VersionOneIsTheSixtyOneByteLayout)
{
    // The byte order is mixed: volume and counts are big-endian, centre and points little-endian.
    // The offsets are version 0, volume 1, centre 5, hull count 17, point count 21 and points 25,
    // and 25 + 36 gives 61.
    const std::string expected = bytesOf({0x01, 0x40, 0x20, 0x00, 0x00}) + littleFloats({1, 2, 3}) +
                                 bytesOf({0, 0, 0, 1, 0, 0, 0, 3}) + points();
    const std::string written = PartCollisionDataStream::encode(oneHull());
    ASSERT_EQ(written.size(), 61u);
    EXPECT_EQ(written, expected);
    HullShapeData read;
    ASSERT_TRUE(decode(written, read));
    expectSame(read, oneHull());
}

TEST(PartCollisionStream, VersionZeroHasNoCentre)
{
    // Without the 12 bytes of the centre the hull count follows the volume at offset 5, and 61 -
    // 12 leaves 49.
    const std::string file = bytesOf({0x00, 0x40, 0x20, 0x00, 0x00, 0, 0, 0, 1, 0, 0, 0, 3}) + points();
    ASSERT_EQ(file.size(), 49u);
    HullShapeData read;
    // A centre other than zero shows that decoding resets the field and does not merely leave it
    // alone.
    read.centre = ZEPH::Vector3(9, 9, 9);
    ASSERT_TRUE(decode(file, read));
    HullShapeData expected = oneHull();
    expected.centre = ZEPH::Vector3(0, 0, 0);
    expectSame(read, expected);
}

TEST(PartCollisionStream, AHullOfNoPointsIsItsCountAlone)
{
    HullShapeData data = oneHull();
    data.hulls.insert(data.hulls.begin(), std::vector<ZEPH::Vector3>());
    const std::string written = PartCollisionDataStream::encode(data);
    // The empty hull adds its four-byte point count and nothing else: 61 + 4.
    EXPECT_EQ(written.size(), 65u);
    HullShapeData read;
    ASSERT_TRUE(decode(written, read));
    expectSame(read, data);

    const std::string versionZero = bytesOf({0x00, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    ASSERT_TRUE(decode(versionZero, read));
    // The record still held two hulls from the decode above, so one hull here shows that decoding
    // replaces the list.
    ASSERT_EQ(read.hulls.size(), 1u);
    EXPECT_TRUE(read.hulls[0].empty());
}

TEST(PartCollisionStream, ShortFilesBadCountsAndUnknownVersionsLeaveTheRecord)
{
    const std::string whole = PartCollisionDataStream::encode(oneHull());
    std::string hugeHulls = whole;
    // Offset 17 is the hull count; the largest 32-bit value asks for far more hulls than the file
    // can hold.
    hugeHulls.replace(17, 4, bytesOf({0xFF, 0xFF, 0xFF, 0xFF}));
    std::string hugePoints = whole;
    // Offset 21 is the point count. Four points need 48 bytes, and 36 remain.
    hugePoints.replace(21, 4, bytesOf({0x00, 0x00, 0x00, 0x04}));
    std::string unknownVersion = whole;
    unknownVersion[0] = 2;
    std::vector<std::string> refused = {hugeHulls, hugePoints, unknownVersion};
    // Adds each proper prefix, from 0 to 60 bytes, so a cut at any field boundary or inside a
    // field is covered.
    for (std::size_t length = 0; length < whole.size(); ++length)
        refused.push_back(whole.substr(0, length));

    for (const std::string& bytes : refused)
    {
        HullShapeData record;
        // A marker value: if it survives, the failed decode did not write to the record.
        record.volume = 7.0f;
        EXPECT_FALSE(decode(bytes, record)) << bytes.size();
        EXPECT_EQ(record.volume, 7.0f);
        EXPECT_TRUE(record.hulls.empty());
    }
}

class PartCollisionCacheFiles : public CSGShapeTest::CollisionFileFixture
{
};

TEST_F(PartCollisionCacheFiles, WritesUnderPartCollisionAndReadsItBack)
{
    PartCollisionCache cache(root());
    // A key without a record yields an empty one, which callers recognise by its lack of hulls.
    EXPECT_TRUE(cache.getHullShapeData("42").hulls.empty());
    cache.setHullShapeData("42", oneHull());
    const std::filesystem::path file = m_root / "part_collision" / "42";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 61u);
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(m_root / "part_collision" / "42.tmp"));

    // A second cache has nothing in memory, so the record it returns must come from the file.
    PartCollisionCache later(root());
    expectSame(later.getHullShapeData("42"), oneHull());
    later.removeHullShapeData("42");
    later.removeHullShapeData("absent");
}

TEST_F(PartCollisionCacheFiles, ThePartStorageFileIsPreferred)
{
    // The folders must exist first, since std::ofstream does not create them. The temporary stream
    // closes at the end of the statement, so the bytes are on disk before the cache looks.
    std::filesystem::create_directories(m_root / "part_storage" / "part_collision");
    std::ofstream(m_root / "part_storage" / "part_collision" / "42", std::ios::binary)
        << PartCollisionDataStream::encode(oneHull());
    PartCollisionCache cache(root());
    EXPECT_EQ(cache.getFilePath("42"), root() + "part_storage/part_collision/42");
    expectSame(cache.getHullShapeData("42"), oneHull());
}

TEST_F(PartCollisionCacheFiles, NothingIsWrittenOutsideTheEditorWithoutTheSetting)
{
    ZEPH::WorldConfig::Load("{\"forceWriteVHACDData\": false}");
    PartCollisionCache cache(root());
    cache.setHullShapeData("42", oneHull());
    // Not even the folder is created, while the record can still be read from memory.
    EXPECT_FALSE(std::filesystem::exists(m_root / "part_collision"));
    EXPECT_EQ(cache.getHullShapeData("42").hulls.size(), 1u);
}

TEST_F(PartCollisionCacheFiles, KeysThatAreNoSafeFileNameLiveInMemoryOnly)
{
    const std::string tooLong(129, 'a');
    for (const char* key : {"../escape", "a/b", "..", "a..b", "a\\b", "", "key with space", tooLong.c_str()})
    {
        // A new cache per key, so no record from an earlier key can answer.
        PartCollisionCache cache(root());
        EXPECT_FALSE(PartCollisionCache::isFileKey(key)) << key;
        EXPECT_TRUE(cache.getFilePath(key).empty());
        cache.setHullShapeData(key, oneHull());
        expectSame(cache.getHullShapeData(key), oneHull());
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_root));
    // The length limit is inclusive: 128 characters pass, 129 do not. A single dot is allowed, two
    // in a row are not.
    EXPECT_TRUE(PartCollisionCache::isFileKey(std::string(128, 'a').c_str()));
    EXPECT_TRUE(PartCollisionCache::isFileKey("-1234_a.b"));
}

TEST_F(PartCollisionCacheFiles, AFailedWriteIsReportedAndTheRecordKept)
{
    // A plain file takes the folder's name, so the folder cannot be made and the write has to
    // fail.
    std::ofstream(m_root / "part_collision") << "a file where the folder goes";
    PartCollisionCache cache(root());
    EXPECT_FALSE(PartCollisionDataStream(cache.getFilePath("42")).writeData(oneHull()));
    cache.setHullShapeData("42", oneHull());
    EXPECT_EQ(cache.getHullShapeData("42").hulls.size(), 1u);
}

TEST_F(PartCollisionCacheFiles, AnIndependentStructReaderReadsOurFile)
{
    PartCollisionCache cache(root());
    HullShapeData data = oneHull();
    data.hulls.push_back({{4, 5, 6}});
    cache.setHullShapeData("7", data);
    // The reader repeats the layout without using our code: after offset 21 each hull takes 4 +
    // 12p bytes for p points. The test o==len(b) also rejects trailing bytes; here 21 + 40 + 16 is
    // 77.
    const std::string program =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read()\n"
        "v,=struct.unpack_from('>B',b,0); vol,=struct.unpack_from('>f',b,1)\n"
        "c=struct.unpack_from('<3f',b,5); h,=struct.unpack_from('>I',b,17); o=21; hulls=[]\n"
        "for _ in range(h):\n"
        "  p,=struct.unpack_from('>I',b,o); o+=4\n"
        "  hulls.append([struct.unpack_from('<3f',b,o+12*i) for i in range(p)]); o+=12*p\n"
        "ok=(v==1 and vol==2.5 and c==(1,2,3) and o==len(b) and\n"
        "  hulls==[[(1,0,0),(0,1,0),(0,0,1)],[(4,5,6)]])\n"
        "sys.exit(0 if ok else 1)\n";
    // The program sits in double quotes for the shell, so it may contain single quotes but no
    // double quotes, dollar signs or backticks. The test needs python3 on the path.
    const std::string command =
        "python3 -c \"" + program + "\" '" + (m_root / "part_collision" / "7").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}
}

namespace
{
class PartCollisionCacheLife : public CSGShapeTest::ShapeFixture
{
};

TEST_F(PartCollisionCacheLife, ANewSceneManagerStartsAnEmptyCache)
{
    QUADRON::PartCollisionCache::get().setHullShapeData("memory", oneHull());
    ASSERT_EQ(QUADRON::PartCollisionCache::get().getHullShapeData("memory").hulls.size(), 1u);
    // Constructing the manager is the step under test; the same key is then looked up again
    // through get().
    InstanceTest::PlainSceneManager another(world.get());
    EXPECT_TRUE(QUADRON::PartCollisionCache::get().getHullShapeData("memory").hulls.empty());
}
}
