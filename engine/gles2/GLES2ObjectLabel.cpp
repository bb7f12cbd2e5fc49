/*
 * Passes debug labels for GL objects to the driver through an entry point looked up on first use
 * and kept for the process.
 */
#include "engine/gles2/GLES2ObjectLabel.h"

#include "engine/gles2/GLES2Dispatch.h"

#include <EGL/egl.h>

namespace ZEPH
{
namespace
{
using ObjectLabelEntry = void(GL_APIENTRY*)(GLenum kind, GLuint name, GLsizei length, const GLchar* label);

struct ObjectLabelLookup
{
    bool done = false;
    ObjectLabelEntry entry = nullptr;
};

ObjectLabelLookup& objectLabelLookup()
{
    static ObjectLabelLookup lookup;
    return lookup;
}
}

void GLES2ObjectLabel::set(GLenum kind, GLuint name, const String& text)
{
    if (GLES2Dispatch::isGLOff())
        return;
    ObjectLabelLookup& lookup = objectLabelLookup();
    if (!lookup.done)
    {
        // Set before the lookup, so a driver with neither name is asked only once. While GL is off
        // the return above comes first and leaves the lookup to a later label.
        lookup.done = true;
        lookup.entry = reinterpret_cast<ObjectLabelEntry>(eglGetProcAddress("glObjectLabel"));
        if (lookup.entry == nullptr)
            lookup.entry = reinterpret_cast<ObjectLabelEntry>(eglGetProcAddress("glObjectLabelKHR"));
    }
    if (lookup.entry != nullptr)
        lookup.entry(kind, name, static_cast<GLsizei>(text.size()), text.c_str());
}

bool GLES2ObjectLabel::isAvailable() { return objectLabelLookup().entry != nullptr; }
}
