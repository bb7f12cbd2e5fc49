#pragma once

#include "logic/scriptlib/profiler/LuaSamplingProfiler.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <string>
#include <unistd.h>

// The profiler's cases: the log captured, a profile folder of the case's own, and code run in
// the state L, which each fixture opens.
class ProfilerCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        // Named for the process too: another run of the binary at the same time removes its own.
        m_folder = std::filesystem::temp_directory_path() /
                   ("lsprofiler-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        QUADRON::LuaSamplingProfiler::instance().setWritableFolder(m_folder.string());
    }

    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The error text of the code, "" when it ran.
    std::string run(const std::string& code)
    {
        if (luaL_dostring(L, code.c_str()) == LUA_OK)
            return {};
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }

    lua_State* L = nullptr;
    std::filesystem::path m_folder;
};
