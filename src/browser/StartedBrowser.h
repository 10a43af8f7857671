#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace lw {

// A browser program that Lotwright started detached and that has not answered yet. Whatever it
// starts is held from the start: on Linux the process group it runs in (a launcher that starts
// the browser in the background and returns leaves the browser there), on Windows a job object
// that the processes it starts join too.
struct StartedBrowser {
    qint64 pid = 0;
    qint64 group = 0; // the process group of its own, 0 when it shares ours or is gone
};

// Starts `program` detached (its windows outlive Lotwright) in `folder` with `arguments`, an
// argument list that no shell sees, its input and output going nowhere, and takes hold of it at
// once (holdStartedBrowser()). Nullopt when it cannot be started: startFailureText() says so.
std::optional<StartedBrowser> startBrowser(const QString& program, const QStringList& arguments,
                                           const QString& folder);
// The message for a browser `program` that could not be started, naming the settings file.
QString startFailureText(const QString& program, const QString& settingsPath);

// Takes hold of the program `pid` just started (taken at once, while it still runs).
StartedBrowser holdStartedBrowser(qint64 pid);
// The browser answered: it runs on as the seller's, and is let go without ending anything.
void keepStartedBrowser(const StartedBrowser& started);
// The browser did not answer in time: it ends with whatever it started (the program alone when
// nothing else could be held).
void endStartedBrowser(const StartedBrowser& started);

} // namespace lw
