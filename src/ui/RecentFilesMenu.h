#pragma once

#include <QMenu>

namespace lw {

class Settings;

// ファイル → 最近使ったファイル: the listings used last (RecentFiles), newest first, read from the
// settings file each time the menu opens. Choosing one says so through chosen(); the window opens
// it. "(なし)" greyed while the list is empty. Nothing is read before the menu first opens.
class RecentFilesMenu : public QMenu {
    Q_OBJECT

public:
    // `settings` must outlive the menu.
    RecentFilesMenu(const Settings& settings, QWidget* parent);

    // Fills the menu from the settings file now (it does so too whenever it is about to show).
    void refresh();

Q_SIGNALS:
    void chosen(const QString& path);

private:
    const Settings& m_settings;
};

} // namespace lw
