#include "ui/StatusLine.h"

#include "model/Listing.h"
#include "model/ListingFields.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "ui/Contrast.h"
#include "ui/FieldCatalogue.h"
#include "ui/FieldControls.h"
#include "ui/OneLineBox.h"

#include <QAccessible>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// A label whose text, when wider than its room, is cut with "…" on screen; text() and the
// accessible name stay whole, and the tooltip shows what was cut. One that may not shrink keeps
// the room its whole text needs.
class StatusPart : public QLabel {
    Q_OBJECT

public:
    StatusPart(QWidget* parent, bool shrinks)
        : QLabel(parent)
        , m_shrinks(shrinks) {
        setTextFormat(Qt::PlainText);
    }

    void present(const QString& text, bool warning) {
        setText(text);
        QPalette colours; // nothing set: the status line's own colours
        if (warning) {
            // A red that reads on the status line's background, light theme or dark.
            const QColor background = parentWidget()->palette().color(QPalette::Window);
            colours.setColor(QPalette::WindowText, Contrast::warningOn(background));
        }
        setPalette(colours);
        setVisible(!text.isEmpty());
        updateTip();
    }

    QSize minimumSizeHint() const override {
        const QSize whole = QLabel::minimumSizeHint();
        return m_shrinks ? QSize(0, whole.height()) : whole;
    }

    bool isCut() const {
        return isVisibleTo(parentWidget()) &&
               fontMetrics().horizontalAdvance(text()) > contentsRect().width();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect room = contentsRect();
        painter.drawText(room, int(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        updateTip();
    }

private:
    void updateTip() { setToolTip(isCut() ? text() : QString()); }

    bool m_shrinks;
};

StatusPart* part(QLabel* label) {
    return static_cast<StatusPart*>(label);
}

} // namespace

StatusLine::StatusLine(const Settings& settings, QWidget* parent)
    : QStatusBar(parent)
    , m_settings(settings) {
    setSizeGripEnabled(false); // the window has a fixed size
    // The text keeps clear of the window's edges.
    setContentsMargins(6, 0, 6, 0);
    auto* file = new StatusPart(this, true);
    auto* outside = new StatusPart(this, true);
    auto* unticked = new StatusPart(this, true);
    auto* paste = new StatusPart(this, true);
    auto* title = new StatusPart(this, false); // short, and always whole
    m_file = file;
    m_outside = outside;
    m_unticked = unticked;
    m_paste = paste;
    m_title = title;
    addWidget(m_file, 1);
    addWidget(m_outside, 1);
    addWidget(m_unticked, 1);
    addWidget(m_paste, 1);
    addPermanentWidget(m_title);
    file->present(QString(), false);
    outside->present(QString(), false);
    unticked->present(QString(), false);
    paste->present(QString(), false);
    if (parent)
        parent->installEventFilter(this);
    readTitleLimit();
    // Laid out now as when shown, so that the window has its final height when it is placed.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{this, m_file, m_outside, m_unticked, m_paste, m_title})
        widget->ensurePolished();
    reformat();
}

void StatusLine::readTitleLimit() {
    const int limit = titleLimitFrom(m_settings.value(SettingsKey::TitleLimit));
    if (limit == m_titleLimit)
        return;
    m_titleLimit = limit;
    showTitle();
}

void StatusLine::follow(QWidget* root) {
    // The rows' include boxes ("Check1_n").
    for (QCheckBox* box : root->findChildren<QCheckBox*>()) {
        const QString name = box->objectName();
        bool isRow = false;
        const int row = name.startsWith(u"Check1_"_s) ? name.mid(7).toInt(&isRow) : -1;
        if (!isRow || row < 0 || row >= Listing::RowCount || m_includeBoxes.count(row))
            continue;
        m_includeBoxes[row] = box;
        connect(box, &QObject::destroyed, this, [this, row] { m_includeBoxes.erase(row); });
        connect(box, &QCheckBox::stateChanged, this, &StatusLine::lookForUntickedRows);
    }
    // The line boxes, and the bodies' documents (the body box shows one of them at a time).
    for (QObject* object : root->findChildren<QObject*>()) {
        auto* line = qobject_cast<QLineEdit*>(object);
        auto* body = qobject_cast<QTextDocument*>(object);
        if (!line && !body)
            continue;
        const int order = fieldOrder(object->objectName());
        if (order < 0 || m_boxes.count(order))
            continue;
        m_boxes[order] = object;
        connect(object, &QObject::destroyed, this, [this, order] { m_boxes.erase(order); });
        const bool isTitle = object->objectName() == fieldById(u"title")->key;
        if (line) {
            connect(line, &QLineEdit::textChanged, this, [this, order, isTitle](const QString& text) {
                if (isTitle) {
                    m_titleText = text;
                    showTitle();
                }
                lookForOutsideCharacters(order);
            });
            if (isTitle) {
                m_titleText = line->text();
                showTitle();
            }
        } else {
            connect(body, &QTextDocument::contentsChanged, this,
                    [this, order] { lookForOutsideCharacters(order); });
        }
        lookForOutsideCharacters(order);
    }
    lookForUntickedRows();
}

QString StatusLine::boxText(int order) const {
    const auto box = m_boxes.find(order);
    if (box == m_boxes.end())
        return QString();
    if (const auto* line = qobject_cast<const QLineEdit*>(box->second))
        return line->text();
    if (const auto* body = qobject_cast<const QTextDocument*>(box->second)) {
        // The raw text keeps a no-break space (U+00A0) as itself; toPlainText() would make it a
        // blank. Its paragraph and line separators are line breaks.
        QString text = body->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        text.replace(QChar::LineSeparator, u'\n');
        return text;
    }
    return QString();
}

void StatusLine::lookForUntickedRows() {
    QList<int> rows;
    for (const auto& [row, box] : m_includeBoxes) {
        if (box->checkState() == Qt::Checked)
            continue;
        // Text of the seller's own: more than the blanks a new row starts with.
        const QString caption = boxText(fieldOrder(QString(u"Text1_"_s + QString::number(row))));
        const QString body = boxText(fieldOrder(QString(u"Text2_"_s + QString::number(row))));
        if (!caption.trimmed().isEmpty() || !body.trimmed().isEmpty())
            rows.append(row);
    }
    const QString text = untickedRowsText(rows);
    if (text == m_unticked->text())
        return;
    part(m_unticked)->present(text, true);
    showParts();
}

void StatusLine::lookForOutsideCharacters(int order) {
    const auto box = m_boxes.find(order);
    if (box == m_boxes.end())
        return;
    if (!m_includeBoxes.empty())
        lookForUntickedRows();
    // A body's raw text: its no-break spaces (U+00A0, outside the code page) stay themselves.
    const QString text = boxText(order);
    // A line box is named as the window shows it; a row's body (a document) by its made name. The
    // name is looked up only for a text that has such characters (most have none).
    QList<OutsideCharacter> found = charactersOutsideCodePage({{QString(), text}});
    if (!found.isEmpty()) {
        const auto* widget = qobject_cast<const QWidget*>(box->second);
        const QString name = widget ? shownName(widget) : madeName(box->second->objectName());
        found = charactersOutsideCodePage({{name, text}});
    }
    const auto it = m_outsideByField.find(order);
    if (it == m_outsideByField.end() ? found.isEmpty() : it->second == found)
        return;
    if (found.isEmpty())
        m_outsideByField.erase(it);
    else
        m_outsideByField[order] = std::move(found);
    QList<OutsideCharacter> all;
    for (const auto& [field, characters] : m_outsideByField)
        all += characters;
    part(m_outside)->present(outsideCharactersText(all), true);
    showParts();
}

void StatusLine::showTitle() {
    const TitleCount count = titleCount(m_titleText, m_titleLimit);
    part(m_title)->present(count.text, count.overLimit);
    showParts();
}

void StatusLine::showPasteReport(const PasteReport& report, bool everydayBrowser) {
    const bool complete = report.formFound && report.filled > 0 && report.filled == report.rows;
    QStringList missed;
    for (qsizetype i = 0; i < report.missed.size(); ++i) {
        // The profile's name for the row, else the window's for the field, else its id.
        const QString id = report.missed.at(i);
        const QString control = controlKeyOfField(id);
        QString name = report.missedNames.value(i);
        if (name.isEmpty() && !control.isEmpty())
            name = shownName(window(), control);
        missed.append(name.isEmpty() ? id : name);
    }
    QString outcome = pasteOutcomeText(report, missed);
    if (!report.formFound && everydayBrowser)
        outcome += u" — "_s + everydayBrowserHint();
    part(m_paste)->present(outcome, !complete);
    m_showsFailure = false;
    showParts();
}

void StatusLine::showFileNotice(const QString& text) {
    if (text == m_file->text())
        return;
    part(m_file)->present(text, true);
    showParts();
}

void StatusLine::showCommandFailure(const QString& message) {
    part(m_paste)->present(withoutLineBreaks(message), true);
    m_showsFailure = true;
    showParts();
}

void StatusLine::clearCommandFailure() {
    if (!m_showsFailure)
        return;
    m_showsFailure = false;
    part(m_paste)->present(QString(), false);
    showParts();
}

QString StatusLine::outsideCharacters() const {
    return m_outside->text();
}

QString StatusLine::text() const {
    QStringList parts;
    for (const QLabel* part : {m_file, m_outside, m_unticked, m_paste, m_title}) {
        if (!part->text().isEmpty())
            parts << part->text();
    }
    return parts.join(u"　"_s);
}

QSize StatusLine::sizeHint() const {
    return QSize(0, QStatusBar::sizeHint().height());
}

QSize StatusLine::minimumSizeHint() const {
    return QSize(0, QStatusBar::minimumSizeHint().height());
}

void StatusLine::showParts() {
    const QString whole = text();
    if (accessibleName() != whole) {
        // Setting the name and the description sends their change events (on Linux, AT-SPI's
        // property changes); an alert too, which Windows screen readers announce.
        setAccessibleName(whole);
        setAccessibleDescription(whole);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    updateTip();
}

void StatusLine::updateTip() {
    bool cut = false;
    for (QLabel* each : {m_file, m_outside, m_unticked, m_paste, m_title})
        cut = cut || part(each)->isCut();
    const QString tip = cut ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    updateTip();
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched == parent())
        readTitleLimit();
    return QStatusBar::eventFilter(watched, event);
}

} // namespace lw

#include "StatusLine.moc"
