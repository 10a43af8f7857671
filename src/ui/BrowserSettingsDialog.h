#pragma once

#include "platform/KnownBrowsers.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QLabel;

namespace Ui {
class BrowserSettingsDialog;
}

namespace lw {

class Settings;

// ツール → ブラウザーの設定: which browser Preview and Paste use, written to "BrowserPath" and
// "BrowserPort" (the keys a seller may also set by hand).
//
// The drop-down holds "自動" (an empty "BrowserPath": the desktop's default browser), the
// browsers found on the machine by their names, and "その他…" with a program of the seller's
// choice. A "BrowserPath" that names none of the browsers found shows as "その他…" with the text
// as it stands. The seller chooses Lotwright's own browser ("BrowserPort" 0) or a browser already
// running on a port. OK writes the two keys; a key whose choice was left as it was is not
// rewritten, so a hand-set value (a program name, a port written with blanks) stays byte for
// byte. キャンセル and the close box write nothing. `settings` must outlive the dialog.
class BrowserSettingsDialog : public QDialog {
    Q_OBJECT

public:
    BrowserSettingsDialog(Settings& settings, QList<FoundBrowser> found, QWidget* parent = nullptr);
    ~BrowserSettingsDialog() override;

    // The browsers found on this machine, for the drop-down.
    static QList<FoundBrowser> browsersOnThisMachine();

    // Shows the form profiles Paste uses, read now from `folder` (loadFormProfiles): each with its
    // name and where it comes from (built in, or its file), and the files that could not be taken.
    void showFormProfiles(const QString& folder);
    // The text it shows, for the tests.
    QString formProfilesText() const;

    // Writes the keys as chosen; false (with a message box) when "その他…" has no program.
    bool store();

private:
    void load();
    void showChoice();
    QString chosenProgram() const;
    QString chosenPort() const;

    std::unique_ptr<Ui::BrowserSettingsDialog> m_ui;
    Settings& m_settings;
    QList<FoundBrowser> m_found;
    QLabel* m_profiles = nullptr;
    QString m_storedProgram; // "BrowserPath" and "BrowserPort" as the file held them
    QString m_storedPort;
};

} // namespace lw
