#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace Bench
{
namespace
{
double bestOfRatioRuns(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

double medianOfRatioRuns(std::vector<double>& times)
{
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}
}

bool RatioReporter::groupThenKind(const std::string& name, std::string& group, std::string& kind)
{
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos)
        return false;
    const std::size_t end = name.find('/', slash + 1);
    group = name.substr(0, slash);
    kind = name.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
    return true;
}

bool RatioReporter::operationThenKind(const std::string& name, std::string& group, std::string& kind)
{
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string::npos)
        return false;
    group = name.substr(0, underscore);
    kind = name.substr(underscore + 1);
    return true;
}

RatioReporter::RatioReporter(std::string title, std::string oursKind, std::string referenceKind,
                             Classifier classify)
    : m_strTitle(std::move(title)), m_strOurs(std::move(oursKind)), m_strReference(std::move(referenceKind)),
      m_classify(std::move(classify))
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
        std::string group;
        std::string kind;
        // The name without an aggregate's suffix.
        if (!m_classify(run.run_name.str(), group, kind))
            continue;
        const double time = m_bCpuTime ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
        if (run.run_type == Run::RT_Iteration)
            m_times[group][kind].push_back(time);
        else if (run.aggregate_name == "median")
            m_medians[group][kind] = time;
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n%s (best / median):\n", m_strTitle.c_str());
    for (auto& [group, times] : m_times)
    {
        const auto ours = times.find(m_strOurs);
        const auto reference = times.find(m_strReference);
        if (ours == times.end() || reference == times.end())
            continue;
        const double referenceBest = bestOfRatioRuns(reference->second);
        const double referenceMedian = medianOfRatioRuns(reference->second);
        if (referenceBest > 0 && referenceMedian > 0)
            std::printf("  %-18s %.2fx / %.2fx\n", group.c_str(), bestOfRatioRuns(ours->second) / referenceBest,
                        medianOfRatioRuns(ours->second) / referenceMedian);
    }
    // With --benchmark_report_aggregates_only the single runs never reach a reporter: only the
    // medians can be compared.
    for (const auto& [group, medians] : m_medians)
    {
        const auto ours = medians.find(m_strOurs);
        const auto reference = medians.find(m_strReference);
        if (m_times.count(group) == 0 && ours != medians.end() && reference != medians.end() && reference->second > 0)
            std::printf("  %-18s median %.2fx\n", group.c_str(), ours->second / reference->second);
    }
}

int runBenchmarks(int argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

int runInterleavedBenchmarks(int argc, char** argv, RatioReporter& reporter)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    arguments.push_back(nullptr);
    return runBenchmarks(static_cast<int>(arguments.size()) - 1, arguments.data(), reporter);
}
}
