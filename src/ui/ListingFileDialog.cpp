#include "ui/ListingFileDialog.h"

#include "model/ProgramInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

#ifdef Q_OS_WIN
constexpr bool UseSystemDialog = true;
#else
constexpr bool UseSystemDialog = false;
#endif

} // namespace

ListingFileDialog::ListingFileDialog(QWidget* parent)
    : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog, !UseSystemDialog);
}

QString missingFolderMessage(const QString& folder) {
    return u"フォルダーが見つかりません。\n"_s + QDir::toNativeSeparators(folder) +
           u"\n\nフォルダーの名前を確かめて、もう一度選んでください。"_s;
}

void ListingFileDialog::accept() {
    const QStringList files = selectedFiles();
    // The system's dialog (shown in place of this widget, which Qt then keeps off the screen) has
    // closed already when it accepts, and checked the folder itself.
    const bool systemDialogShown = testAttribute(Qt::WA_DontShowOnScreen);
    if (acceptMode() == AcceptSave && !files.isEmpty() && !systemDialogShown) {
        const QFileInfo chosen(files.first());
        const QString folder = chosen.absolutePath();
        // A folder typed as the name is QFileDialog's to open.
        if (!chosen.isDir() && !QFileInfo(folder).isDir()) {
            QMessageBox::warning(this, programTitle(), missingFolderMessage(folder));
            return;
        }
    }
    QFileDialog::accept();
}

} // namespace lw
