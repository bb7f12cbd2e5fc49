#pragma once

#include "engine/memory/StlAllocator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ZEPH
{
// Spreads the ageing of delayed resource releases over the frames: five groups of managers, one
// group a frame, each group on five consecutive frames out of every 25 and each time with five
// frames' worth of time, so that ages follow real time. The groups, in order: textures and GUI
// imagesets; meshes; skeletons; animations; delayed actors. Each manager adds its task to its
// group when it is created.
class DelayReleaseSchedule
{
public:
    enum Group : std::uint32_t
    {
        TexturesAndImagesets,
        Meshes,
        Skeletons,
        Animations,
        DelayedActors,
        GroupCount
    };
    static constexpr std::uint32_t FramesPerGroup = 5;

    // Receives the age to add, in milliseconds.
    using Task = std::function<void(std::uint32_t ageMilliseconds)>;

    static Group groupOfFrame(std::uint32_t windowFrames)
    {
        return static_cast<Group>((windowFrames % (GroupCount * FramesPerGroup)) / FramesPerGroup);
    }

    void add(Group group, Task task) { m_tasks[group].push_back(std::move(task)); }
    void clear();

    // Runs the tasks of the frame's group.
    void run(std::uint32_t windowFrames, std::uint32_t lastFrameMilliseconds) const;

private:
    std::array<std::vector<Task, SA<Task>>, GroupCount> m_tasks;
};
}
