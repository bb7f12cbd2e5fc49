#pragma once

#include "tests/media/shader/MediaShaderTest.h"

namespace ZEPH
{
// The Mesa renderer over the media tree for a fixture that sets up a world of its own around it:
// opened and closed by that fixture rather than run as a test.
class MediaShaderContext : public MediaShaderTest
{
public:
    void TestBody() override {}
    void open() { SetUp(); }
    void close() { TearDown(); }
    GLES2Renderer* renderer() const { return m_pRenderer; }
};
}
