/*
 * Small helpers with which the timer tests look up nodes in a tree and take text apart.
 */
#pragma once

#include "engine/debug/TimerNode.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace DebugTest
{
constexpr std::int64_t Ms = 1000000; // nanoseconds

// The direct child of NODE called NAME, or null.
inline const ZEPH::TimerNode* child(const ZEPH::TimerNode& node, const char* name)
{
    for (const auto& candidate : node.getChildren())
    {
        if (candidate->getName() == name)
            return candidate.get();
    }
    return nullptr;
}

// Empty text gives no lines, and a line end at the very end adds no empty one.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}
}
