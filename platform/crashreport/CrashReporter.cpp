/*
 * Keeps the arguments of the latest start in one process-wide record, which start fills, the
 * getters read and reset returns to its defaults.
 */
#include "platform/crashreport/CrashReporter.h"

namespace Platform
{
namespace
{
struct CrashReporterState
{
    bool started = false;
    CrashReporter::StartCall last;
};

CrashReporterState& crashReporterState()
{
    static CrashReporterState state;
    return state;
}
}

bool CrashReporter::start(const std::string& userId, const std::string& version, const std::string& applicationId)
{
    CrashReporterState& state = crashReporterState();
    state.last = {userId, version, applicationId};
    state.started = true;
    return true;
}

bool CrashReporter::isStarted() { return crashReporterState().started; }

// The reference is to the shared record, so a later start or reset changes what its holder sees.
const CrashReporter::StartCall& CrashReporter::lastStart() { return crashReporterState().last; }

void CrashReporter::reset() { crashReporterState() = {}; }
}
