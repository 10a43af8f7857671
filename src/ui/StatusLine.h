#pragma once

#include "browserapi/PasteReport.h"
#include "ui/StatusTexts.h"

#include <QList>
#include <QStatusBar>
#include <QString>

#include <map>

class QCheckBox;
class QLabel;

namespace lw {

class Settings;

// The main window's status line: the title's length against the site's limit ("TitleLimit"),
// the characters that code page 932 cannot hold and where they are, the rows with text that the
// description leaves out (include box not ticked), and what the last Paste did.
// Its accessible name and description are the whole line as shown, so a screen reader reads what
// the seller sees, and each change of it is announced. A part that reports a fault is drawn in the
// warning colour; a part too long for its room is cut with "…" on screen (its tooltip, the line's
// tooltip and the accessible name keep it whole). However long a message, the line asks for no
// more width than the window's client area has: it never widens the fixed-size window.
class StatusLine : public QStatusBar {
    Q_OBJECT

public:
    // `settings` must outlive the status line. Reads the title limit here, and again whenever
    // `parent` (the window) becomes active.
    explicit StatusLine(const Settings& settings, QWidget* parent = nullptr);

    // Follows the text boxes under `root` that namedControls() lists (line boxes and the bodies'
    // documents) and the rows' include boxes that it does not follow yet: from now on every change
    // of their text updates the line, the characters outside the code page included, and every
    // change of a row's text or include box the rows left out. Call again for boxes made later.
    void follow(QWidget* root);
    // Reads "TitleLimit" from the settings file afresh (the window calls it when the options
    // dialog closes). Never at every key.
    void readTitleLimit();
    // Shows what a Paste did, the fields it missed under the names the window shows for them
    // (shownName()), until the next Paste or a browser command that fails.
    // With `everydayBrowser`, a report without the form adds everydayBrowserHint().
    void showPasteReport(const PasteReport& report, bool everydayBrowser = false);
    // A browser command (Preview, Paste, …) failed with `message`: it takes the place of the
    // last Paste's outcome, which no longer says what the browser shows. One line, a warning.
    void showCommandFailure(const QString& message);

    // A browser command runs again: a failure shown by showCommandFailure() no longer holds (it
    // comes back if the command fails again). The last Paste's outcome stays.
    void clearCommandFailure();

    // Something about the listing's file (changed on disk by another program), first in the
    // line, as a warning; the empty text takes it away.
    void showFileNotice(const QString& text);

    // The part that names the characters outside code page 932 and where they are, as shown
    // ("Shift_JIS にない文字: ♡ (タイトル)"); empty when there are none.
    QString outsideCharacters() const;

    // The whole line: the parts shown, in their order on screen.
    QString text() const;

    // The height of one line of text; no width of its own (the window's width is the client
    // area's, whatever the line says).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void lookForOutsideCharacters(int order);
    void lookForUntickedRows();
    QString boxText(int order) const;
    void showTitle();
    void showParts();
    void updateTip();

    const Settings& m_settings;
    QLabel* m_file = nullptr;
    QLabel* m_outside = nullptr;
    QLabel* m_unticked = nullptr;
    QLabel* m_paste = nullptr;
    QLabel* m_title = nullptr;
    int m_titleLimit = 0;
    QString m_titleText;
    bool m_showsFailure = false;     // m_paste holds a command's failure, not a Paste's outcome
    std::map<int, QObject*> m_boxes; // the line boxes and body documents followed, by fieldOrder()
    std::map<int, QList<OutsideCharacter>> m_outsideByField; // by fieldOrder()
    std::map<int, QCheckBox*> m_includeBoxes;                // the rows' include boxes, by row
};

} // namespace lw
