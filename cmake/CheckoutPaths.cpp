// Linked into every test and benchmark whose compile definitions name checkout files.
#include "cmake/CheckoutPaths.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <unordered_set>

namespace
{
struct Roots
{
    std::string source;
    std::string build;
};

// A path the environment gives relative to the folder the run started in stays right when a
// test changes its working folder later.
std::string absolutePath(const char* path)
{
    if (path[0] == '/')
        return path;
    char folder[PATH_MAX];
    if (!::getcwd(folder, sizeof folder))
        return path;
    return std::string(folder) + "/" + path;
}

// The build folder above the running executable and the checkout its CMakeCache.txt names.
Roots rootsAboveExecutable()
{
    Roots roots;
    char executable[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return roots;
    executable[length] = '\0';
    static const char homeKey[] = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::string folder(executable);
    for (auto slash = folder.rfind('/'); slash != std::string::npos && slash > 0; slash = folder.rfind('/'))
    {
        folder.resize(slash);
        std::FILE* cache = std::fopen((folder + "/CMakeCache.txt").c_str(), "r");
        if (!cache)
            continue;
        char line[PATH_MAX + sizeof homeKey];
        while (std::fgets(line, sizeof line, cache))
        {
            if (std::strncmp(line, homeKey, sizeof homeKey - 1) == 0)
            {
                std::string home(line + sizeof homeKey - 1);
                while (!home.empty() && (home.back() == '\n' || home.back() == '\r'))
                    home.pop_back();
                roots = {home, folder};
                break;
            }
        }
        std::fclose(cache);
        break;
    }
    return roots;
}

const Roots& roots()
{
    static const Roots found = [] {
        Roots roots;
        const char* source = std::getenv("PELORIN_SOURCE_ROOT");
        const char* build = std::getenv("PELORIN_BUILD_ROOT");
        if (source && *source && build && *build)
            return Roots{absolutePath(source), absolutePath(build)};
        roots = rootsAboveExecutable();
        if (roots.source.empty())
        {
            std::fprintf(stderr,
                         "This program reads files of its checkout and its build folder and finds neither: set "
                         "PELORIN_SOURCE_ROOT to the checkout and PELORIN_BUILD_ROOT to the build folder (CTest sets "
                         "both).\n");
            std::exit(2);
        }
        return roots;
    }();
    return found;
}

const char* below(const std::string& root, const char* relative)
{
    // Node-based: a path handed out keeps its address while others are added.
    static std::mutex lock;
    static std::unordered_set<std::string> paths;
    std::string path = *relative ? root + "/" + relative : root;
    const std::lock_guard<std::mutex> hold(lock);
    return paths.insert(std::move(path)).first->c_str();
}
} // namespace

namespace CheckoutPaths
{
const char* sourceFile(const char* relative)
{
    return below(roots().source, relative);
}

const char* buildFile(const char* relative)
{
    return below(roots().build, relative);
}
} // namespace CheckoutPaths
