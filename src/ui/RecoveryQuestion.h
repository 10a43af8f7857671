#pragma once

#include "document/RecoveryCopy.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace lw {

// Offers the copies `scan` found, one question each, newest first: 復元 (the default) takes the
// copy, 破棄 removes it, a question closed without an answer keeps it for the next offer. One
// copy can be restored into a window: once one is taken, the others stay, untouched, for the next
// start or the opening of their files. The copies set aside are named first in a message. Returns
// the copy to restore, with its lock held.
std::optional<RecoveryCandidate> askAboutRecoveryCopies(QWidget* parent, const QString& title,
                                                        RecoveryScan scan);

// The question for one copy, in Japanese: the file's name (無題 for none) and the time the copy was
// written.
QString recoveryQuestionText(const RecoveryCandidate& candidate);

} // namespace lw
