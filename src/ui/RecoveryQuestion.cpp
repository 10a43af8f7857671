/*
 * Puts the copies of a scan to the user one by one, in the scan's order, and stops at the first
 * one taken. The scan is received by value, so this call owns the candidates: one is moved out to
 * the caller or none is.
 */
#include "ui/RecoveryQuestion.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace lw {

QString recoveryQuestionText(const RecoveryCandidate& candidate) {
    const QString name = candidate.filePath.isEmpty() ? u"無題"_s : QFileInfo(candidate.filePath).fileName();
    const QString when = candidate.written.toLocalTime().toString(u"yyyy/MM/dd HH:mm"_s);
    return u"「%1」の、前回保存されなかった編集内容があります（%2 の時点）。復元しますか？"_s.arg(name, when);
}

std::optional<RecoveryCandidate> askAboutRecoveryCopies(QWidget* parent, const QString& title,
                                                        RecoveryScan scan) {
    if (!scan.setAside.isEmpty())
        QMessageBox::warning(
            parent, title,
            u"読み込めない復元用のコピーがありました。読み込まずに、次の名前で残してあります。\n\n"_s +
                scan.setAside.join(u'\n'));
    // The reference is not const, so that the chosen candidate can be moved out together with the
    // lock it holds.
    for (RecoveryCandidate& candidate : scan.offered) {
        QMessageBox question(QMessageBox::Question, title, recoveryQuestionText(candidate),
                             QMessageBox::NoButton, parent);
        if (!candidate.filePath.isEmpty())
            question.setInformativeText(candidate.filePath);
        QPushButton* restore = question.addButton(u"復元"_s, QMessageBox::AcceptRole);
        QPushButton* discard = question.addButton(u"破棄"_s, QMessageBox::DestructiveRole);
        question.setDefaultButton(restore);
        question.setEscapeButton(nullptr); // neither answer by accident
        question.exec();
        // A question that ended with neither button matches neither test: the copy is not
        // discarded, and the loop goes on to the next.
        if (question.clickedButton() == restore)
            return std::move(candidate); // the others' locks go with `scan`: offered again later
        if (question.clickedButton() == discard)
            RecoveryCopy::discard(candidate);
    }
    return std::nullopt;
}

} // namespace lw
