#include "ui/MainWindow.h"

#include "ui/Icons.h"

#include "ui_ListingPage1.h"
#include "ui_ListingPage2.h"
#include "ui_ListingPage3.h"
#include "ui_MainWindow.h"

#include "LotwrightConfig.h"
#include "model/ChoiceLists.h"
#include "model/ProgramInfo.h"
#include "platform/EverydayBrowser.h"
#include "platform/TopMost.h"
#include "storage/Cp932Codec.h"
#include "storage/ListingFile.h"
#include "storage/ProgramPaths.h"
#include "storage/RecentFiles.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "ui/AccessibleNames.h"
#include "ui/BrowserSettingsDialog.h"
#include "ui/ComboBoxAccessible.h"
#include "ui/Controls.h"
#include "ui/EditTarget.h"
#include "ui/FieldCatalogue.h"
#include "ui/FrameCaptionStyle.h"
#include "ui/Icons.h"
#include "ui/KeyboardGroups.h"
#include "ui/ListingBinding.h"
#include "ui/ListingFileDialog.h"
#include "ui/MenuArrowStyle.h"
#include "ui/OneLineBox.h"
#include "ui/OptionsDialog.h"
#include "ui/RecentFilesMenu.h"
#include "ui/RecoveryCopy.h"
#include "ui/ScreenFit.h"
#include "ui/StartingTextSelection.h"
#include "ui/StatusLine.h"
#include "ui/WidgetValues.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The client area: 7815 x 6855 twips.
constexpr QSize ClientSize(7815 / WindowPlacement::TwipsPerPixel, 6855 / WindowPlacement::TwipsPerPixel);

// A warning before a save: `proceed` or キャンセル (the default, and Escape). True for `proceed`.
bool askBeforeSaving(QWidget* parent, const QString& text, const QString& proceed) {
    QMessageBox question(QMessageBox::Warning, programTitle(), text, QMessageBox::NoButton, parent);
    QPushButton* yes = question.addButton(proceed, QMessageBox::AcceptRole);
    QPushButton* cancel = question.addButton(u"キャンセル"_s, QMessageBox::RejectRole);
    question.setDefaultButton(cancel);
    question.setEscapeButton(cancel);
    question.exec();
    return question.clickedButton() == yes;
}

} // namespace

QString MainWindow::argumentText(const QStringList& arguments) {
    return arguments.mid(1).join(u' ');
}

QFont MainWindow::windowFont() {
    // The places are those of a 9-point Japanese interface font: Noto Sans CJK at that size,
    // slightly condensed, keeps every caption inside its control.
#ifdef Q_OS_WIN
    // Windows' own Japanese interface fonts, the newest first (Windows 10 and later, Vista, XP);
    // then the font the places were made with, where it is installed (Wine).
    QFont font;
    font.setFamilies({u"Yu Gothic UI"_s, u"Meiryo UI"_s, u"MS UI Gothic"_s, u"Noto Sans CJK JP"_s});
#else
    QFont font(u"Noto Sans CJK JP"_s);
#endif
    font.setPixelSize(12);
    font.setStretch(88);
    return font;
}

MainWindow::MainWindow(Settings& settings, const ProgramPaths& paths, const QString& arguments,
                       QWidget* parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_settings(settings)
    , m_paths(paths)
    , m_placement(std::make_unique<WindowPlacement>(settings))
    , m_recovery(std::make_unique<RecoveryCopy>(RecoveryCopy::defaultFolder())) {
    setFont(windowFont()); // first, so that the controls are made with it
    // The code page's tables, which the status line needs for the boxes' starting "　", are built
    // on another thread while the controls are made (the first window only: they last as long as
    // the program).
    static std::atomic_bool tablesStarted = false;
    if (!tablesStarted.exchange(true)) {
        m_codePageTables = std::async(std::launch::async, [] {
            QByteArray encoded;
            Cp932Codec::encodeAppend(EmptyCellText, encoded);
        });
    }
    // The menu bar is the window's own, never the desktop's (it belongs to the fixed form), and
    // it has no overflow arrow to draw: neither is looked up while the menu bar is made.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    MenuArrowStyle::install();
    m_ui->setupUi(this);
    // The program's icon, its files read when it is first drawn or asked for (on the offscreen
    // platform, not before the window shows: the window does not wait for the image readers).
    // Once the window is first shown it becomes the application's, for the windows without a
    // parent.
    if (QGuiApplication::windowIcon().isNull())
        setWindowIcon(Icons::whenUsed(u"lotwright"_s));
    // Movable, minimisable, closable; neither resizable nor maximisable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    centralWidget()->setFixedSize(ClientSize);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    m_status = new StatusLine(m_settings, this); // below the client area: the window grows by it
    setStatusBar(m_status);

    m_pageButtons = {m_ui->Option1_0, m_ui->Option1_1, m_ui->Option1_2, m_ui->Option1_3};
    m_pages = {m_ui->Frame1_0, m_ui->Frame1_1, m_ui->Frame1_2, m_ui->Frame1_3};
    ComboBoxAccessible::install();
    m_keyboardGroups =
        new KeyboardGroups({m_ui->Option1_0, m_ui->Option1_3, m_ui->Option1_1, m_ui->Option1_2}, this);
    // Pages 1-3 are made once the window is first painted (ensurePagesMade): a window of fewer
    // widgets shows sooner.
    m_frameStyle = new FrameCaptionStyle;
    m_frameStyle->setParent(this);
    prepareControls(this);
    // Before any page button is used, page 0 lies on top; opaque, so that the pages stacked
    // under the top one are not painted.
    m_pages[0]->raise();
    for (QWidget* page : m_pages)
        page->setAutoFillBackground(true);
    const Controls controls(this);
    m_binding = std::make_unique<ListingBinding>(controls);
    m_editTarget = new EditTarget(
        controls, [this] { return dialogParent(); }, this);
    connectCommands();
    m_unsavedCheck.setSingleShot(true);
    m_unsavedCheck.setInterval(0);
    connect(&m_unsavedCheck, &QTimer::timeout, this, &MainWindow::showUnsavedMark);
    m_recoveryDelay.setSingleShot(true);
    m_recoveryDelay.setInterval(1500);
    connect(&m_recoveryDelay, &QTimer::timeout, this, &MainWindow::writeRecoveryCopy);

    // Start-up, in its fixed order. The caption, which names the listing's file, is set by the
    // load at the end.
    fillChoiceLists(controls);
    m_startingText = new StartingTextSelection(this);
    followControls();
    followChanges(this); // the unsaved mark follows what is typed
    // Placed before the native window exists, so that the place is the frame's (the window
    // system adds the frame when it shows the window); checked again with that frame once shown.
    // A window larger than its screen's room (a large scale on a small screen) scrolls its
    // client area instead; the frame is estimated until the window system has framed it.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    ScreenFit::fit(*this, QMargins(4, titleBar + 4, 4, 4));
    m_storedPlace = m_placement->restore(*this);
    winId(); // top-most mode acts on the native window: make sure it exists
    windowHandle()->installEventFilter(this);
    if (m_settings.boolean(SettingsKey::TopMost))
        ToggleTopMost();
    m_settings.setSellerId(m_settings.value(SettingsKey::SellerId));
    restorePage();
    m_currentFilePath = arguments;
    LoadListing();
    // A listing opened from the file manager or the command line is one used last too.
    if (!m_currentFilePath.isEmpty() && QFileInfo(m_currentFilePath).isFile())
        RecentFiles(m_settings).add(m_currentFilePath);
}

MainWindow::~MainWindow() = default;

void MainWindow::prepareControls(QWidget* root) {
    for (QCheckBox* box : root->findChildren<QCheckBox*>())
        WidgetValues::makeTwoStateOnClick(box);
    // Frame captions sit on the frame's top line.
    for (QGroupBox* frame : root->findChildren<QGroupBox*>())
        frame->setStyle(m_frameStyle);
}

void MainWindow::followControls() {
    // Line boxes (the drop-down lists' line edits included) hold one line, every box carries its
    // field's name for screen readers, the status line follows what is typed, and a box's starting
    // text is selected when it takes the focus. Each step skips the boxes that have it already.
    makeLineBoxesOneLine(this);
    nameFieldControls(this);
    nameUnwordedControls(this);
    m_status->follow(this);
    m_startingText->follow(this);
}

void MainWindow::ensurePagesMade() {
    if (m_pagesMade)
        return;
    m_pagesMade = true;
    // Making the pages changes nothing unsaved: a comparison their new controls ask for is not
    // needed.
    const bool checkPending = m_unsavedCheck.isActive();
    const std::array<QWidget*, 3> pages = {m_ui->Frame1_1, m_ui->Frame1_2, m_ui->Frame1_3};
    Ui::ListingPage1().setupUi(m_ui->Frame1_1);
    Ui::ListingPage2().setupUi(m_ui->Frame1_2);
    Ui::ListingPage3().setupUi(m_ui->Frame1_3);
    for (QWidget* page : pages) {
        prepareControls(page);
        fillChoiceLists(Controls(page));
    }
    for (const QString& pair : {u"Option2"_s, u"Option3"_s})
        m_keyboardGroups->followPair(findChild<QRadioButton*>(pair + u"_0"_s),
                                     findChild<QRadioButton*>(pair + u"_1"_s));
    // What page 0's boxes got at start-up, before any value reaches them.
    followControls();
    // Pages 1-3 are hidden whenever they are made (or the window is not shown yet), so their new
    // controls show with them.
    for (QWidget* page : pages) {
        const ListingBinding binding{Controls(page)};
        // The saved copy's fields of these pages become what their controls show for them.
        if (!m_unmadeFieldsAsSaved) {
            binding.show(m_savedListing);
            binding.read(m_savedListing);
        }
        binding.show(m_listing);
        if (m_unmadeFieldsAsSaved)
            binding.read(m_savedListing);
        followChanges(page);
    }
    m_unmadeFieldsAsSaved = true;
    m_binding = std::make_unique<ListingBinding>(Controls(this));
    // Made last, the pages' boxes ended the focus chain: the buttons at the bottom follow them
    // again, as in the form.
    QWidget* previous = previousInFocusChain();
    for (QWidget* button : {m_ui->Command4_2, m_ui->Command4_0, m_ui->Command4_1}) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    if (!checkPending)
        m_unsavedCheck.stop();
}

void MainWindow::connectCommands() {
    for (int n = 0; n < int(m_pageButtons.size()); ++n) {
        connect(m_pageButtons[std::size_t(n)], &QRadioButton::toggled, this, [this, n](bool selected) {
            if (selected)
                ShowPage(n);
        });
    }
    const std::array<QPushButton*, 7> markupButtons = {m_ui->Command1_0, m_ui->Command1_1, m_ui->Command1_2,
                                                       m_ui->Command1_3, m_ui->Command1_4, m_ui->Command1_5,
                                                       m_ui->Command1_6};
    for (int i = 0; i < int(markupButtons.size()); ++i)
        connect(markupButtons[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { m_editTarget->markup(i); });
    connect(m_ui->Command3_0, &QPushButton::clicked, this,
            [this] { m_editTarget->moveRow(RowDirection::Up); });
    connect(m_ui->Command3_1, &QPushButton::clicked, this,
            [this] { m_editTarget->moveRow(RowDirection::Down); });
    connect(m_ui->Command2, &QPushButton::clicked, this, [this] {
        m_editTarget->chooseBackColour();
        m_unsavedCheck.start(); // no control signals a change of its colour
    });

    const std::pair<QPushButton*, BrowserCommand> browserButtons[] = {
        {m_ui->Command4_0, BrowserCommand::Preview},
        {m_ui->Command4_1, BrowserCommand::Paste},
        {m_ui->Command4_2, BrowserCommand::BoothPage},
    };
    for (const auto& [button, command] : browserButtons) {
        // A click leaves the keyboard in the box the seller typed in (what they type after a
        // Preview goes on there); Tab still reaches the button.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, [this, command = command] {
            // The booth page is the seller's own: without the ID there is none to open.
            if (command == BrowserCommand::BoothPage && m_settings.sellerId().isEmpty()) {
                askForSellerId();
                return;
            }
            // A failure shown before no longer says what the browser does.
            m_status->clearCommandFailure();
            Q_EMIT browserCommandRequested(command, listing());
        });
    }

    // The platform's keys; where it has none for Save As (Windows), the common Ctrl+Shift+S.
    m_ui->mnuF_Open_0->setShortcuts(QKeySequence::Open);
    m_ui->mnuF_Save->setShortcuts(QKeySequence::Save);
    m_ui->mnuF_Open_1->setShortcuts(QKeySequence::SaveAs);
    if (m_ui->mnuF_Open_1->shortcuts().isEmpty())
        m_ui->mnuF_Open_1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(m_ui->mnuF_Open_0, &QAction::triggered, this, &MainWindow::openFile);
    connect(m_ui->mnuF_Save, &QAction::triggered, this, &MainWindow::saveFile);
    connect(m_ui->mnuF_Open_1, &QAction::triggered, this, &MainWindow::saveFileAs);
    connect(m_ui->mnuFileExit, &QAction::triggered, this, &QWidget::close);
    auto* recent = new RecentFilesMenu(m_settings, m_ui->mnuF);
    m_ui->mnuF->insertMenu(m_ui->mnuFileExit, recent);
    m_ui->mnuF->insertSeparator(m_ui->mnuFileExit);
    connect(recent, &RecentFilesMenu::chosen, this, &MainWindow::openRecentFile);
    connect(m_ui->mnuT_Option, &QAction::triggered, this, &MainWindow::openOptions);
    connect(m_ui->mnuT_Browser, &QAction::triggered, this, &MainWindow::openBrowserSettings);
    connect(m_ui->mnuT_TopMost, &QAction::triggered, this, [this] {
        // The action has already flipped its own mark; ToggleTopMost flips it, so undo first.
        m_ui->mnuT_TopMost->setChecked(!m_ui->mnuT_TopMost->isChecked());
        ToggleTopMost();
    });
    connect(m_ui->mnuT_Website, &QAction::triggered, this,
            [this] { Q_EMIT browserCommandRequested(BrowserCommand::HomePage, Listing()); });
    connect(m_ui->mnuH_About, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::fillChoiceLists(const Controls& controls) {
    // What the seller types stays as typed: no completion turns "1" into the item "10". A box
    // makes a completer of its own for a line edit that has none; one placeholder, taken back
    // once the box has its line edit, spares that.
    QCompleter placeholder;
    for (int i = 0; i < Listing::ChoiceCount; ++i) {
        auto* box = controls.find<QComboBox>(u"Combo1", i);
        if (!box)
            continue; // on a page not made yet
        box->addItems(choiceList(i));
        box->setCurrentIndex(-1);
        // Editable from here on. Given its line edit, a box makes its drop-down list when the list
        // is first shown; setEditable(true) would build all seven lists before the window shows.
        auto* line = new QLineEdit(box);
        line->setCompleter(&placeholder);
        box->setLineEdit(line);
        line->setCompleter(nullptr);
    }
}

void MainWindow::restorePage() {
    for (int n = 0; n < int(m_pageButtons.size()); ++n) {
        if (m_settings.boolean(SettingsKey::TabButton[std::size_t(n)]))
            m_pageButtons[std::size_t(n)]->setChecked(true);
    }
    // A first start shows the item table, so that Tab never walks into a page that is not shown.
    m_firstStart = selectedPage() < 0;
    if (m_firstStart)
        m_pageButtons[0]->setChecked(true);
}

int MainWindow::selectedPage() const {
    const auto it = std::find_if(m_pageButtons.begin(), m_pageButtons.end(),
                                 [](const QRadioButton* button) { return button->isChecked(); });
    return it == m_pageButtons.end() ? -1 : int(it - m_pageButtons.begin());
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (m_firstStart)
        m_ui->Text3->setFocus(Qt::OtherFocusReason); // the first keys typed go into the title
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_currentFilePath.isEmpty())
        return;
    if (m_fileOnDisk.path() == m_currentFilePath && !isUnsaved() && m_fileOnDisk.changedOnDisk())
        m_status->showFileNotice(u"ファイルが別のプログラムで変更されています（開き直すと読み込みます）"_s);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // By the time the window system exposes the window it has framed it: check a stored place
    // with that frame, once.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, &MainWindow::ensurePagesMade);
        QTimer::singleShot(0, this, [this] {
            if (QGuiApplication::windowIcon().isNull())
                QGuiApplication::setWindowIcon(windowIcon());
        });
        QTimer::singleShot(0, this, &MainWindow::offerRecovery); // above the window, once it shows
        QTimer::singleShot(0, this, [this] {
            const QRect outer = frameGeometry();
            const QRect inner = geometry();
            ScreenFit::fit(*this, QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                           outer.right() - inner.right(), outer.bottom() - inner.bottom()));
        });
        if (m_storedPlace)
            QTimer::singleShot(0, this, [this] { m_placement->keepOnScreen(*this, *m_storedPlace); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowPage(int n) {
    if (n >= 1 && n < int(m_pages.size()))
        ensurePagesMade();
    for (QWidget* page : m_pages)
        page->hide();
    if (n >= 0 && n < int(m_pages.size()))
        m_pages[std::size_t(n)]->show();
}

int MainWindow::activeField() const {
    return m_editTarget->active().code();
}

OptionsDialog* MainWindow::optionsDialog() const {
    return m_options.data();
}

QWidget* MainWindow::dialogParent() {
    if (m_options && m_options->isVisible())
        return m_options.data();
    return this;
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

// ---- the listing and the controls

const Listing& MainWindow::listing() {
    ensurePagesMade();
    return shownListing();
}

const Listing& MainWindow::shownListing() {
    m_binding->read(m_listing);
    return m_listing;
}

void MainWindow::setListing(const Listing& listing) {
    m_listing = listing;
    m_binding->show(m_listing);
    if (!m_pagesMade)
        m_unmadeFieldsAsSaved = false;
}

// ---- the unsaved state and the caption

void MainWindow::followChanges(QWidget* root) {
    const auto changed = [this] {
        m_unsavedCheck.start();
    };
    for (QObject* widget : root->findChildren<QObject*>()) {
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            connect(line, &QLineEdit::textChanged, this, changed);
        else if (auto* body = qobject_cast<QTextDocument*>(widget);
                 body && fieldOrder(body->objectName()) >= 0)
            connect(body, &QTextDocument::contentsChanged, this, changed); // every row's body
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            connect(check, &QCheckBox::stateChanged, this, changed);
        else if (auto* option = qobject_cast<QRadioButton*>(widget))
            connect(option, &QRadioButton::toggled, this, changed);
        else if (auto* choice = qobject_cast<QComboBox*>(widget))
            connect(choice, &QComboBox::currentIndexChanged, this, changed);
    }
}

bool MainWindow::isUnsaved() {
    return shownListing() != m_savedListing;
}

void MainWindow::takeAsSaved() {
    m_savedListing = shownListing();
    m_unmadeFieldsAsSaved = true;
    m_unsavedCheck.stop(); // known now: nothing to compare
    setWindowModified(false);
    m_recoveryDelay.stop();
    m_recovery->remove();
}

void MainWindow::showUnsavedMark() {
    const bool unsaved = isUnsaved();
    setWindowModified(unsaved);
    if (unsaved) {
        m_recoveryDelay.start();
    } else {
        m_recoveryDelay.stop();
        m_recovery->remove();
    }
}

void MainWindow::writeRecoveryCopy() {
    if (isUnsaved())
        m_recovery->write(shownListing(), m_currentFilePath);
    else
        m_recovery->remove();
}

void MainWindow::offerRecovery() {
    const QStringList copies = m_recovery->leftBehind(m_currentFilePath);
    if (copies.isEmpty())
        return;
    QMessageBox question(QMessageBox::Question, programTitle(),
                         u"前回保存されなかった編集内容があります。復元しますか？"_s, QMessageBox::NoButton,
                         dialogParent());
    QPushButton* restore = question.addButton(u"復元"_s, QMessageBox::AcceptRole);
    QPushButton* discard = question.addButton(u"破棄"_s, QMessageBox::DestructiveRole);
    question.setDefaultButton(restore);
    question.setEscapeButton(nullptr); // neither answer by accident
    question.exec();
    if (question.clickedButton() == restore) {
        // The newest copy, shown as unsaved changes of the file; kept again as this window's
        // own copy before the old ones go.
        ensurePagesMade();
        setListing(lw::LoadListing(copies.first()));
        showUnsavedMark();
        m_recoveryDelay.stop();
        if (!m_recovery->write(shownListing(), m_currentFilePath))
            return; // the old copies stay until this window has its own
    } else if (question.clickedButton() != discard) {
        return; // closed without an answer: offered again next time
    }
    for (const QString& copy : copies)
        QFile::remove(copy);
}

void MainWindow::showFileInCaption() {
    setWindowFilePath(m_currentFilePath);
    QString name = QFileInfo(m_currentFilePath).fileName();
    if (name.isEmpty())
        name = m_currentFilePath.isEmpty() ? u"無題"_s : m_currentFilePath;
    // "[*]" is where the window shows its unsaved mark.
    setWindowTitle(name + u"[*] — "_s + programCaption());
}

// ---- files

void MainWindow::LoadListing() {
    // Taken before the read: a change between the two is then seen as a change by the next save.
    m_fileOnDisk = FileSnapshot::take(m_currentFilePath);
    m_status->showFileNotice(QString());
    // No file gives the empty listing; no need to ask the file layer for 144 defaults.
    const ListingRead read = m_currentFilePath.isEmpty() ? ListingRead{} : readListing(m_currentFilePath);
    setListing(read.listing);
    takeAsSaved();
    showFileInCaption();
    // A file that is there but cannot be read (too large, a name that does not reach it) is said,
    // so that the empty form is not taken for its content.
    if (!read.error.isEmpty())
        QMessageBox::warning(dialogParent(), programTitle(),
                             u"ファイルを読み込めませんでした。\n"_s + m_currentFilePath + u"\n\n"_s +
                                 read.error);
}

bool MainWindow::SaveListing() {
    // Another program (or another window on the same file) wrote it since it was loaded or saved
    // here: its version is not replaced without asking.
    if (m_fileOnDisk.path() == m_currentFilePath && m_fileOnDisk.changedOnDisk()) {
        if (!askBeforeSaving(
                dialogParent(),
                u"このファイルは読み込んだ後に別のプログラムで変更されています。上書きしますか？"_s,
                u"上書き"_s))
            return false;
    }
    // Characters the file cannot hold become "?": the seller says first whether that is all right.
    const Listing& toSave = listing(); // every page made: the status line knows every box
    if (const QString outside = m_status->outsideCharacters(); !outside.isEmpty()) {
        if (!askBeforeSaving(dialogParent(),
                             u"次の文字はファイルに保存できず、「?」になります。保存しますか？\n\n"_s +
                                 outside,
                             u"保存"_s))
            return false;
    }
    const WriteResult result = lw::SaveListing(toSave, m_currentFilePath);
    if (result) {
        m_fileOnDisk = FileSnapshot::take(m_currentFilePath);
        m_status->showFileNotice(QString());
        takeAsSaved();
        return true;
    }
    QMessageBox::warning(dialogParent(), programTitle(),
                         u"ファイルを保存できませんでした。\n"_s + m_currentFilePath + u"\n\n"_s +
                             result.errorString);
    return false;
}

std::optional<QString> MainWindow::askFileName(bool save) {
    const QString stored = m_settings.value(SettingsKey::ListingFolder);
    ListingFileDialog dialog(dialogParent());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(u"qlx ファイル (*.qlx)"_s);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without extension gets the one the Open dialog shows; the dialog checks the
    // name with it before asking whether to replace a file.
    if (save)
        dialog.setDefaultSuffix(u"qlx"_s);

    // The stored value is a folder at first and the last listing file afterwards.
    const QFileInfo location(stored);
    QString folder = QDir::homePath();
    if (!stored.isEmpty() && location.isDir())
        folder = location.absoluteFilePath();
    else if (!stored.isEmpty() && location.dir().exists())
        folder = location.absolutePath();
    dialog.setDirectory(folder);
    // The name chosen last is offered again, as long as the window lives.
    if (!m_lastChosenFile.isEmpty())
        dialog.selectFile(QFileInfo(m_lastChosenFile).fileName());

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    m_lastChosenFile = files.first();
    return m_lastChosenFile;
}

bool MainWindow::openFile() {
    if (!settleUnsaved())
        return false;
    const std::optional<QString> chosen = askFileName(false);
    if (!chosen)
        return false; // cancelled: the listing, the current file and the settings stay
    m_currentFilePath = *chosen;
    LoadListing();
    rememberFile();
    return true;
}

bool MainWindow::openRecentFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        RecentFiles(m_settings).remove(path);
        QMessageBox::warning(dialogParent(), programTitle(),
                             u"ファイルが見つかりません。最近使ったファイルの一覧から外しました。\n"_s +
                                 QDir::toNativeSeparators(path));
        return false;
    }
    if (!settleUnsaved())
        return false;
    m_currentFilePath = path;
    m_lastChosenFile = path;
    LoadListing();
    rememberFile();
    return true;
}

void MainWindow::rememberFile() {
    // The next Open starts in this file's folder; the file leads the recent list.
    m_settings.write(SettingsKey::ListingFolder, m_currentFilePath);
    RecentFiles(m_settings).add(m_currentFilePath);
}

bool MainWindow::saveFile() {
    if (m_currentFilePath.isEmpty())
        return saveFileAs();
    return SaveListing();
}

bool MainWindow::saveFileAs() {
    const std::optional<QString> chosen = askFileName(true);
    if (!chosen)
        return false; // cancelled: nothing is written
    // A save that fails keeps the file the window had: the caption never names a file that
    // does not hold the listing.
    const QString previous = m_currentFilePath;
    m_currentFilePath = *chosen;
    if (!SaveListing()) {
        m_currentFilePath = previous;
        return false;
    }
    rememberFile();
    showFileInCaption();
    return true;
}

bool MainWindow::settleUnsaved() {
    if (!isUnsaved())
        return true;
    QMessageBox question(QMessageBox::NoIcon, programTitle(), u"ファイルを上書き保存しますか？"_s,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent());
    question.setDefaultButton(QMessageBox::Yes);
    switch (question.exec()) {
    case QMessageBox::Yes:
        return saveFile();
    case QMessageBox::No:
        return true;
    default:
        return false; // Cancel, Escape or the box closed
    }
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

void MainWindow::askForSellerId() {
    m_status->showCommandFailure(
        u"出品中商品表示には出品者 ID が要ります。オプションの「ID」に入れてください。"_s);
    openOptions();
    m_options->focusSellerId();
}

void MainWindow::openBrowserSettings() {
    // The browser layer reads the two keys afresh at its next command.
    auto* dialog =
        new BrowserSettingsDialog(m_settings, BrowserSettingsDialog::browsersOnThisMachine(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::showAbout() {
    applyTopMost(false); // the check mark stays as it is
    QMessageBox box(QMessageBox::Information, u"バージョン情報"_s,
                    programTitle() + u'\t' + versionText() + u"\r\n\r\n"_s +
                        QStringLiteral(LOTWRIGHT_COPYRIGHT),
                    QMessageBox::Ok, dialogParent());
    box.exec();
}

void MainWindow::showBrowserError(const QString& message) {
    m_status->showCommandFailure(message);
    QMessageBox::warning(dialogParent(), programTitle(), message);
}

void MainWindow::showPasteReport(const PasteReport& report) {
    // A form open in the seller's everyday browser is not one Paste can find: said so.
    const bool everyday = !report.formFound && everydayBrowserRuns({m_paths.browserProfileFolder(),
                                                                    m_paths.firefoxProfileFolder()});
    m_status->showPasteReport(report, everyday);
}

// ---- shutdown

void MainWindow::closeEvent(QCloseEvent* event) {
    m_placement->save(*this, isTopMostChecked(), selectedPage(), activeField());
    // Without a file, Yes asks for one; a failure was shown. Either way the window stays open
    // unless the edits are saved or the seller let them go.
    if (settleUnsaved()) {
        m_recoveryDelay.stop();
        m_recovery->remove(); // saved, or let go
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace lw
