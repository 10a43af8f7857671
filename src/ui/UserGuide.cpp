/*
 * Finds the seller's guide among an ordered list of places and hands it to the desktop; the search
 * and the warning that names the places use the same list, so the two cannot disagree.
 */
#include "ui/UserGuide.h"

#include "LotwrightConfig.h"
#include "model/ProgramInfo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace lw {

QStringList userGuideCandidates(const QString& programFolder) {
    // cleanPath() resolves ".." by text alone, so "/usr/bin" with "../share/doc/lotwright" gives
    // "/usr/share/doc/lotwright/guide.html" whether or not anything exists there.
    const QDir folder(programFolder);
    return {QDir::cleanPath(folder.absoluteFilePath(u"guide.html"_s)),
            QDir::cleanPath(
                folder.absoluteFilePath(QStringLiteral(LOTWRIGHT_DOC_DIR_FROM_BINDIR) + u"/guide.html"_s))};
}

QString userGuidePath(const QString& programFolder) {
    for (const QString& candidate : userGuideCandidates(programFolder)) {
        // isFile() also passes over a folder that happens to be named guide.html.
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

bool openUserGuide(const QString& programFolder, QWidget* parent) {
    const QString guide = userGuidePath(programFolder);
    if (guide.isEmpty()) {
        QStringList places;
        for (const QString& candidate : userGuideCandidates(programFolder))
            places.append(QDir::toNativeSeparators(candidate));
        QMessageBox::warning(parent, programTitle(),
                             u"使い方のファイルが見つかりません。\n\n"_s + places.join(u'\n'));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide))) {
        QMessageBox::warning(parent, programTitle(),
                             u"使い方を開けませんでした。\n"_s + QDir::toNativeSeparators(guide) +
                                 u"\n\nこのファイルをブラウザーで開いてください。"_s);
        return false;
    }
    return true;
}

} // namespace lw
