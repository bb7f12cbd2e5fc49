// "shadow.effect" as the build writes it and "shadow.png" as the script made it.
#include "engine/effect/EffectLayer3DBillBoard.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectSystem.h"
#include "engine/stream/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace ZEPH;

namespace
{
// Opened as binary so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, which the size check on the effect then reports.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}
}

TEST(MediaEffects, TheShadowIsOneEndlessBillBoardLyingInTheGround)
{
    std::string bytes = readFile(std::string(PELORIN_ENGINE_EFFECT_DIR) + "/shadow.effect");
    ASSERT_EQ(bytes.size(), 207u);
    EffectSystem effect("shadow.effect", false, false);
    MemoryDataStream stream(bytes.data(), bytes.size());
    effect.importData(stream);
    ASSERT_EQ(effect.getLayers().size(), 1u);
    auto* layer = dynamic_cast<EffectLayer3DBillBoard*>(effect.getLayers()[0]);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getMaterial()->getTextureName(), "shadow.png");
    EXPECT_FLOAT_EQ(effect.getEffectTimeLength(), -1.0f) << "it never ends";
    ASSERT_EQ(layer->getKeyFrames().size(), 1u);
    // The quad's normal points up.
    const Vector3 normal = layer->getKeyFrames()[0]->m_qOrientation.rotate(Vector3::UNIT_Z);
    EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
    EXPECT_FALSE(effect.getBoundingBox().isValid);
}

TEST(MediaEffects, TheShadowTextureIsWhatItsScriptMakes)
{
    const char* tmp = std::getenv("TEST_TMPDIR");
    const std::string made = std::string(tmp != nullptr ? tmp : "/tmp") + "/shadow_again.png";
    const std::string command = "python3 '" + std::string(PELORIN_SHADOW_PNG_SCRIPT) + "' '" + made + "'";
    // Stops on failure, because the next step reads the file this command makes.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(made), readFile(std::string(PELORIN_ENGINE_TEXTURE_DIR) + "/shadow.png"));
    // Python's own zlib judges the committed file: 32 x 32 RGBA, dark at the centre, clear at the rim.
    const std::string check =
        "python3 -c \"import zlib,struct,sys; d=open(sys.argv[1],'rb').read(); "
        "w,h,b,t=struct.unpack('>IIBB',d[16:26]); i=d.index(b'IDAT'); n=struct.unpack('>I',d[i-4:i])[0]; "
        "p=zlib.decompress(d[i+4:i+4+n]); a=lambda x,y:p[y*(1+4*w)+1+4*x+3]; "
        "sys.exit(0 if (w,h,b,t)==(32,32,8,6) and a(16,16)==160 and a(0,0)==0 and a(16,0)<40 else 1)\" '" +
        std::string(PELORIN_ENGINE_TEXTURE_DIR) + "/shadow.png'";
    // Width, height, depth and colour type come from the header, and the four bytes before the
    // "IDAT" tag give the data's length. A row takes 1 + 4 * 32 = 129 bytes, the first being its
    // filter type, and alpha is a pixel's fourth byte: (16,16) is at 16 * 129 + 1 + 64 + 3 = 2132.
    // Alpha must be 160 there, 0 in the corner and below 40 at the middle of the top edge.
    EXPECT_EQ(std::system(check.c_str()), 0);
}
