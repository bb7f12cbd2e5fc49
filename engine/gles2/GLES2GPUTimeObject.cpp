/*
 * Measures GPU time with timer queries reached through function pointers that the whole process
 * shares. The first isSupported call or construction fills the shared table, and later calls read
 * it. Each object owns at most one query: callers put the work between begin and end, poll
 * isResultAvailable and then fetch getResult. An object made without support, or while GL is off,
 * keeps query 0, which turns its other operations into no-ops.
 */
#include "engine/gles2/GLES2GPUTimeObject.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2EGLCalls.h"
#include "engine/log/Log.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr GLenum kQueryResultEXT = 0x8866;
constexpr GLenum kQueryResultAvailableEXT = 0x8867;

// resolved records that a lookup took place and supported how it ended, so a failed lookup is not
// repeated at every construction.
struct TimerQueryEntryPoints
{
    void(GL_APIENTRY* getQueryObjectui64v)(GLuint, GLenum, GLuint64*) = nullptr;
    void(GL_APIENTRY* queryCounter)(GLuint, GLenum) = nullptr;
    void(GL_APIENTRY* beginQuery)(GLenum, GLuint) = nullptr;
    void(GL_APIENTRY* endQuery)(GLenum) = nullptr;
    void(GL_APIENTRY* deleteQueries)(GLsizei, const GLuint*) = nullptr;
    void(GL_APIENTRY* genQueries)(GLsizei, GLuint*) = nullptr;
    void(GL_APIENTRY* getQueryiv)(GLenum, GLenum, GLint*) = nullptr;
    bool resolved = false;
    bool supported = false;
};

TimerQueryEntryPoints& timerQueryEntryPoints()
{
    static TimerQueryEntryPoints entryPoints;
    return entryPoints;
}

template <typename Entry>
bool lookUpTimerEntry(Entry& entry, const char* name)
{
    // Entry is deduced from the table's field, so the cast gives each pointer the signature
    // declared there.
    entry = reinterpret_cast<Entry>(GLES2EGLCalls::get().getProcAddress(name));
    return entry != nullptr;
}

// Mesa hands out entry points for every name it knows, so the extension string decides too:
// queries of an unsupported extension never become available.
bool contextListsTimerQuery()
{
    // GetString answers null when no context is current, which counts as not listed.
    const GLubyte* extensions = GL::GetString(GL_EXTENSIONS);
    return extensions != nullptr &&
           std::strstr(reinterpret_cast<const char*>(extensions), "GL_EXT_disjoint_timer_query") != nullptr;
}

const TimerQueryEntryPoints& resolvedTimerQuery()
{
    TimerQueryEntryPoints& entries = timerQueryEntryPoints();
    if (!entries.resolved)
        GLES2GPUTimeObject::resolveEntryPoints();
    return entries;
}
}

void GLES2GPUTimeObject::resolveEntryPoints()
{
    TimerQueryEntryPoints& entries = timerQueryEntryPoints();
    bool found = lookUpTimerEntry(entries.getQueryObjectui64v, "glGetQueryObjectui64vEXT");
    // The lookup stands left of && so that it runs even after an earlier one failed; a repeated
    // resolve thus overwrites every pointer.
    found = lookUpTimerEntry(entries.queryCounter, "glQueryCounterEXT") && found;
    found = lookUpTimerEntry(entries.beginQuery, "glBeginQueryEXT") && found;
    found = lookUpTimerEntry(entries.endQuery, "glEndQueryEXT") && found;
    found = lookUpTimerEntry(entries.deleteQueries, "glDeleteQueriesEXT") && found;
    found = lookUpTimerEntry(entries.genQueries, "glGenQueriesEXT") && found;
    found = lookUpTimerEntry(entries.getQueryiv, "glGetQueryivEXT") && found;
    entries.supported = found && contextListsTimerQuery();
    entries.resolved = true;
    if (entries.supported)
        ZEPH_LOG_INFO("has GL_EXT_disjoint_timer_query extention");
    else
        ZEPH_LOG_INFO("does not have GL_EXT_disjoint_timer_query extention");
}

bool GLES2GPUTimeObject::isSupported() { return resolvedTimerQuery().supported; }

GLES2GPUTimeObject::GLES2GPUTimeObject()
{
    const TimerQueryEntryPoints& entries = resolvedTimerQuery();
    if (entries.supported && !GLES2Dispatch::isGLOff())
        entries.genQueries(1, &m_query);
}

GLES2GPUTimeObject::~GLES2GPUTimeObject()
{
    // The plain table is enough here, as the constructor has already had it resolved.
    const TimerQueryEntryPoints& entries = timerQueryEntryPoints();
    if (entries.supported && m_query != 0 && !GLES2Dispatch::isGLOff())
        entries.deleteQueries(1, &m_query);
}

void GLES2GPUTimeObject::begin()
{
    const TimerQueryEntryPoints& entries = timerQueryEntryPoints();
    if (entries.supported && m_query != 0 && !GLES2Dispatch::isGLOff())
        entries.beginQuery(TimeElapsed, m_query);
}

void GLES2GPUTimeObject::end()
{
    const TimerQueryEntryPoints& entries = timerQueryEntryPoints();
    if (entries.supported && m_query != 0 && !GLES2Dispatch::isGLOff())
        entries.endQuery(TimeElapsed);
}

bool GLES2GPUTimeObject::isResultAvailable()
{
    const TimerQueryEntryPoints& entries = timerQueryEntryPoints();
    // Answers true so that a caller polling for the result does not wait for a query that does not
    // exist.
    if (!entries.supported || m_query == 0 || GLES2Dispatch::isGLOff())
        return true;
    GLuint64 available = 0;
    entries.getQueryObjectui64v(m_query, kQueryResultAvailableEXT, &available);
    return available != 0;
}

std::uint64_t GLES2GPUTimeObject::getResult()
{
    const TimerQueryEntryPoints& entries = timerQueryEntryPoints();
    if (!entries.supported || m_query == 0 || GLES2Dispatch::isGLOff())
        return 0;
    GLuint64 elapsed = 0;
    // GL waits for the query to finish when the result is not there yet, so polling first avoids a
    // stall.
    entries.getQueryObjectui64v(m_query, kQueryResultEXT, &elapsed);
    return elapsed;
}
}
