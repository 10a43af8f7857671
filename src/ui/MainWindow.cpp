#include "ui/MainWindow.h"

#include "ui_ItemBodies.h"
#include "ui_ListingPage1.h"
#include "ui_ListingPage2.h"
#include "ui_ListingPage3.h"
#include "ui_MainWindow.h"

#include "html/HtmlCode.h"
#include "model/BodyText.h"
#include "model/ChoiceLists.h"
#include "model/Markup.h"
#include "model/ProgramInfo.h"
#include "platform/TopMost.h"
#include "storage/ListingFile.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "ui/AccessibleNames.h"
#include "ui/ChoiceBox.h"
#include "ui/FrameCaptionStyle.h"
#include "ui/Icons.h"
#include "ui/ListingFileDialog.h"
#include "ui/OneLineBox.h"
#include "ui/OptionsDialog.h"
#include "ui/StatusLine.h"
#include "ui/WidgetValues.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int SettingsBuffer = 256;
constexpr int TitleField = 50;
constexpr int FirstBodyField = 15;

// The client area: 7815 x 6855 twips.
constexpr QSize ClientSize(7815 / TwipsPerPixel, 6855 / TwipsPerPixel);

const QString TrueText = u"True"_s;
const QString FalseText = u"False"_s;

// "True"/"False" as the settings file stores them; a number counts as true unless it is 0.
bool parseBool(const QString& text) {
    if (text.compare(TrueText, Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double number = text.trimmed().toDouble(&isNumber);
    return isNumber && number != 0;
}

QString boolText(bool value) {
    return value ? TrueText : FalseText;
}

// The window's controls by object name, indexed in one pass (a findChild per control would walk
// the whole tree of some 160 widgets each time).
using ControlIndex = QHash<QString, QObject*>;

ControlIndex indexControls(const QObject* root) {
    ControlIndex index;
    const QList<QObject*> children = root->findChildren<QObject*>();
    index.reserve(children.size());
    for (QObject* child : children) {
        if (!child->objectName().isEmpty())
            index.insert(child->objectName(), child);
    }
    return index;
}

template <typename T> T* control(const ControlIndex& controls, QStringView stem, int index = -1) {
    const QString name = index < 0 ? stem.toString() : stem + u'_' + QString::number(index);
    T* widget = qobject_cast<T*>(controls.value(name));
    Q_ASSERT_X(widget, "MainWindow", "a control of MainWindow.ui is missing");
    return widget;
}

template <typename T> T* control(const QObject* root, QStringView stem, int index = -1) {
    const QString name = index < 0 ? stem.toString() : stem + u'_' + QString::number(index);
    T* widget = root->findChild<T*>(name);
    Q_ASSERT_X(widget, "MainWindow", "a control of MainWindow.ui is missing");
    return widget;
}

// Fills the entries of `into` whose controls `controls` holds; the others keep their value (the
// controls of a page that is not made yet stay null).
template <typename T, std::size_t N>
void gather(const ControlIndex& controls, QStringView stem, std::array<T*, N>& into, int first = 0) {
    for (std::size_t i = 0; i < N; ++i) {
        if (T* widget = qobject_cast<T*>(controls.value(stem + u'_' + QString::number(first + int(i)))))
            into[i] = widget;
    }
}

template <typename T, std::size_t N> bool complete(const std::array<T*, N>& controls) {
    return std::all_of(controls.begin(), controls.end(), [](const T* widget) { return widget != nullptr; });
}

} // namespace

QString MainWindow::argumentText(const QStringList& arguments) {
    return arguments.mid(1).join(u' ');
}

QFont MainWindow::windowFont() {
    // The places are those of a 9-point Japanese interface font: Noto Sans CJK at that size,
    // slightly condensed, keeps every caption inside its control.
    QFont font(u"Noto Sans CJK JP"_s);
    font.setPixelSize(12);
    font.setStretch(88);
    return font;
}

MainWindow::MainWindow(Settings& settings, const ProgramPaths& paths, const QString& arguments,
                       QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_settings(settings)
    , m_paths(paths) {
    setFont(windowFont()); // first, so that the controls are made with it
    m_ui->setupUi(this);
    // The program's icon comes from the application when main() has set it (every window then
    // shares one copy); a window made on its own carries it itself.
    if (QGuiApplication::windowIcon().isNull())
        setWindowIcon(Icons::program());
    // Movable, minimisable, closable; neither resizable nor maximisable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    centralWidget()->setFixedSize(ClientSize);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    m_status = new StatusLine(m_settings, this); // below the client area: the window grows by it
    setStatusBar(m_status);

    m_frameStyle = new FrameCaptionStyle;
    m_frameStyle->setParent(this);
    gatherControls(this);
    prepareControls(this);
    prepareForSeller(this);
    setUpItemTable();
    m_pageBuilt[0] = true; // the item table is part of the window's own form
    connectCommands();

    // Start-up, in its fixed order.
    setWindowTitle(programCaption());
    fillChoiceLists();
    // Placed before the native window exists, so that the place is the frame's (the window
    // system adds the frame when it shows the window).
    placeWindow();
    winId(); // top-most mode acts on the native window: make sure it exists
    if (parseBool(m_settings.read(SettingsKey::TopMost, u"True"_s, SettingsBuffer)))
        ToggleTopMost();
    m_settings.setSellerId(m_settings.read(SettingsKey::SellerId, QString(), SettingsBuffer));
    restorePage();
    // With no page chosen all four lie stacked as designed, and any of them may show.
    if (std::none_of(m_pageButtons.begin(), m_pageButtons.end(),
                     [](const QRadioButton* b) { return b->isChecked(); }))
        makePages();
    m_currentFilePath = arguments;
    LoadListing();
}

MainWindow::~MainWindow() {
    delete m_ui;
}

void MainWindow::gatherControls(const QObject* root) {
    const ControlIndex controls = indexControls(root);
    gather(controls, u"Option1", m_pageButtons);
    gather(controls, u"Frame1", m_pages);
    if (auto* title = qobject_cast<QLineEdit*>(controls.value(u"Text3"_s)))
        m_title = title;
    gather(controls, u"Check1", m_rowChecks);
    gather(controls, u"Text1", m_labels);
    gather(controls, u"Text2", m_bodies);
    gather(controls, u"Check3", m_flags);
    gather(controls, u"Combo1", m_choices);
    gather(controls, u"Option2", m_shippingPayer);
    gather(controls, u"Option3", m_shipTiming);
    gather(controls, u"Text4", m_bannerTexts);
    gather(controls, u"Text5", m_amounts);
    gather(controls, u"Check2", m_banners);
    gather(controls, u"Check4", m_imageChecks);
    gather(controls, u"Text6", m_imageUrls);
    gather(controls, u"Command1", m_markupButtons);
}

void MainWindow::prepareControls(const QWidget* root) {
    for (QCheckBox* box : root->findChildren<QCheckBox*>())
        WidgetValues::makeTwoStateOnClick(box);
    // Frame captions sit on the frame's top line.
    for (QGroupBox* frame : root->findChildren<QGroupBox*>())
        frame->setStyle(m_frameStyle);
}

void MainWindow::prepareForSeller(QWidget* root) {
    // Line boxes hold one line, every box carries its field's name for screen readers, and the
    // status line follows what is typed.
    makeLineBoxesOneLine(root);
    nameFieldControls(root);
    m_status->follow(root);
}

void MainWindow::setUpItemTable() {
    // Before any page button or caption box is used, page 0 and the first body lie on top.
    m_pages[0]->raise();
    // Opaque, so that the pages stacked under the top one are not painted.
    for (QWidget* page : m_pages)
        page->setAutoFillBackground(true);
    prepareBody(m_bodies[0]);

    m_title->installEventFilter(this);
    for (QLineEdit* label : m_labels)
        label->installEventFilter(this);
    for (QLineEdit* box : std::array{m_title}) {
        connect(box, &QLineEdit::textChanged, this, [this, box] { m_keptSelection.remove(box); });
    }
    for (QLineEdit* box : m_labels) {
        connect(box, &QLineEdit::textChanged, this, [this, box] { m_keptSelection.remove(box); });
    }

    const std::array<QString, 4> tips = {u"太字"_s, u"斜体"_s, u"下線"_s, u"中央揃え"_s};
    for (std::size_t i = 0; i < tips.size(); ++i) {
        m_markupButtons[i]->setIcon(Icons::markupPicture(int(i)));
        m_markupButtons[i]->setIconSize(QSize(16, 16));
        m_markupButtons[i]->setToolTip(tips[i]);
    }
}

void MainWindow::prepareBody(QPlainTextEdit* body) {
    // Opaque, so that the bodies stacked under the top one are not painted.
    body->setAutoFillBackground(true);
    body->installEventFilter(this);
}

// ---- the pages and the bodies under the first

// The widgets made since `lastBefore` was the end of the window's focus chain: new widgets
// are appended to it.
QList<QWidget*> MainWindow::madeSince(QWidget* lastBefore) {
    QList<QWidget*> made;
    for (QWidget* w = lastBefore->nextInFocusChain(); w != this; w = w->nextInFocusChain())
        made.append(w);
    return made;
}

void MainWindow::makeBodies() {
    if (m_bodies[1])
        return;
    QWidget* const lastBefore = previousInFocusChain();
    Ui::ItemBodies().setupUi(static_cast<QGroupBox*>(m_pages[0]));
    gatherControls(m_pages[0]);
    prepareForSeller(m_pages[0]);
    for (std::size_t i = 1; i < m_bodies.size(); ++i) {
        QPlainTextEdit* body = m_bodies[i];
        prepareBody(body);
        WidgetValues::setBody(body, m_listing.rows[i].body);
        WidgetValues::setBackground(body, m_listing.rows[i].bodyBackColor);
        body->setVisible(true); // stacked and shown, as the first body is, until a caption is used
    }
    m_bodies[0]->raise();
    // In the focus chain the bodies follow one another, from the first.
    placeAfter(m_bodies[0], madeSince(lastBefore));
}

void MainWindow::makePages() {
    for (int n = 0; n < int(m_pages.size()); ++n)
        buildPage(n);
}

void MainWindow::buildPage(int n) {
    if (n < 0 || n >= int(m_pages.size()) || m_pageBuilt[std::size_t(n)])
        return;
    m_pageBuilt[std::size_t(n)] = true;
    auto* frame = static_cast<QGroupBox*>(m_pages[std::size_t(n)]);
    // Children made in a shown frame would stay hidden; made while it is hidden, they show with it.
    const bool shown = frame->isVisible();
    if (shown)
        frame->hide();
    QWidget* const lastBefore = previousInFocusChain();
    switch (n) {
    case 1:
        Ui::ListingPage1().setupUi(frame);
        break;
    case 2:
        Ui::ListingPage2().setupUi(frame);
        break;
    case 3:
        Ui::ListingPage3().setupUi(frame);
        break;
    default:
        break;
    }
    placeInFocusChain(frame, madeSince(lastBefore));
    gatherControls(frame);
    prepareControls(frame);
    prepareForSeller(frame);
    fillChoiceLists();
    showListing(frame);
    if (shown)
        frame->show();
}

void MainWindow::placeInFocusChain(QWidget* frame, const QList<QWidget*>& made) {
    // Tab visits the controls of a page made later where they stand in the window's design:
    // after the frame, before what follows it. setTabOrder() leaves widgets that take no focus
    // alone: start after the last one before the frame that does and is not on a later page (a
    // later page made earlier was put before this frame, which had no controls to follow yet).
    const auto onLaterPage = [this, frame](const QWidget* w) {
        const auto own = std::find(m_pages.begin(), m_pages.end(), frame);
        return std::any_of(own + 1, m_pages.end(),
                           [w](const QWidget* page) { return page->isAncestorOf(w); });
    };
    QWidget* previous = frame->previousInFocusChain();
    while (previous != this && (previous->focusPolicy() == Qt::NoFocus || onLaterPage(previous)))
        previous = previous->previousInFocusChain();
    if (previous != this)
        placeAfter(previous, made);
}

void MainWindow::placeAfter(QWidget* anchor, const QList<QWidget*>& made) {
    QWidget* previous = anchor;
    for (QWidget* w : made) {
        if (w->focusPolicy() & Qt::TabFocus && !w->focusProxy()) {
            QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}

void MainWindow::ensureControlsMade() {
    makeBodies();
    makePages();
    Q_ASSERT_X(complete(m_bodies) && complete(m_flags) && complete(m_choices) && complete(m_shippingPayer) &&
                   complete(m_shipTiming) && complete(m_bannerTexts) && complete(m_amounts) &&
                   complete(m_banners) && complete(m_imageChecks) && complete(m_imageUrls),
               "MainWindow", "a control of the page forms is missing");
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    // The pages a start-up left hidden and the bodies under the first are made once the window
    // has been painted, so that it shows without waiting for them; the event loop makes them
    // before it handles any input that follows.
    if (!m_pagesScheduled) {
        m_pagesScheduled = true;
        QMetaObject::invokeMethod(this, &MainWindow::ensureControlsMade, Qt::QueuedConnection);
    }
}

void MainWindow::connectCommands() {
    for (int n = 0; n < int(m_pageButtons.size()); ++n) {
        connect(m_pageButtons[std::size_t(n)], &QRadioButton::toggled, this, [this, n](bool selected) {
            if (selected)
                ShowPage(n);
        });
    }
    for (int i = 0; i < int(m_markupButtons.size()); ++i)
        connect(m_markupButtons[std::size_t(i)], &QPushButton::clicked, this, [this, i] { markup(i); });
    connect(control<QPushButton>(this, u"Command3", 0), &QPushButton::clicked, this,
            [this] { moveRow(RowDirection::Up); });
    connect(control<QPushButton>(this, u"Command3", 1), &QPushButton::clicked, this,
            [this] { moveRow(RowDirection::Down); });
    connect(control<QPushButton>(this, u"Command2"), &QPushButton::clicked, this,
            &MainWindow::chooseBackColour);

    connect(control<QPushButton>(this, u"Command4", 0), &QPushButton::clicked, this,
            [this] { Q_EMIT previewRequested(listing()); });
    connect(control<QPushButton>(this, u"Command4", 1), &QPushButton::clicked, this,
            [this] { Q_EMIT pasteRequested(listing()); });
    connect(control<QPushButton>(this, u"Command4", 2), &QPushButton::clicked, this,
            [this] { Q_EMIT boothPageRequested(listing()); });

    for (int index = 0; index < 2; ++index) {
        connect(control<QAction>(this, u"mnuF_Open", index), &QAction::triggered, this,
                [this, index] { openOrSave(index); });
    }
    connect(m_ui->mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->mnuT_Option, &QAction::triggered, this, &MainWindow::openOptions);
    connect(m_ui->mnuT_TopMost, &QAction::triggered, this, [this] {
        // The action has already flipped its own mark; ToggleTopMost flips it, so undo first.
        m_ui->mnuT_TopMost->setChecked(!m_ui->mnuT_TopMost->isChecked());
        ToggleTopMost();
    });
    connect(m_ui->mnuT_Website, &QAction::triggered, this, &MainWindow::homePageRequested);
    connect(m_ui->mnuH_About, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::fillChoiceLists() {
    for (int i = 0; i < Listing::ChoiceCount; ++i) {
        QComboBox* box = m_choices[std::size_t(i)];
        if (!box || box->count() > 0)
            continue; // on a page not made yet, or filled already
        if (auto* choiceBox = dynamic_cast<ChoiceBox*>(box)) {
            choiceBox->setChoices(choiceList(i));
        } else {
            box->addItems(choiceList(i));
            box->setCurrentIndex(-1);
        }
    }
}

void MainWindow::placeWindow() {
    layout()->activate(); // the fixed size, menu bar included, before the window is measured

    const QString currentLeft = QString::number(x() * TwipsPerPixel);
    const QString currentTop = QString::number(y() * TwipsPerPixel);
    const QString leftText = m_settings.read(SettingsKey::Left, currentLeft, SettingsBuffer);
    const QString topText = m_settings.read(SettingsKey::Top, currentTop, SettingsBuffer);
    bool leftOk = false;
    bool topOk = false;
    float left = leftText.trimmed().toFloat(&leftOk);
    float top = topText.trimmed().toFloat(&topOk);
    // A value that is not a number counts as not stored.
    if (!leftOk)
        left = float(x() * TwipsPerPixel);
    if (!topOk)
        top = float(y() * TwipsPerPixel);
    // The platform keeps placing the window until a place was stored. A stored value equal to the
    // default is told apart from a missing one by a second read without default.
    const auto isStored = [this](QStringView key, const QString& text, const QString& current) {
        return text != current || !m_settings.read(key, QString(), SettingsBuffer).isEmpty();
    };
    bool move = (leftOk && isStored(SettingsKey::Left, leftText, currentLeft)) ||
                (topOk && isStored(SettingsKey::Top, topText, currentTop));

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The frame is not known before the window is shown; until then this is the window
        // with its menu bar.
        const QSize outer = frameGeometry().size();
        const float spareWidth =
            float(screen->geometry().width() * TwipsPerPixel) - float(outer.width() * TwipsPerPixel);
        const float spareHeight =
            float(screen->geometry().height() * TwipsPerPixel) - float(outer.height() * TwipsPerPixel);
        if (spareWidth < left || spareHeight < top) {
            // Round the spare room half to even, then halve dropping the fraction.
            left = float(static_cast<long long>(std::nearbyint(spareWidth)) / 2);
            top = float(static_cast<long long>(std::nearbyint(spareHeight)) / 2);
            move = true;
        }
    }
    if (move)
        QWidget::move(int(std::lround(left / TwipsPerPixel)), int(std::lround(top / TwipsPerPixel)));
}

void MainWindow::restorePage() {
    for (int n = 0; n < int(m_pageButtons.size()); ++n) {
        if (parseBool(m_settings.read(SettingsKey::TabButton[std::size_t(n)], FalseText, SettingsBuffer)))
            m_pageButtons[std::size_t(n)]->setChecked(true);
    }
}

void MainWindow::ShowPage(int n) {
    for (QWidget* page : m_pages)
        page->hide();
    if (n >= 0 && n < int(m_pages.size())) {
        buildPage(n);
        m_pages[std::size_t(n)]->show();
    }
}

OptionsDialog* MainWindow::optionsDialog() const {
    return m_options.data();
}

bool MainWindow::isTopMostChecked() const {
    return m_ui->mnuT_TopMost->isChecked();
}

void MainWindow::ToggleTopMost() {
    m_ui->mnuT_TopMost->setChecked(!m_ui->mnuT_TopMost->isChecked());
    applyTopMost(m_ui->mnuT_TopMost->isChecked());
}

void MainWindow::applyTopMost(bool on) {
    QWindow* window = windowHandle();
    if (!window)
        return;
    if (on)
        SetTopMost(window);
    else
        ClearTopMost(window);
    // Keep the widget's own record in step, without recreating the native window.
    overrideWindowFlags(window->flags());
}

void MainWindow::captionFocused(int row) {
    makeBodies();
    for (QPlainTextEdit* body : m_bodies)
        body->hide();
    m_bodies[std::size_t(row)]->show();
    m_activeField = row;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_title) {
            m_activeField = TitleField;
        } else if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            const auto it = std::find(m_labels.begin(), m_labels.end(), line);
            if (it != m_labels.end())
                captionFocused(int(it - m_labels.begin()));
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(watched)) {
            const auto it = std::find(m_bodies.begin(), m_bodies.end(), edit);
            if (it != m_bodies.end())
                m_activeField = FirstBodyField + int(it - m_bodies.begin());
        }
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            m_keptSelection.remove(line);
    } else if (event->type() == QEvent::FocusOut) {
        // Runs before the box drops its selection.
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            if (line->hasSelectedText())
                m_keptSelection.insert(line, {line->selectionStart(), int(line->selectedText().size())});
            else
                m_keptSelection.remove(line);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- the listing and the controls

void MainWindow::syncFromControls() {
    using namespace WidgetValues;
    // Controls of a page not made yet still hold what the listing holds.
    const auto text = [](const QLineEdit* box, QString& into) {
        if (box)
            into = box->text();
    };
    const auto ticked = [](const QCheckBox* box, CheckState& into) {
        if (box)
            into = check(box);
    };
    Listing& l = m_listing;
    text(m_title, l.title);
    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        text(m_labels[i], l.rows[i].label);
        if (m_bodies[i])
            l.rows[i].body = body(m_bodies[i]);
        ticked(m_rowChecks[i], l.rows[i].included);
    }
    for (std::size_t i = 0; i < l.flags.size(); ++i)
        ticked(m_flags[i], l.flags[i]);
    for (std::size_t i = 0; i < l.choices.size(); ++i) {
        if (m_choices[i])
            l.choices[i] = choice(m_choices[i]);
    }
    if (m_shippingPayer[0] && m_shippingPayer[1])
        l.shippingPayer = option(m_shippingPayer[0], m_shippingPayer[1]);
    if (m_shipTiming[0] && m_shipTiming[1])
        l.shipTiming = option(m_shipTiming[0], m_shipTiming[1]);
    text(m_bannerTexts[0], l.boothBannerText);
    text(m_bannerTexts[1], l.city);
    text(m_bannerTexts[2], l.paymentBannerText);
    for (std::size_t i = 0; i < l.amounts.size(); ++i)
        text(m_amounts[i], l.amounts[i]);
    ticked(m_banners[0], l.showBoothBanner);
    ticked(m_banners[1], l.showPaymentBanner);
    for (std::size_t i = 0; i < l.images.size(); ++i) {
        text(m_imageUrls[i], l.images[i].url);
        ticked(m_imageChecks[i], l.images[i].included);
    }
}

const Listing& MainWindow::listing() {
    syncFromControls();
    return m_listing;
}

void MainWindow::setListing(const Listing& l) {
    m_listing = l;
    showListing(nullptr);
}

void MainWindow::showListing(const QWidget* within) {
    using namespace WidgetValues;
    // The controls inside `within` (all of them for null); null controls are left alone.
    const auto in = [within](auto* widget) -> decltype(widget) {
        return !within || (widget && within->isAncestorOf(widget)) ? widget : nullptr;
    };
    const Listing& l = m_listing;
    setText(in(m_title), l.title);
    for (std::size_t i = 0; i < l.rows.size(); ++i) {
        setText(in(m_labels[i]), l.rows[i].label);
        setBody(in(m_bodies[i]), l.rows[i].body);
        setCheck(in(m_rowChecks[i]), l.rows[i].included);
    }
    for (std::size_t i = 0; i < l.flags.size(); ++i)
        setCheck(in(m_flags[i]), l.flags[i]);
    for (std::size_t i = 0; i < l.choices.size(); ++i)
        setChoice(in(m_choices[i]), l.choices[i]);
    setOption(in(m_shippingPayer[0]), in(m_shippingPayer[1]), l.shippingPayer);
    setOption(in(m_shipTiming[0]), in(m_shipTiming[1]), l.shipTiming);
    setText(in(m_bannerTexts[0]), l.boothBannerText);
    setText(in(m_bannerTexts[1]), l.city);
    setText(in(m_bannerTexts[2]), l.paymentBannerText);
    for (std::size_t i = 0; i < l.amounts.size(); ++i)
        setText(in(m_amounts[i]), l.amounts[i]);
    setCheck(in(m_banners[0]), l.showBoothBanner);
    setCheck(in(m_banners[1]), l.showPaymentBanner);
    for (std::size_t i = 0; i < l.images.size(); ++i) {
        setText(in(m_imageUrls[i]), l.images[i].url);
        setCheck(in(m_imageChecks[i]), l.images[i].included);
    }
    if (!within)
        showColours(); // the coloured boxes are those of the item table
}

void MainWindow::showColours() {
    WidgetValues::setBackground(m_title, m_listing.titleBackColor);
    for (std::size_t i = 0; i < m_listing.rows.size(); ++i) {
        WidgetValues::setBackground(m_labels[i], m_listing.rows[i].labelBackColor);
        WidgetValues::setBackground(m_bodies[i], m_listing.rows[i].bodyBackColor);
    }
}

// ---- files

void MainWindow::LoadListing() {
    // No file gives the empty listing; no need to ask the file layer for 144 defaults.
    setListing(m_currentFilePath.isEmpty() ? Listing() : lw::LoadListing(m_currentFilePath));
}

bool MainWindow::SaveListing() {
    const WriteResult result = lw::SaveListing(listing(), m_currentFilePath);
    if (result)
        return true;
    QMessageBox::warning(this, programTitle(),
                         u"ファイルを保存できませんでした。\n"_s + m_currentFilePath + u"\n\n"_s +
                             result.errorString);
    return false;
}

std::optional<QString> MainWindow::askFileName(bool save) {
    const QString stored = m_settings.read(SettingsKey::ListingFolder,
                                           settingDefault(SettingsKey::ListingFolder), SettingsBuffer);
    if (!m_fileDialog) {
        m_fileDialog = new ListingFileDialog(this);
        m_fileDialog->setOption(QFileDialog::DontUseNativeDialog);
        m_fileDialog->setNameFilter(u"qlx ファイル (*.qlx)"_s);
    }
    m_fileDialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    m_fileDialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);

    // The stored value is a folder at first and the last listing file afterwards.
    const QFileInfo location(stored);
    QString folder = QDir::homePath();
    if (!stored.isEmpty() && location.isDir())
        folder = location.absoluteFilePath();
    else if (!stored.isEmpty() && location.dir().exists())
        folder = location.absolutePath();
    m_fileDialog->setDirectory(folder);
    if (!m_lastChosenFile.isEmpty())
        m_fileDialog->selectFile(QFileInfo(m_lastChosenFile).fileName());

    if (m_fileDialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = m_fileDialog->selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    m_lastChosenFile = files.first();
    return m_lastChosenFile;
}

void MainWindow::openOrSave(int index) {
    const bool save = index == 1;
    if (const std::optional<QString> chosen = askFileName(save))
        m_currentFilePath = *chosen;
    // Cancel keeps the current file, which is then loaded or saved all the same.
    if (save)
        SaveListing();
    else
        LoadListing();
    m_settings.write(SettingsKey::ListingFolder, m_currentFilePath);
}

// ---- menu commands

void MainWindow::openOptions() {
    applyTopMost(false); // the check mark stays as it is
    if (!m_options) {
        m_options = new OptionsDialog(m_settings, m_paths);
        connect(m_options, &QObject::destroyed, m_status, &StatusLine::readTitleLimit);
    }
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

void MainWindow::showAbout() {
    applyTopMost(false); // the check mark stays as it is
    QMessageBox box(QMessageBox::Information, u"バージョン情報"_s,
                    programTitle() + u'\t' + versionText() + u"\r\n\r\n"_s +
                        QStringLiteral(LOTWRIGHT_COPYRIGHT),
                    QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::showBrowserError(const QString& message) {
    QMessageBox::warning(this, programTitle(), message);
}

void MainWindow::showPasteReport(const PasteReport& report) {
    m_status->showPasteReport(report);
}

// ---- markup, rows, colours

QWidget* MainWindow::activeBox() const {
    if (m_activeField == TitleField)
        return m_title;
    if (m_activeField < FirstBodyField)
        return m_labels[std::size_t(std::max(m_activeField, 0))];
    return m_bodies[std::size_t(std::clamp(m_activeField - FirstBodyField, 0, Listing::RowCount - 1))];
}

std::optional<MainWindow::Selection> MainWindow::lineSelection(QLineEdit* box) const {
    if (box->hasFocus()) {
        if (!box->hasSelectedText())
            return std::nullopt;
        return Selection{box->selectionStart(), int(box->selectedText().size())};
    }
    const auto it = m_keptSelection.constFind(box);
    if (it == m_keptSelection.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QColor> MainWindow::askColour() {
    const QColor chosen =
        QColorDialog::getColor(m_lastColour, this, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    m_lastColour = chosen;
    return chosen;
}

void MainWindow::markup(int button) {
    QString value;
    switch (button) {
    case FontColourButton:
        if (const std::optional<QColor> colour = askColour()) {
            WidgetValues::setFace(m_markupButtons[FontColourButton], *colour);
            value = RgbToHtml(WidgetValues::packedColour(*colour));
        }
        break;
    case LinkButton: {
        bool ok = false;
        const QString address =
            QInputDialog::getText(this, u"URLを追加する"_s, u"追加したいURLを記入してください"_s,
                                  QLineEdit::Normal, u"http://"_s, &ok);
        value = ok ? withoutLineBreaks(address) : QString();
        break;
    }
    case FontSizeButton:
        value = m_choices[FontSize]->currentText();
        break;
    default:
        break;
    }
    const MarkupTags tags = markupTags(button, value);

    QWidget* box = activeBox();
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        const std::optional<Selection> selection = lineSelection(line);
        if (!selection || selection->length <= 0)
            return;
        const QString text = line->text();
        line->setText(AddTag(text, tags.openTag, tags.closeTag, selection->start,
                             text.mid(selection->start, selection->length), selection->length));
        line->setCursorPosition(0);
        m_keptSelection.remove(line);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(box)) {
        const QTextCursor cursor = edit->textCursor();
        if (!cursor.hasSelection())
            return;
        // The listing counts a line break as CR LF: two units.
        const QString shown = WidgetValues::editorText(edit);
        const int start = BodyText::toBodyPosition(shown, cursor.selectionStart());
        const int length = BodyText::toBodyPosition(shown, cursor.selectionEnd()) - start;
        const QString text = BodyText::fromEditor(shown);
        WidgetValues::setBody(
            edit, AddTag(text, tags.openTag, tags.closeTag, start, text.mid(start, length), length));
        edit->setTextCursor(QTextCursor(edit->document()));
    }
}

void MainWindow::moveRow(RowDirection direction) {
    int row = -1;
    if (m_activeField >= 0 && m_activeField < FirstBodyField)
        row = m_activeField;
    else if (m_activeField >= FirstBodyField && m_activeField < FirstBodyField + Listing::RowCount)
        row = m_activeField - FirstBodyField;
    if (row < 0)
        return; // the title is not a row

    makeBodies();
    syncFromControls();
    const int partner = rowPartner(row, direction);
    for (QPlainTextEdit* body : m_bodies)
        body->hide();
    exchangeRows(m_listing, row, partner);
    for (int r : {row, partner}) {
        const ItemRow& item = m_listing.rows[std::size_t(r)];
        m_labels[std::size_t(r)]->setText(item.label);
        WidgetValues::setBody(m_bodies[std::size_t(r)], item.body);
        WidgetValues::setCheck(m_rowChecks[std::size_t(r)], item.included);
    }
    m_labels[std::size_t(partner)]->setFocus(Qt::OtherFocusReason);
    captionFocused(partner); // also when the window is not active and no focus event comes
}

void MainWindow::chooseBackColour() {
    const std::optional<QColor> colour = askColour();
    if (!colour)
        return;
    const Colour packed = WidgetValues::packedColour(*colour);
    QWidget* box = activeBox();
    if (m_activeField == TitleField)
        m_listing.titleBackColor = packed;
    else if (m_activeField < FirstBodyField)
        m_listing.rows[std::size_t(std::max(m_activeField, 0))].labelBackColor = packed;
    else
        m_listing.rows[std::size_t(std::clamp(m_activeField - FirstBodyField, 0, Listing::RowCount - 1))]
            .bodyBackColor = packed;
    WidgetValues::setBackground(box, packed);
    WidgetValues::setFace(control<QPushButton>(this, u"Command2"), *colour);
}

// ---- shutdown

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!isMinimized()) {
        m_settings.write(SettingsKey::Left, QString::number(x() * TwipsPerPixel));
        m_settings.write(SettingsKey::Top, QString::number(y() * TwipsPerPixel));
    }
    m_settings.write(SettingsKey::TopMost, boolText(isTopMostChecked()));
    for (std::size_t n = 0; n < m_pageButtons.size(); ++n)
        m_settings.write(SettingsKey::TabButton[n], boolText(m_pageButtons[n]->isChecked()));
    m_settings.write(SettingsKey::GotFocus, QString::number(m_activeField));

    QMessageBox question(QMessageBox::NoIcon, programTitle(), u"ファイルを上書き保存しますか？"_s,
                         QMessageBox::Yes | QMessageBox::No, this);
    if (question.exec() != QMessageBox::Yes) {
        event->accept();
        return;
    }
    if (m_currentFilePath.isEmpty()) {
        // No file yet: ask for one rather than saving nothing; Cancel closes without saving.
        const std::optional<QString> chosen = askFileName(true);
        if (!chosen) {
            event->accept();
            return;
        }
        m_currentFilePath = *chosen;
        m_settings.write(SettingsKey::ListingFolder, m_currentFilePath);
    }
    if (SaveListing())
        event->accept();
    else
        event->ignore(); // the failure was shown; stay open so the edits are not lost
}

} // namespace lw
