/*
 * Runs the image scripts again and compares their output byte for byte with the images in the
 * engine texture folder, lets Python's zlib decode the same two images, and then builds cells from
 * the cloud map through CloudSerializer. The first two tests go through std::system and so need
 * python3 on the path.
 */
#include "client/render/cloud/CloudSerializer.h"

#include "tests/client/render/cloud/CloudImageFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
std::string texture(const std::string& name) { return std::string(PELORIN_ENGINE_TEXTURE_DIR) + "/" + name; }

TEST(CloudMedia, TheCloudImagesAreWhatTheirScriptsMake)
{
    const char* tmp = std::getenv("TEST_TMPDIR");
    const std::string folder = tmp != nullptr ? tmp : "/tmp";
    for (const auto& [script, name] : {std::pair{PELORIN_CLOUDS_PNG_SCRIPT, "clouds.png"},
                                       std::pair{PELORIN_CLOUD_NOISE_PNG_SCRIPT, "VolumetricCloudNoise.png"}})
    {
        SCOPED_TRACE(name);
        const std::string made = folder + "/again_" + name;
        ASSERT_EQ(std::system(("python3 '" + std::string(script) + "' '" + made + "'").c_str()), 0);
        // Byte equality covers the compressed stream too, so a zlib that packs differently fails
        // here even if the pixels agree.
        EXPECT_EQ(fileBytes(made), fileBytes(texture(name)));
        std::filesystem::remove(made);
    }
}

// The reader takes the first IDAT chunk and undoes no row filter, so it relies on one chunk and
// filter 0. A leading filter byte makes rows 1 + 256 * 4 = 1025 and 1 + 256 = 257 bytes long.
TEST(CloudMedia, PythonsZlibReadsTheirLayouts)
{
    // clouds.png: 256 x 256 RGBA whose alphas are 0 or 255, a fifth to three fifths of them
    // clouded; the noise: 256 x 256 grey from 0 to 255.
    const std::string check =
        "python3 -c \"import zlib,struct,sys\n"
        "def rows(path):\n"
        "    d=open(path,'rb').read(); w,h,b,t=struct.unpack('>IIBB',d[16:26]); i=d.index(b'IDAT')\n"
        "    n=struct.unpack('>I',d[i-4:i])[0]; return (w,h,b,t), zlib.decompress(d[i+4:i+4+n])\n"
        "head,p=rows(sys.argv[1]); a=[p[y*1025+1+4*x+3] for y in range(256) for x in range(256)]\n"
        "ok=head==(256,256,8,6) and set(a)=={0,255} and 0.2<a.count(255)/65536.0<0.6\n"
        "head,p=rows(sys.argv[2]); g=[p[y*257+1+x] for y in range(256) for x in range(256)]\n"
        "ok=ok and head==(256,256,8,0) and min(g)==0 and max(g)==255\n"
        "sys.exit(0 if ok else 1)\" '" +
        texture("clouds.png") + "' '" + texture("VolumetricCloudNoise.png") + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(CloudMedia, TheEngineCloudMapGivesCloudAndClearSky)
{
    CloudImageFolder folder;
    std::filesystem::copy_file(texture("clouds.png"), folder.gamePath("clouds.png"));
    QUADRON::CloudSerializer serializer("clouds.png");
    serializer.setSize({32, 32});
    serializer.setOrigin({100, -40});
    ASSERT_TRUE(serializer.rebuildCells());
    // The grid has 32 * 32 = 1024 places, so the bounds rule out a nearly empty and a nearly full
    // sky.
    EXPECT_GT(serializer.getCells().size(), 100u);
    EXPECT_LT(serializer.getCells().size(), 900u);
    EXPECT_FALSE(serializer.getSideFaces().empty());
}
}
