#include "ui/MainWindow.h"

#include "ui/Icons.h"

#include "ui_ListingPage1.h"
#include "ui_ListingPage2.h"
#include "ui_ListingPage3.h"
#include "ui_MainWindow.h"

#include "LotwrightConfig.h"
#include "document/ListingDocument.h"
#include "document/RecoveryCopy.h"
#include "model/ChoiceLists.h"
#include "model/ListingFields.h"
#include "model/ProgramInfo.h"
#include "platform/EverydayBrowser.h"
#include "platform/TopMost.h"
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
#include "ui/RecoveryQuestion.h"
#include "ui/ScreenFit.h"
#include "ui/SiteFormPage.h"
#include "ui/StartingTextSelection.h"
#include "ui/StatusLine.h"
#include "ui/UserGuide.h"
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
    , m_document(std::make_unique<ListingDocument>(RecoveryCopy::defaultFolder())) {
    setFont(windowFont()); // first, so that the controls are made with it
    // The menu bar is the window's own, never the desktop's (it belongs to the fixed form), and
    // it has no overflow arrow to draw: neither is looked up while the menu bar is made.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    MenuArrowStyle::install();
    m_ui->setupUi(this);
    // Movable, minimisable, closable; neither resizable nor maximisable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    centralWidget()->setFixedSize(ClientSize);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    m_status = new StatusLine(m_settings, this); // below the client area: the window grows by it
    setStatusBar(m_status);

    m_pageButtons = {m_ui->Option1_0, m_ui->Option1_1, m_ui->Option1_2, m_ui->Option1_3};
    m_pages = {m_ui->Frame1_0, m_ui->Frame1_1, m_ui->Frame1_2, m_ui->Frame1_3, m_ui->Frame1_4};
    ComboBoxAccessible::install();
    m_keyboardGroups = new KeyboardGroups(
        {m_ui->Option1_0, m_ui->Option1_3, m_ui->Option1_1, m_ui->Option1_2, m_ui->Option1_4}, this);
    // Pages 1-3 are made once the window is first painted (ensurePagesMade): a window of fewer
    // widgets shows sooner.
    m_frameStyle = new FrameCaptionStyle;
    m_frameStyle->setParent(this);
    setUpChecksAndFrames(this);
    // Before any page button is used, page 0 lies on top; opaque, so that the pages stacked
    // under the top one are not painted.
    m_pages[0]->raise();
    for (QWidget* page : m_pages)
        page->setAutoFillBackground(true);
    const Controls controls(this);
    m_editTarget = new EditTarget(
        controls, *m_document, [this] { return dialogParent(); }, this);
    connectCommands();
    connect(m_document.get(), &ListingDocument::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_document.get(), &ListingDocument::pathChanged, this, &MainWindow::showFileInCaption);
    connect(m_document.get(), &ListingDocument::recoveryCopyNotWritten, this, [this](const QString& reason) {
        m_status->showFileNotice(u"復元用のコピーを書き込めませんでした（%1）"_s.arg(reason));
    });

    // Start-up, in its fixed order. The caption, which names the listing's file, is set by the
    // load at the end.
    fillChoiceLists(controls);
    // The controls show the listing from the first load on, and write what is typed into it.
    m_bindings.push_back(std::make_unique<ListingBinding>(controls, *m_document));
    m_startingText = new StartingTextSelection(this);
    equipBoxes();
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
    LoadListing(arguments);
    // A listing opened from the file manager or the command line is one used last too.
    if (!arguments.isEmpty() && QFileInfo(arguments).isFile())
        RecentFiles(m_settings).add(arguments);
}

MainWindow::~MainWindow() = default;

void MainWindow::setUpChecksAndFrames(QWidget* root) {
    for (QCheckBox* box : root->findChildren<QCheckBox*>())
        WidgetValues::makeTwoStateOnClick(box);
    // Frame captions sit on the frame's top line.
    for (QGroupBox* frame : root->findChildren<QGroupBox*>())
        frame->setStyle(m_frameStyle);
}

void MainWindow::equipBoxes() {
    // Line boxes (the drop-down lists' line edits included) hold one line, the status line follows
    // what is typed, and a box's starting text is selected when it takes the focus. Each step
    // skips the boxes that have it already. The names for screen readers come with the pages
    // (ensurePagesMade): no screen reader asks for them before the first frame.
    makeLineBoxesOneLine(this);
    m_status->follow(this);
    m_startingText->follow(this);
}

void MainWindow::ensurePagesMade() {
    if (m_pagesMade)
        return;
    m_pagesMade = true;
    const std::array<QWidget*, 3> pages = {m_ui->Frame1_1, m_ui->Frame1_2, m_ui->Frame1_3};
    // Today's form: its own page and its own binding, showing the listing's part of it. Made
    // first, its boxes come before those of pages 1-3 in the focus chain.
    m_sitePage = new SiteFormPage(m_ui->Frame1_4);
    Ui::ListingPage1().setupUi(m_ui->Frame1_1);
    Ui::ListingPage2().setupUi(m_ui->Frame1_2);
    Ui::ListingPage3().setupUi(m_ui->Frame1_3);
    for (QWidget* page : pages) {
        setUpChecksAndFrames(page);
        fillChoiceLists(Controls(page));
    }
    setUpChecksAndFrames(m_ui->Frame1_4);
    for (const QString& pair : {u"Option2"_s, u"Option3"_s})
        m_keyboardGroups->followPair(findChild<QRadioButton*>(pair + u"_0"_s),
                                     findChild<QRadioButton*>(pair + u"_1"_s));
    // What page 0's boxes got at start-up, before any value reaches them; and every control's name
    // for screen readers, page 0's included.
    equipBoxes();
    nameFieldControls(this);
    nameUnwordedControls(this);
    // Pages 1-3 are hidden whenever they are made (or the window is not shown yet), so their new
    // controls show the listing as it is now when they show.
    for (QWidget* page : {m_ui->Frame1_4, m_ui->Frame1_1, m_ui->Frame1_2, m_ui->Frame1_3}) {
        m_bindings.push_back(std::make_unique<ListingBinding>(Controls(page), *m_document));
        m_bindings.back()->showListing();
    }
    // Made last, the pages' boxes ended the focus chain: the buttons at the bottom follow them
    // again, as in the form.
    QWidget* previous = previousInFocusChain();
    for (QWidget* button : {m_ui->Command4_2, m_ui->Command4_3, m_ui->Command4_0, m_ui->Command4_1}) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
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
    connect(m_ui->Command2, &QPushButton::clicked, this, [this] { m_editTarget->chooseBackColour(); });

    const std::pair<QPushButton*, BrowserCommand> browserButtons[] = {
        {m_ui->Command4_0, BrowserCommand::Preview},
        {m_ui->Command4_1, BrowserCommand::Paste},
        {m_ui->Command4_2, BrowserCommand::BoothPage},
        {m_ui->Command4_3, BrowserCommand::OpenForm},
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
    connect(m_ui->mnuT_CheckForm, &QAction::triggered, this,
            [this] { Q_EMIT browserCommandRequested(BrowserCommand::CheckForm, listing()); });
    connect(m_ui->Option1_4, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected)
            ShowPage(4);
    });
    connect(m_ui->mnuT_TopMost, &QAction::triggered, this, [this] {
        // The action has already flipped its own mark; ToggleTopMost flips it, so undo first.
        m_ui->mnuT_TopMost->setChecked(!m_ui->mnuT_TopMost->isChecked());
        ToggleTopMost();
    });
    connect(m_ui->mnuT_Website, &QAction::triggered, this,
            [this] { Q_EMIT browserCommandRequested(BrowserCommand::HomePage, Listing()); });
    connect(m_ui->mnuH_About, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_ui->mnuH_Guide, &QAction::triggered, this,
            [this] { openUserGuide(QFileInfo(m_paths.executablePath).absolutePath(), dialogParent()); });
}

void MainWindow::fillChoiceLists(const Controls& controls) {
    // What the seller types stays as typed: no completion turns "1" into the item "10". A box
    // makes a completer of its own for a line edit that has none; one placeholder, taken back
    // once the box has its line edit, spares that.
    QCompleter placeholder;
    for (const ListingField& field : listingFields()) {
        if (field.kind != ListingField::Kind::Choice)
            continue;
        auto* box = controls.find<QComboBox>(field.key);
        if (!box)
            continue; // on a page not made yet
        box->addItems(choiceList(field.index));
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
        m_editTarget->focusTitle(); // the first keys typed go into the title
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (!isUnsaved() && m_document->changedOnDisk(m_document->path()))
        m_status->showFileNotice(u"ファイルが別のプログラムで変更されています（開き直すと読み込みます）"_s);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // By the time the window system exposes the window it has framed it: check a stored place
    // with that frame, once.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, &MainWindow::ensurePagesMade);
        // The program's icon, the application's for every window, once the first frame is up: on
        // X11 a window given an icon reads every size of it for the window system at once.
        QTimer::singleShot(0, this, [] {
            if (QGuiApplication::windowIcon().isNull())
                QGuiApplication::setWindowIcon(Icons::windowIcon());
        });
        QTimer::singleShot(0, this,
                           [this] { offerRecovery(std::nullopt); }); // above the window, once it shows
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
    return m_document->listing();
}

void MainWindow::setListing(const Listing& listing) {
    m_document->setListing(listing);
}

const QString& MainWindow::currentFilePath() const {
    return m_document->path();
}

bool MainWindow::isUnsaved() const {
    return m_document->isModified();
}

// ---- the recovery copy and the caption

void MainWindow::offerRecovery(const std::optional<QString>& file) {
    if (m_offeringRecovery)
        return;
    m_offeringRecovery = true;
    std::optional<RecoveryCandidate> chosen =
        askAboutRecoveryCopies(dialogParent(), programTitle(), m_document->recoveryCopiesLeftBehind(file));
    if (chosen) {
        // Shown as unsaved changes of its file, which is loaded first as the saved version.
        ensurePagesMade();
        if (QFileInfo(chosen->filePath).absoluteFilePath() !=
                QFileInfo(currentFilePath()).absoluteFilePath() ||
            chosen->filePath.isEmpty() != currentFilePath().isEmpty())
            LoadListing(chosen->filePath);
        m_document->restoreRecoveryCopy(std::move(*chosen)); // this window's own copy from now on
    }
    m_offeringRecovery = false;
}

void MainWindow::showFileInCaption() {
    const QString& path = m_document->path();
    setWindowFilePath(path);
    QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        name = path.isEmpty() ? u"無題"_s : path;
    // "[*]" is where the window shows its unsaved mark.
    setWindowTitle(name + u"[*] — "_s + programCaption());
}

// ---- files

void MainWindow::LoadListing(const QString& path) {
    m_status->showFileNotice(QString());
    const QString error = m_document->load(path);
    showFileInCaption();
    // A file that is there but cannot be read (too large, a name that does not reach it) is said,
    // so that the empty form is not taken for its content.
    if (!error.isEmpty())
        QMessageBox::warning(dialogParent(), programTitle(),
                             u"ファイルを読み込めませんでした。\n"_s + QDir::toNativeSeparators(path) +
                                 u"\n\n"_s + error);
    // However the file came to be opened; at start-up the offer of every copy comes once shown.
    if (m_shown && !path.isEmpty())
        offerRecovery(path);
}

bool MainWindow::SaveListing(const QString& path) {
    // Another program (or another window on the same file) wrote it since it was loaded or saved
    // here: its version is not replaced without asking.
    if (m_document->changedOnDisk(path)) {
        if (!askBeforeSaving(
                dialogParent(),
                u"このファイルは読み込んだ後に別のプログラムで変更されています。上書きしますか？"_s,
                u"上書き"_s))
            return false;
    }
    // Characters the file cannot hold become "?": the seller says first whether that is all right.
    ensurePagesMade(); // every page made: the status line knows every box
    if (const QString outside = m_status->outsideCharacters(); !outside.isEmpty()) {
        if (!askBeforeSaving(dialogParent(),
                             u"次の文字はファイルに保存できず、「?」になります。保存しますか？\n\n"_s +
                                 outside,
                             u"保存"_s))
            return false;
    }
    const WriteResult result = m_document->saveAs(path);
    if (result) {
        m_status->showFileNotice(QString());
        return true;
    }
    QMessageBox::warning(dialogParent(), programTitle(),
                         u"ファイルを保存できませんでした。\n"_s + QDir::toNativeSeparators(path) +
                             u"\n\n"_s + result.errorString);
    return false;
}

std::optional<QString> MainWindow::askFileName(bool save) {
    const QString stored = m_settings.value(SettingsKey::ListingFolder);
    ListingFileDialog dialog(dialogParent());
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
    LoadListing(*chosen);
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
    m_lastChosenFile = path;
    LoadListing(path);
    rememberFile();
    return true;
}

void MainWindow::rememberFile() {
    // The next Open starts in this file's folder; the file leads the recent list.
    m_settings.write(SettingsKey::ListingFolder, currentFilePath());
    RecentFiles(m_settings).add(currentFilePath());
}

bool MainWindow::saveFile() {
    if (m_document->path().isEmpty())
        return saveFileAs();
    return SaveListing(m_document->path());
}

bool MainWindow::saveFileAs() {
    const std::optional<QString> chosen = askFileName(true);
    if (!chosen)
        return false; // cancelled: nothing is written
    // A save that fails keeps the file the window had: the caption never names a file that
    // does not hold the listing.
    if (!SaveListing(*chosen))
        return false;
    rememberFile();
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
    dialog->showFormProfiles(m_paths.formProfilesFolder());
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
    // A listing without a category takes the one the seller chose on the site.
    if (!report.checkOnly && !report.categoryFromPage.isEmpty()) {
        ensurePagesMade();
        m_sitePage->takeCategory(report.categoryFromPage);
    }
}

// ---- shutdown

void MainWindow::closeEvent(QCloseEvent* event) {
    if (const WriteResult saved = m_placement->save(*this, isTopMostChecked(), selectedPage(), activeField());
        !saved)
        QMessageBox::warning(dialogParent(), programTitle(),
                             WindowPlacement::notSavedText(m_settings.path(), saved.errorString));
    // Without a file, Yes asks for one; a failure was shown. Either way the window stays open
    // unless the edits are saved or the seller let them go.
    if (settleUnsaved()) {
        m_document->removeRecoveryCopy(); // saved, or let go
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace lw
