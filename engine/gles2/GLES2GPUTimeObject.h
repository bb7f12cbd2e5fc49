#pragma once

#include "engine/debug/GPUTimeObject.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// A GPU time-elapsed query over GL_EXT_disjoint_timer_query. The seven entry points are looked
// up through eglGetProcAddress once per process; the timer is supported when all are found and
// the context lists the extension. Without support every operation does nothing and the result
// is available and 0. Main thread only.
class GLES2GPUTimeObject : public GPUTimeObject
{
public:
    static constexpr GLenum TimeElapsed = 0x88BF;

    GLES2GPUTimeObject();
    ~GLES2GPUTimeObject() override;
    GLES2GPUTimeObject(const GLES2GPUTimeObject&) = delete;
    GLES2GPUTimeObject& operator=(const GLES2GPUTimeObject&) = delete;

    void begin() override;
    void end() override;
    bool isResultAvailable() override;
    std::uint64_t getResult() override;

    static bool isSupported();
    // Looks the entry points up again, as the first construction does (after the EGL lookup was
    // replaced, or a context with other extensions was made).
    static void resolveEntryPoints();

    GLuint getQuery() const { return m_query; }

private:
    GLuint m_query = 0;
};
}
