#pragma once

#include "model/Listing.h"
#include "model/RowMoves.h"
#include "ui/ActiveField.h"

#include <QColor>
#include <QHash>
#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lw {

class BodyEditor;
class Controls;
class ListingDocument;

// The item table's edit target: which text box last had the focus (activeField), the selection a
// line box had when it lost the focus to a command button, and the commands that act on the
// target — the markup buttons, the row moves and the background colour, which change the listing
// document (the boxes show it). Also the keyboard path
// through the table: Tab from a caption goes to its body, from a body to the next caption, and
// Shift+Tab back the same way; the one body box shows the body of the row whose caption had the
// focus last.
class EditTarget : public QObject {
    Q_OBJECT

public:
    // `table` holds the item table's controls: the title, the rows' captions, the body box, the
    // rows' boxes (the fields title, rowLabel, rowBody and rowIncluded), Command1_n, Command2 and
    // the font size box (fontSize). `document` is the listing the commands change; it must
    // outlive the target. `dialogParent` names the window the command dialogs open over.
    EditTarget(const Controls& table, ListingDocument& document, std::function<QWidget*()> dialogParent,
               QObject* parent = nullptr);

    ActiveField active() const { return m_active; }
    // Gives the title box the focus.
    void focusTitle();

    // The commands of the buttons below the table. A markup command is one step of the box's
    // undo history, and does nothing (asks nothing) on a box that holds only its starting "　".
    void markup(int button);
    void moveRow(RowDirection direction);
    void chooseBackColour();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Selection {
        int start = 0;
        int length = 0;
    };

    void setUpTabOrder();
    // The Tab path between the captions and the body box; true when `event` took that path.
    bool followTabPath(QObject* watched, const QEvent* event);
    void captionFocused(int row);
    void showOnlyBody(int row);
    // Marks the caption of the row whose body is shown (bold, and said to screen readers).
    void markShownRow(int row);
    QWidget* box(ActiveField field) const;
    // Whether the box of `field` holds nothing but the starting "　" (for a body: the row shown).
    bool holdsOnlyStartingText(ActiveField field) const;
    std::optional<Selection> lineSelection(QLineEdit* box) const;
    // The colour dialog, starting on `start`.
    std::optional<QColor> askColour(const QColor& start);
    QString askLinkAddress();

    ListingDocument& m_document;
    std::function<QWidget*()> m_dialogParent;
    ActiveField m_active;
    int m_markedRow = -1;
    QColor m_lastColour = Qt::black;
    // A line box loses its selection when it loses the focus; the markup buttons take the focus,
    // so the selection is kept here from the moment the box lost it until its text changes.
    QHash<const QLineEdit*, Selection> m_keptSelection;

    QLineEdit* m_title;
    std::array<QLineEdit*, Listing::RowCount> m_labels;
    BodyEditor* m_body;
    std::array<QCheckBox*, Listing::RowCount> m_rowChecks;
    std::array<QPushButton*, 7> m_markupButtons;
    QPushButton* m_backColourButton;
    QComboBox* m_sizeBox;
};

} // namespace lw
