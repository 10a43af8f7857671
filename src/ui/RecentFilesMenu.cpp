/*
 * Rebuilds its entries from the stored list at each aboutToShow, so a change to that list shows at
 * the next opening without the menu being told. Every path entry carries its own copy of the path
 * to chosen().
 */
#include "ui/RecentFilesMenu.h"

#include "storage/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace lw {

RecentFilesMenu::RecentFilesMenu(const Settings& settings, QWidget* parent)
    : QMenu(u"最近使ったファイル(&R)"_s, parent)
    , m_settings(settings) {
    setObjectName(u"mnuF_Recent"_s);
    connect(this, &QMenu::aboutToShow, this, &RecentFilesMenu::refresh);
}

void RecentFilesMenu::refresh() {
    clear();
    const QStringList paths = RecentFiles(m_settings).list();
    if (paths.isEmpty()) {
        addAction(u"(なし)"_s)->setEnabled(false);
        return;
    }
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        // "&1 name.qlx  (folder)": the number is the access key; "&" in a name stays a character.
        QString name = QFileInfo(path).fileName();
        name.replace(u'&', u"&&"_s);
        QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        folder.replace(u'&', u"&&"_s);
        // The name and folder go in by one two-argument arg(), so a "%3" inside a file name is not
        // taken for the folder's place.
        QAction* action = addAction(u"&%1 %2  (%3)"_s.arg(i + 1).arg(name, folder));
        action->setData(path);
        action->setToolTip(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path] { Q_EMIT chosen(path); });
    }
}

} // namespace lw
