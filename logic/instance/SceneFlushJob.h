#pragma once

namespace QUADRON
{
// What the scene's tick asks of the network-ownership job it holds: one flush a tick. The
// physics world's job implements it; the client scene supplies and owns the job.
class SceneFlushJob
{
public:
    virtual void flush() = 0;

protected:
    ~SceneFlushJob() = default;
};
}
