#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Bench
{
// Prints the console report, then for each group the time of our code over the time of the
// reference it is measured against in the same run, so the ratio holds on a noisy machine:
// the best (fastest run of each) and the median over the repetitions (one run without
// --benchmark_repetitions).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Finds a run's group and kind in its benchmark name; false leaves the run out.
    using Classifier = std::function<bool(const std::string& name, std::string& group, std::string& kind)>;

    // Names of the form "group/kind" or "group/kind/anything".
    static bool groupThenKind(const std::string& name, std::string& group, std::string& kind);
    // Names of the form "Operation_Kind".
    static bool operationThenKind(const std::string& name, std::string& group, std::string& kind);

    RatioReporter(std::string title, std::string oursKind, std::string referenceKind,
                  Classifier classify = groupThenKind);

    // Compares the runs' CPU time instead of their real time: for benchmarks whose timed work
    // all runs on the benchmark's thread, so that a core taken by other work for a while does
    // not count against either side.
    void compareCpuTime() { m_bCpuTime = true; }

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::string m_strTitle;
    std::string m_strOurs;
    std::string m_strReference;
    Classifier m_classify;
    bool m_bCpuTime = false;
    // Time of every repetition, by group and kind.
    std::map<std::string, std::map<std::string, std::vector<double>>> m_times;
    // Time of the median aggregate, by group and kind.
    std::map<std::string, std::map<std::string, double>> m_medians;
};

// The usual benchmark main, reporting through the given reporter.
int runBenchmarks(int argc, char** argv, RatioReporter& reporter);
// The same, with the repetitions of every benchmark shuffled among the others' by default, so that
// a stretch of a loaded machine falls on both sides of a ratio rather than on one (a flag given
// on the command line still decides).
int runInterleavedBenchmarks(int argc, char** argv, RatioReporter& reporter);
}
