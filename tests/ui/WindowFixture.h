#pragma once

#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "support/TempFolder.h"
#include "ui/BodyEditor.h"
#include "ui/MainWindow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <functional>
#include <memory>

namespace lw::test {

// A temporary program folder with a settings file ("lotwright.ini") and a MainWindow started on
// it. Destroying the fixture does not close the window, so no shutdown question comes up.
class WindowFixture {
public:
    // `settingsLines` become the "basicsetting" section (CR LF lines); nullopt writes no file.
    explicit WindowFixture(
        const std::optional<QStringList>& settingsLines = QStringList{QStringLiteral("TopMost=False")},
        const QString& arguments = QString());
    ~WindowFixture();

    MainWindow& window() { return *m_window; }
    Settings& settings() { return *m_settings; }
    const TempFolder& folder() const { return m_folder; }
    QString settingsPath() const { return m_paths.settingsPath; }
    QByteArray settingsBytes() const { return m_folder.read(QStringLiteral("lotwright.ini")); }
    // The user's data folder of the window (XDG_DATA_HOME while the fixture was made), and the
    // folder of its recovery copies in it.
    QString dataFolder() const { return m_folder.file(QStringLiteral("data")); }
    QString recoveryFolder() const { return dataFolder() + QStringLiteral("/Lotwright/recovery"); }
    const ProgramPaths& paths() const { return m_paths; }

    // Shows the window and waits until it is active, so that focus moves as on a desktop.
    bool showActive();

    // A control of any page by its object name (the pages not made yet are made first).
    template <typename T> T* find(const QString& name) const {
        m_window->ensurePagesMade();
        return m_window->findChild<T*>(name);
    }

    // The item table's one body box, and the document of row n's body (the one the box shows
    // while that row is shown): how a test reaches a row's body.
    BodyEditor* bodyEditor() const { return m_window->findChild<BodyEditor*>(QStringLiteral("Text2")); }
    QTextDocument* bodyDocument(int row) const {
        return m_window->findChild<QTextDocument*>(QStringLiteral("Text2_") + QString::number(row));
    }

    // The box that shows the field `key`: for a row's body ("Text2_n") the body box, made to show
    // that row's document; for any other key the control of that name.
    QWidget* box(const QString& key) const {
        if (key.startsWith(QStringLiteral("Text2_"))) {
            bodyEditor()->showRow(key.mid(6).toInt());
            return bodyEditor();
        }
        return find<QWidget>(key);
    }

    static QByteArray iniBytes(const QStringList& lines);

private:
    TempFolder m_folder;
    ProgramPaths m_paths;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<MainWindow> m_window;
};

// The value of `key` in the "basicsetting" section of the file at `path`, "<absent>" without one.
QString readKey(const QString& path, const QString& key);

using Answer = std::function<void(QWidget* dialog)>;

// Runs `action`; each modal dialog that comes up meanwhile is handed to the next answer in
// order. A dialog beyond the answers is rejected and reported as "unexpected <class>".
// Returns the class names of the dialogs seen, in order.
QStringList answering(QList<Answer> answers, const std::function<void()>& action);

// Answers: a button of a message box, a colour, a text, a file name, or Cancel on any dialog.
Answer clickButton(int standardButton);
// The button of a message box that reads `caption`; the box's text goes to `text` when given.
Answer clickText(const QString& caption, QString* text = nullptr);
Answer chooseColour(const QColor& colour);
Answer typeText(const QString& text);
Answer chooseFile(const QString& path);
Answer cancel();

} // namespace lw::test
