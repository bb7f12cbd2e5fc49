/*
 * Hands the points to the external qconvex program in a temporary file and reads the hull's volume
 * back through a pipe. A temporary that cannot be made, a reply that does not parse or a non-zero
 * exit gives -1.
 */
#include "tests/platform/decomposition/support/QconvexVolume.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace DecompositionFixtures
{
double qconvexVolume(const std::vector<double>& points)
{
    const char* folder = std::getenv("TEST_TMPDIR");
    std::string path = std::string(folder != nullptr && *folder ? folder : "/tmp") + "/qconvex-XXXXXX";
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0)
        return -1.0;
    ::close(descriptor);
    {
        std::ofstream input(path);
        // Seventeen significant digits carry a double through text without changing its value.
        input.precision(17);
        input << "3\n" << points.size() / 3 << "\n";
        for (std::size_t i = 0; i + 2 < points.size(); i += 3)
            input << points[i] << ' ' << points[i + 1] << ' ' << points[i + 2] << '\n';
    }
    // FS prints "0" and then "2 area volume".
    const std::string command = "qconvex FS TI '" + path + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    double volume = -1.0;
    if (pipe != nullptr)
    {
        int unused = 0, count = 0;
        double area = 0.0, read = 0.0;
        if (std::fscanf(pipe, "%d %d %lf %lf", &unused, &count, &area, &read) == 4 && count == 2)
            volume = read;
        // The exit code is known once the pipe closes, so a volume that parsed is still dropped
        // when the program failed.
        if (::pclose(pipe) != 0)
            volume = -1.0;
    }
    std::remove(path.c_str());
    return volume;
}
}
