/*
 * Holds the EGL functions as pointers that start at the linked library's own, in one shared set
 * reached through get(). Code that calls through the set picks up a replacement at its next call.
 */
#pragma once

#include <EGL/egl.h>

namespace ZEPH
{
// The EGL entry points of the context set-up, replaceable so that a driver's refusal can be
// played (the GL-off switch never touches them).
struct GLES2EGLCalls
{
    // The defaults belong to the type, so a freshly made GLES2EGLCalls holds the library's
    // functions, and assigning one to get() undoes every replacement.
    PFNEGLGETPROCADDRESSPROC getProcAddress = &eglGetProcAddress;
    EGLBoolean(EGLAPIENTRY* initialize)(EGLDisplay, EGLint*, EGLint*) = &eglInitialize;
    EGLBoolean(EGLAPIENTRY* bindAPI)(EGLenum) = &eglBindAPI;
    EGLBoolean(EGLAPIENTRY* getConfigs)(EGLDisplay, EGLConfig*, EGLint, EGLint*) = &eglGetConfigs;
    EGLBoolean(EGLAPIENTRY* chooseConfig)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*) = &eglChooseConfig;
    EGLBoolean(EGLAPIENTRY* getConfigAttrib)(EGLDisplay, EGLConfig, EGLint, EGLint*) = &eglGetConfigAttrib;
    EGLContext(EGLAPIENTRY* createContext)(EGLDisplay, EGLConfig, EGLContext, const EGLint*) = &eglCreateContext;
    EGLSurface(EGLAPIENTRY* createWindowSurface)(EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint*) =
        &eglCreateWindowSurface;
    EGLSurface(EGLAPIENTRY* createPbufferSurface)(EGLDisplay, EGLConfig, const EGLint*) = &eglCreatePbufferSurface;
    EGLBoolean(EGLAPIENTRY* makeCurrent)(EGLDisplay, EGLSurface, EGLSurface, EGLContext) = &eglMakeCurrent;
    EGLBoolean(EGLAPIENTRY* swapInterval)(EGLDisplay, EGLint) = &eglSwapInterval;
    EGLBoolean(EGLAPIENTRY* swapBuffers)(EGLDisplay, EGLSurface) = &eglSwapBuffers;
    EGLBoolean(EGLAPIENTRY* destroyContext)(EGLDisplay, EGLContext) = &eglDestroyContext;
    EGLBoolean(EGLAPIENTRY* destroySurface)(EGLDisplay, EGLSurface) = &eglDestroySurface;
    EGLBoolean(EGLAPIENTRY* terminate)(EGLDisplay) = &eglTerminate;

    static GLES2EGLCalls& get()
    {
        // Made at the first call, so it is ready even for code that runs during static
        // initialisation. The reference returned is to this one object, so changes last.
        static GLES2EGLCalls calls;
        return calls;
    }
};
}
