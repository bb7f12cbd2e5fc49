#pragma once

#include "engine/thread/ThreadBase.h"

namespace ZEPH
{
// The engine's loading thread: textures, meshes, actors, effects and scene pieces are read and
// prepared here and answered on the main thread in the root's frame update.
class StreamThread : public ThreadBase
{
public:
    // The first stream thread made becomes the instance until it is destroyed.
    StreamThread();
    ~StreamThread() override;

    // Null until the root has created it.
    static StreamThread* Instance() { return s_pInstance; }

private:
    static inline StreamThread* s_pInstance = nullptr;
};
}
