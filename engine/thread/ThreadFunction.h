#pragma once

namespace ZEPH
{
class ThreadBase;

// What an engine thread runs: its owner's Run.
class ThreadFunction
{
public:
    void setOwner(ThreadBase* owner) { m_pOwner = owner; }
    ThreadBase* getOwner() const { return m_pOwner; }
    void run() const;

private:
    ThreadBase* m_pOwner = nullptr;
};
}
