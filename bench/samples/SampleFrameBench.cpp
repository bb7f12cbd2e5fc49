// The sample game's frame against the machine's limit. Ours is the client (pelorin) run headless
// in the sample's run folder; the reference is bare_sample_load, a bare OpenGL ES program that
// draws the sample frame's load: as many draws and triangles as the client's frame sends the
// driver (counted in a run of the client with FrameDrawCount preloaded), textured and depth
// tested, at the same size, surfaceless. Each runs for 300 and for 1,300 frames back to back, so
// that start-up and shut-down cancel out: an iteration's time is the extra 1,000 frames' wall
// time over 1,000. Counters: cpu_ms, a frame's processor time (every thread, the driver's
// too), cores, that over the wall time, and the frame's draws and triangles.
// "ratio" is the client's frame over the bare program's (target at most 1.6). The "window" groups
// put the client's frame in a window of a virtual X server (Xvfb, started by the benchmark on the
// same cores) against the same client headless (target at most 1.15).

#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/ShellQuoted.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
struct FrameSize
{
    int width;
    int height;
};
constexpr FrameSize Sizes[] = {{800, 600}, {1280, 720}};
constexpr int FewFrames = 300;
constexpr int ExtraFrames = 1000;
constexpr auto RunTimeLimit = std::chrono::minutes(10);

using Clock = std::chrono::steady_clock;

// The sample's run folder, as scripts/assemble-sample-run.sh makes it, for the process's life.
struct SampleRunFolder
{
    SampleRunFolder()
    {
        // The script puts the engine's folder beside the run folder: both stay under folder.
        run = folder / "run";
        const std::string command =
            Bench::shellQuoted(std::string(PELORIN_SOURCE_DIR) + "/scripts/assemble-sample-run.sh") + " " +
            Bench::shellQuoted(run.string());
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("assembling the sample run folder failed: " + command);
    }
    // The client reads its frame size from the run folder.
    void setFrameSize(FrameSize size) const
    {
        std::ofstream(run / "simulatorconfig.json")
            << "{\"screenWidth\": " << size.width << ", \"screenHeight\": " << size.height << "}\n";
    }
    Bench::ScratchFolder folder{"sample-bench"};
    std::filesystem::path run;
};

SampleRunFolder& runFolder()
{
    static SampleRunFolder folder;
    return folder;
}

struct RunTimes
{
    bool ended = false;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
};

double secondsOf(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; }

std::string nameOf(const std::string& variable) { return variable.substr(0, variable.find('=')); }

// Runs program to its end in folder, its output into log, with our environment and the extra
// variables ("NAME=value", each in place of ours of that name); ended is false when it did not
// start, failed or took too long.
RunTimes runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                    const std::filesystem::path& log, const std::vector<std::string>& extraEnvironment = {})
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables(extraEnvironment);
    std::vector<std::string> replaced;
    for (const std::string& variable : variables)
        replaced.push_back(nameOf(variable));
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::find(replaced.begin(), replaced.end(), nameOf(*variable)) == replaced.end())
            envp.push_back(*variable);
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    RunTimes times;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return times;
    int status = 0;
    rusage usage{};
    // Polled so that a hung run is ended; a millisecond's poll is lost in 1,000 frames.
    while (::wait4(pid, &status, WNOHANG, &usage) == 0)
    {
        if (Clock::now() - start > RunTimeLimit)
        {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            return times;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    times.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    times.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    times.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return times;
}

std::filesystem::path logOf(const char* name) { return runFolder().folder / (std::string(name) + ".log"); }

// A virtual X server of the benchmark's own, on a display number it picks itself, for the
// process's life; it inherits the benchmark's cores, as a desktop's server shares the player's.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        const std::string writeEnd = std::to_string(pipeEnds[1]);
        const std::vector<std::string> arguments = {"Xvfb",   "-displayfd", writeEnd,     "-screen", "0",
                                                    "1920x1080x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logOf("xvfb").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const bool spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        if (!spawned)
            m_pid = 0;
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (spawned && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipeEnds[0]);
        if (!number.empty())
            m_strName = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (m_pid == 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    // Empty when Xvfb did not start.
    const std::string& name() const { return m_strName; }

private:
    pid_t m_pid = 0;
    std::string m_strName;
};

const std::string& virtualDisplayName()
{
    static VirtualDisplay display;
    return display.name();
}

// Where the client shows its frame.
enum class Screen
{
    Headless,
    Window,
};

RunTimes runClient(FrameSize size, int frames, Screen screen = Screen::Headless,
                   std::vector<std::string> extraEnvironment = {})
{
    runFolder().setFrameSize(size);
    if (screen == Screen::Window)
        extraEnvironment.insert(extraEnvironment.end(),
                                {"DISPLAY=" + virtualDisplayName(), "SDL_VIDEODRIVER=x11"});
    return runProgram({PELORIN_CLIENT, "--frames", std::to_string(frames)}, runFolder().run, logOf("client"),
                      extraEnvironment);
}

struct FrameLoad
{
    long draws = 0;
    long triangles = 0;
};

// The draws and triangles of the client's steady frame: the commonest of a counted run's frames
// that draw at all (the first frames load the world and draw less).
FrameLoad countClientFrame(FrameSize size)
{
    const std::filesystem::path counts = runFolder().folder / "frame-draw-count.txt";
    const RunTimes run = runClient(size, FewFrames, Screen::Headless,
                                   {std::string("LD_PRELOAD=") + FRAME_DRAW_COUNT, "PELORIN_FRAME_DRAW_COUNT=" + counts.string()});
    std::map<std::pair<long, long>, int> frames;
    std::ifstream lines(counts);
    long draws = 0;
    long triangles = 0;
    while (run.ended && lines >> draws >> triangles)
        if (draws != 0)
            ++frames[{draws, triangles}];
    FrameLoad load;
    int most = 0;
    for (const auto& [frame, count] : frames)
        if (count > most)
        {
            most = count;
            load = {frame.first, frame.second};
        }
    return load;
}

const FrameLoad& clientFrameLoad(FrameSize size)
{
    static std::map<std::pair<int, int>, FrameLoad> loads;
    const std::pair<int, int> key{size.width, size.height};
    auto found = loads.find(key);
    if (found == loads.end())
        found = loads.emplace(key, countClientFrame(size)).first;
    return found->second;
}

// One pair of runs: the extra frames' wall and processor time a frame, false when a run failed.
template <typename Run>
bool timeExtraFrames(benchmark::State& state, Run run, const char* log)
{
    const RunTimes few = run(FewFrames);
    const RunTimes many = run(FewFrames + ExtraFrames);
    if (!few.ended || !many.ended)
    {
        state.SkipWithError(("a run failed; its output is in " + logOf(log).string()).c_str());
        return false;
    }
    const double wall = (many.wallSeconds - few.wallSeconds) / ExtraFrames;
    const double cpu = (many.cpuSeconds - few.cpuSeconds) / ExtraFrames;
    state.SetIterationTime(std::max(wall, 1e-9));
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["cores"] = wall > 0.0 ? cpu / wall : 0.0;
    return true;
}

bool frameLoadFound(benchmark::State& state, const FrameLoad& load)
{
    if (load.draws == 0)
    {
        state.SkipWithError(("the counted run of the client drew nothing; its output is in " + logOf("client").string())
                                .c_str());
        return false;
    }
    state.counters["draws"] = static_cast<double>(load.draws);
    state.counters["triangles"] = static_cast<double>(load.triangles);
    return true;
}

void clientFrame(benchmark::State& state)
{
    const FrameSize size = Sizes[state.range(0)];
    const Screen screen = static_cast<Screen>(state.range(1));
    if (!frameLoadFound(state, clientFrameLoad(size)))
        return;
    if (screen == Screen::Window && virtualDisplayName().empty())
    {
        state.SkipWithError(("Xvfb (package xvfb) did not start; its output is in " + logOf("xvfb").string()).c_str());
        return;
    }
    for (auto _ : state)
        if (!timeExtraFrames(state, [size, screen](int frames) { return runClient(size, frames, screen); }, "client"))
            return;
}

void bareFrame(benchmark::State& state)
{
    const FrameSize size = Sizes[state.range(0)];
    const FrameLoad& load = clientFrameLoad(size);
    if (!frameLoadFound(state, load))
        return;
    const auto run = [size, load](int frames) {
        return runProgram({BARE_SAMPLE_LOAD, "--frames", std::to_string(frames), "--width", std::to_string(size.width),
                           "--height", std::to_string(size.height), "--draws", std::to_string(load.draws),
                           "--triangles", std::to_string(load.triangles)},
                          runFolder().folder.path(), logOf("bare"));
    };
    for (auto _ : state)
        if (!timeExtraFrames(state, run, "bare"))
            return;
}

void registerFrameSizes()
{
    for (int index = 0; index < static_cast<int>(std::size(Sizes)); ++index)
    {
        const std::string size = std::to_string(Sizes[index].width) + "x" + std::to_string(Sizes[index].height);
        struct Row
        {
            std::string name;
            void (*function)(benchmark::State&);
            Screen screen;
        };
        const Row rows[] = {{size + "/reference", &bareFrame, Screen::Headless},
                            {size + "/ours", &clientFrame, Screen::Headless},
                            {size + " window/reference", &clientFrame, Screen::Headless},
                            {size + " window/ours", &clientFrame, Screen::Window}};
        for (const Row& row : rows)
            benchmark::RegisterBenchmark(row.name.c_str(), row.function)
                ->Args({index, static_cast<int>(row.screen)})
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    }
}
}

int main(int argc, char** argv)
{
    // Both programs headless and surfaceless whatever the machine has (the window rows name their
    // own display), and silent.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    registerFrameSizes();
    Bench::RatioReporter reporter("sample frame / bare OpenGL ES program drawing its load (target at most 1.6); "
                                  "window: the frame in an Xvfb window / headless (target at most 1.15)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
