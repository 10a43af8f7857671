#pragma once

#include "browser/BrowserDriver.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

class QJsonObject;

namespace lw::test {

// A browser driver with a page held in memory: elements by name, each with or without a value
// and a checked state. Every call answers from the event loop and is written to `log`.
class FakeBrowserDriver : public QObject, public BrowserDriver {
    Q_OBJECT

public:
    struct Element {
        bool hasValue = true;
        bool hasChecked = true;
        QString value;
        bool checked = false;
    };

    QList<BrowserWindow> windows;
    QString listError; // listWindows fails with it when set
    QString openError; // openWindow fails with it when set
    bool documentFails = false;
    QSet<QString> failingLookups;       // names whose lookup fails
    QMap<QString, QList<Element>> page; // what every window shows, but those below
    QSet<QString> formless;             // target ids of windows whose page holds no named element
    QStringList log; // "open <address>", "show <target>", "document <target>", "value name#i=text", ...
    QStringList opened;
    QList<QByteArray> shownAtAnswer; // of each file opened: its bytes when openWindow answered

    void openWindow(const QString& address, BrowserCallback<Done> done) override;
    void listWindows(BrowserCallback<QList<BrowserWindow>> done) override;
    void showWindow(const BrowserWindow& window, BrowserCallback<Done> done) override;
    void document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) override;
    // The first profile of the request whose signature keys the page holds (every element is looked
    // up by its key alone), then each write on its own, as the real driver does: false when the
    // lookup fails, the element is missing or does not take the property; none when no profile
    // matches, logged as "no form <target>". A value write of any kind is logged as "value".
    void applyWrites(const BrowserDocument& document, const FillRequest& request,
                     BrowserCallback<WriteOutcomes> done) override;
    // Logged as "files <key>=<file>|<file>"; fails when the page lacks the key.
    void giveFiles(const BrowserWindow& window, const BrowserDocument& document, const ElementLookup& input,
                   const QStringList& files, BrowserCallback<Done> done) override;
    void release(const BrowserDocument& document) override;

private:
    bool apply(const QJsonObject& write);
    template <typename T> void answer(BrowserCallback<T> done, BrowserResult<T> result);
};

} // namespace lw::test
