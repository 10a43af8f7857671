#include "browser/StartedBrowser.h"

#include <QHash>

#include <windows.h>

namespace lw {

namespace {

// The job objects of the browsers started and not yet answering, by program.
QHash<qint64, HANDLE>& startedJobs() {
    static QHash<qint64, HANDLE> jobs;
    return jobs;
}

} // namespace

StartedBrowser holdStartedBrowser(qint64 pid) {
    HANDLE process = ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(pid));
    if (process) {
        HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
        if (job && ::AssignProcessToJobObject(job, process))
            startedJobs().insert(pid, job);
        else if (job)
            ::CloseHandle(job);
        ::CloseHandle(process);
    }
    return {pid, 0};
}

void keepStartedBrowser(const StartedBrowser& started) {
    if (HANDLE job = startedJobs().take(started.pid))
        ::CloseHandle(job);
}

void endStartedBrowser(const StartedBrowser& started) {
    if (started.pid <= 0)
        return;
    if (HANDLE job = startedJobs().take(started.pid)) {
        ::TerminateJobObject(job, 1);
        ::CloseHandle(job);
        return;
    }
    if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(started.pid))) {
        ::TerminateProcess(process, 1);
        ::CloseHandle(process);
    }
}

} // namespace lw
