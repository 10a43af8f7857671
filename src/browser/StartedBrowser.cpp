#include "browser/StartedBrowser.h"

#include <QDir>
#include <QProcess>

#ifdef Q_OS_WIN
#include <QHash>

#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace lw {

std::optional<StartedBrowser> startBrowser(const QString& program, const QStringList& arguments,
                                           const QString& folder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // The browser's chatter is not Lotwright's to show.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return std::nullopt;
    return holdStartedBrowser(pid);
}

QString startFailureText(const QString& program, const QString& settingsPath) {
    return u"ブラウザー「%1」を起動できませんでした。設定ファイル「%2」の BrowserPath と BrowserArguments を"
           u"確かめてください。"_s.arg(QDir::toNativeSeparators(program), settingsPath);
}

#ifdef Q_OS_WIN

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

#else

StartedBrowser holdStartedBrowser(qint64 pid) {
    if (pid <= 0)
        return {};
    const pid_t group = getpgid(static_cast<pid_t>(pid));
    return {pid, group > 0 && group != getpgrp() ? qint64(group) : 0};
}

void keepStartedBrowser(const StartedBrowser&) {}

// A launcher script that is still waiting ends before it runs the browser, and a browser that a
// launcher left running ends with the launcher's group.
void endStartedBrowser(const StartedBrowser& started) {
    if (started.group > 0)
        kill(-static_cast<pid_t>(started.group), SIGTERM);
    else if (started.pid > 0)
        kill(static_cast<pid_t>(started.pid), SIGTERM);
}

#endif

} // namespace lw
