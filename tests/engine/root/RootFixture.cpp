/*
 * Gives a test its own temporary engine folder and a root wired to the start-up steps, and takes
 * both down afterwards. The step observer turns what the root creates and destroys into the trace,
 * while tests write their files first and then pass makeConfig to initialize.
 */
#include "tests/engine/root/RootFixture.h"

#include "engine/startup/EngineStartup.h"

#include "tests/engine/system/LogCapture.h"
#include "tests/support/StaleTempFolders.h"

#include <fstream>

namespace ZEPH
{
void RootFixture::SetUp()
{
    LogCapture::install();
    m_folder = TestSupport::makeTempFolder("pelorin-root-");
    m_pRoot = Singleton<Root>::create();
    installEngineStartup(*m_pRoot);
    m_pRoot->setStepObserver([this](const RootStepEvent& event) {
        // The event's kind indexes this table, so its order has to follow that enumeration.
        static const char* const kinds[] = {"Create:", "Destroy:", "Empty:"};
        m_trace.push_back(std::string(kinds[event.kind]) + event.name);
    });
}

void RootFixture::TearDown()
{
    // Runs even after a test has called destroy itself, and while the trace the observer writes to
    // still exists.
    if (m_pRoot != nullptr)
        m_pRoot->destroy();
    Singleton<Root>::destroy();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void RootFixture::writeFile(const std::string& relativePath, const std::string& text) const
{
    const std::filesystem::path path = m_folder / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

RootConfig RootFixture::makeConfig() const
{
    RootConfig config;
    config.rootPath = m_folder.string().c_str(); // no trailing separator: the root adds it
    config.resourceConfigFile = (m_folder / "resource.cfg").string().c_str();
    config.engineConfigFile = (m_folder / "config/engine.json").string().c_str();
    config.synchronous = true;
    config.resourceLocation = "g1001";
    return config;
}
}
