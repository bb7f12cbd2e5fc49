// The main() of a benchmark folder's executable: runs one of the programs compiled into it on
// its own benchmarks, as its own executable did.
#include "cmake/BenchPrograms.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The name of the benchmark that marks where a program's benchmarks begin; it never runs.
constexpr char kMark[] = "bench_program:";
constexpr char kProgramFlag[] = "--bench_program=";
constexpr char kCheckFlag[] = "--bench_program_check";
constexpr char kFilterFlag[] = "--benchmark_filter=";

struct Program
{
    // A null main means that defaultMain runs the program.
    std::string name;
    BenchPrograms::Main main = nullptr;
};

std::vector<Program>& programs()
{
    // A function-local static is built on first use. begins() and hasMain() run from static
    // initialisers of other units, whose order is not fixed, so a namespace-scope vector might not
    // exist yet.
    static std::vector<Program> all;
    return all;
}

Program* findProgram(const std::string& name)
{
    // The pointer goes into the vector, so a later begins() may invalidate it; use it at once or
    // after static initialisation.
    for (Program& program : programs())
        if (program.name == name)
            return &program;
    return nullptr;
}

void markOnly(benchmark::State& state)
{
    for (auto _ : state)
    {
    }
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Sets Google Benchmark's flags from FLAGS (as on a command line after PROGRAM).
void setFlags(const std::string& program, std::vector<std::string> flags)
{
    // Initialize expects the program name first, and takes writable char pointers, hence the
    // by-value copy of the flags. The closing null is not counted in argc.
    flags.insert(flags.begin(), program);
    std::vector<char*> argv;
    for (std::string& flag : flags)
        argv.push_back(flag.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(flags.size());
    benchmark::Initialize(&argc, argv.data());
}

// The names of the benchmarks SPEC selects, in the order they registered; false where SPEC is
// not a filter (ERROR says why).
bool listBenchmarks(const std::string& program, const std::string& spec, std::vector<std::string>& names,
                    std::string& error)
{
    // In listing mode RunSpecifiedBenchmarks prints the matching names instead of running them.
    // The flag is global, so it must be switched off again below, or the real run would only list
    // too.
    setFlags(program, {"--benchmark_list_tests=true"});
    std::ostringstream out;
    std::ostringstream err;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&err);
    benchmark::RunSpecifiedBenchmarks(&reporter, spec);
    setFlags(program, {"--benchmark_list_tests=false"});
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    error = err.str();
    // A valid filter that matches nothing still counts as success, with names left empty.
    return names.size() > 0 || error.find("Failed to match") != std::string::npos;
}

// Each program's benchmarks, and the programs each benchmark name belongs to.
struct Owners
{
    std::map<std::string, std::set<std::string>> benchmarksOf;
    std::map<std::string, std::set<std::string>> programsOf;
};

Owners ownersOf(const std::vector<std::string>& all)
{
    Owners owners;
    std::string current;
    for (const std::string& name : all)
    {
        // Relies on registration order: a mark opens a program, and the names up to the next mark
        // are its own. The list "bench_program:a", "x/8", "bench_program:b", "x/8" gives a and b
        // one benchmark each, and gives x/8 the owners a and b.
        if (startsWith(name, kMark))
        {
            current = name.substr(std::strlen(kMark));
            // The bare lookup creates an empty set, so a program without benchmarks still has an
            // entry; main's benchmarksOf.at(name) needs it.
            owners.benchmarksOf[current];
            continue;
        }
        owners.benchmarksOf[current].insert(name);
        owners.programsOf[name].insert(current);
    }
    return owners;
}

// A program's benchmark named like another program's could not be told apart by its filter.
bool reportShared(const Owners& owners, const std::string* only)
{
    bool shared = false;
    for (const auto& [name, holders] : owners.programsOf)
    {
        // With only set, just the clashes that involve that program count; null checks them all.
        if (holders.size() < 2 || (only && holders.count(*only) == 0))
            continue;
        std::string list;
        for (const std::string& holder : holders)
            list += (list.empty() ? "" : ", ") + holder;
        std::fprintf(stderr, "benchmark \"%s\" is registered by several programs of this executable (%s): "
                             "give it a name of its own\n", name.c_str(), list.c_str());
        shared = true;
    }
    return shared;
}

std::string exactFilter(const std::vector<std::string>& names)
{
    // Names are escaped because they may hold regex characters, and anchored because a filter also
    // matches inside a name: unanchored, x/1 would select x/16 too. The names x/1 and y<int*> give
    // ^(x/1|y<int\*>)$.
    std::string filter = "^(";
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            filter += '|';
        for (char c : names[i])
        {
            if (std::strchr("\\^$.|?*+()[]{}", c))
                filter += '\\';
            filter += c;
        }
    }
    return filter + ")$";
}

int usage(const char* self)
{
    std::fprintf(stderr, "usage: %s --bench_program=<name> [benchmark options]\n       %s %s\nprograms:\n",
                 self, self, kCheckFlag);
    for (const Program& program : programs())
        std::fprintf(stderr, "  %s\n", program.name.c_str());
    return 2;
}

int defaultMain(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
}

namespace BenchPrograms
{
int begins(const char* name)
{
    // The mark is registered in the same call as the program, so begins() has to run before the
    // program's own benchmarks register.
    programs().push_back({name, nullptr});
    benchmark::RegisterBenchmark((std::string(kMark) + name).c_str(), markOnly);
    return 0;
}

int hasMain(const char* name, Main main)
{
    // Needs begins() for the same name to have run already; otherwise the main is dropped without
    // a message.
    if (Program* program = findProgram(name))
        program->main = main;
    return 0;
}
}

int main(int argc, char** argv)
{
    const std::string self = argv[0];
    const std::string first = argc > 1 ? argv[1] : "";
    std::vector<std::string> all;
    std::string error;
    // The full list is needed only for these two modes; other command lines end in usage() below.
    if (first == kCheckFlag || startsWith(first, kProgramFlag))
    {
        if (!listBenchmarks(self, ".", all, error))
        {
            std::fprintf(stderr, "%s", error.c_str());
            return 1;
        }
    }
    const Owners owners = ownersOf(all);
    if (first == kCheckFlag)
    {
        // Problems are gathered rather than stopping at the first, so one check run reports shared
        // names and empty programs together.
        bool failed = reportShared(owners, nullptr);
        for (const Program& program : programs())
        {
            auto found = owners.benchmarksOf.find(program.name);
            if (found == owners.benchmarksOf.end() || found->second.empty())
            {
                std::fprintf(stderr, "program %s registers no benchmark\n", program.name.c_str());
                failed = true;
            }
        }
        return failed ? 1 : 0;
    }
    if (!startsWith(first, kProgramFlag))
        return usage(argv[0]);

    const std::string name = first.substr(std::strlen(kProgramFlag));
    const Program* program = findProgram(name);
    if (!program)
    {
        std::fprintf(stderr, "%s holds no benchmark program %s\n", argv[0], name.c_str());
        return usage(argv[0]);
    }
    if (reportShared(owners, &name))
        return 1;

    // The program runs as its own executable did: named as its launcher beside this one, with
    // the options it was given, on the benchmarks of its filter that are its own.
    const size_t slash = self.rfind('/');
    // For example, /b/bench/all with the program foo becomes /b/bench/foo; without a slash it is
    // just foo.
    std::vector<std::string> arguments{slash == std::string::npos ? name : self.substr(0, slash + 1) + name};
    std::string spec = ".";
    for (int i = 2; i < argc; ++i)
    {
        // The caller's filter is held back from the program's arguments, since an exact one
        // replaces it below. If several are given, the last wins.
        if (startsWith(argv[i], kFilterFlag))
            spec = argv[i] + std::strlen(kFilterFlag);
        else
            arguments.push_back(argv[i]);
    }
    if (spec.empty() || spec == "all")
        spec = ".";
    std::vector<std::string> selected;
    // The filter runs over the benchmarks of the whole executable; the loop below then keeps the
    // program's own.
    if (!listBenchmarks(self, spec, selected, error))
    {
        std::fprintf(stderr, "%s", error.c_str());
        return 1;
    }
    const std::set<std::string>& own = owners.benchmarksOf.at(name);
    std::vector<std::string> chosen;
    std::set<std::string> seen;
    // Marks drop out here because ownersOf never puts them in a program's set. seen removes
    // repeated names while the registration order stays.
    for (const std::string& benchmark : selected)
        if (own.count(benchmark) && seen.insert(benchmark).second)
            chosen.push_back(benchmark);
    if (chosen.empty())
    {
        std::fprintf(stderr, "Failed to match any benchmarks against regex: %s\n", spec.c_str());
        // Matching nothing is reported but is not a failure. Returning here also keeps exactFilter
        // from getting an empty list.
        return 0;
    }
    const std::string filter = std::string(kFilterFlag) + exactFilter(chosen);
    // Also set beforehand, for a main that reads no command line.
    setFlags(arguments[0], {filter});
    arguments.push_back(filter);
    std::vector<char*> programArgv;
    // The pointers go into the strings of arguments, so the vector must not change from here until
    // the program returns.
    for (std::string& argument : arguments)
        programArgv.push_back(argument.data());
    programArgv.push_back(nullptr);
    const int programArgc = static_cast<int>(arguments.size());
    return (program->main ? program->main : defaultMain)(programArgc, programArgv.data());
}
