#pragma once

#include "browserapi/BrowserCommand.h"
#include "browserapi/PasteReport.h"
#include "model/Listing.h"

#include <QFont>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QRadioButton;
class QWidget;

namespace Ui {
class MainWindow;
}

namespace lw {

class SiteFormPage;

class Controls;
class EditTarget;
class FrameCaptionStyle;
class KeyboardGroups;
class ListingBinding;
class ListingDocument;
class OptionsDialog;
class Settings;
class StartingTextSelection;
class StatusLine;
class WindowPlacement;
struct ProgramPaths;

// The program's one document window: it shows the listing document (document/ListingDocument)
// in its controls and writes every edit of a control into it; the file commands ask the
// document, and the window keeps the dialogs and the questions. Every command takes the listing
// as it is at the moment it runs.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The font the window's places were made for; the program's dialogs use it too.
    static QFont windowFont();

    // The whole command-line argument text from the program's arguments (the first is the
    // program): the words after the program's name joined by single blanks, quotes kept.
    static QString argumentText(const QStringList& arguments);

    // Runs start-up before returning: caption, choice lists, the stored place (centred when it
    // would leave the screen), top-most mode, the seller ID, the stored page (page 0 on a first
    // start), `arguments` as the current file and the first load. `arguments` is the whole
    // command-line argument text, taken unchanged as the listing file's path (the empty text for
    // none). `settings` and `paths` must outlive the window and the options dialog.
    MainWindow(Settings& settings, const ProgramPaths& paths, const QString& arguments,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The listing being edited (the document's), every page made first.
    const Listing& listing();
    // Makes `listing` the one being edited (nothing saved): every control shows it, colours
    // included.
    void setListing(const Listing& listing);
    // The listing being edited, its file and its saved copy.
    ListingDocument& document() const { return *m_document; }

    // Which text box of the item table last had the focus: 0-14 a caption, 15-29 a body, 50 the
    // title (the number stored as "GotFocus").
    int activeField() const;
    const QString& currentFilePath() const;
    // Whether the listing differs from the one last loaded or saved (the document's comparison,
    // colours included), so no command has to remember to mark a change. Reads no control.
    bool isUnsaved() const;
    // The check mark of "常に手前に表示(&T)", the only record of top-most mode.
    bool isTopMostChecked() const;
    // The options dialog while it is open; null before the first use and after it closed.
    OptionsDialog* optionsDialog() const;

    // The parent for every question, message and dialog of the main window: the options dialog
    // while it is open (it stays on top, and a box of the main window would open beneath it),
    // else the main window itself.
    QWidget* dialogParent();

    // Hides the four pages, then shows page n (0-3). Other values hide all four. Makes the pages
    // first if page n is one that is not made yet.
    void ShowPage(int n);
    // Makes the controls of pages 1-3, which the window makes only once it is first painted,
    // showing the listing as it is then; does nothing once they exist. Anything that needs those
    // controls before then calls it first.
    void ensurePagesMade();
    // Inverts the top-most check mark and sets or clears top-most mode to match.
    void ToggleTopMost();

Q_SIGNALS:
    // A browser command: the three buttons with the listing as shown at the click, the home page
    // with an empty listing.
    void browserCommandRequested(lw::BrowserCommand command, const lw::Listing& listing);

public Q_SLOTS:
    // A warning box titled with the program title, for a browser command that failed; the
    // status line shows the failure in place of the last Paste's outcome.
    void showBrowserError(const QString& message);
    // What a Paste did to the form, in the status line (no dialog).
    void showPasteReport(const lw::PasteReport& report);

protected:
    // Shutdown: the window settings, then, only when something is unsaved, the overwrite question
    // (Yes / No / Cancel) and the save on Yes. Cancel, a save that fails or a Save dialog
    // cancelled after Yes keeps the window open, so the edits are not lost.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Becoming active again: a file changed on disk while nothing is unsaved is said in the
    // status line.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Before the controls under `root` show any value: the check boxes reach the greyed state only
    // from a file, and the frames' captions sit on their top lines.
    void setUpChecksAndFrames(QWidget* root);
    // The window-wide steps for the boxes made so far, at start-up and again once the pages are
    // made: one line each, the status line's watch, the starting text selected on focus.
    void equipBoxes();
    void connectCommands();
    void fillChoiceLists(const Controls& controls);
    void restorePage();
    int selectedPage() const;

    // Makes `path` the listing's file and loads it; a file that is there but cannot be read is
    // said in a message.
    void LoadListing(const QString& path);
    // Saves the listing to `path` (which becomes its file), first asking whether to replace a
    // version another program wrote since; a failure is said in a message.
    bool SaveListing(const QString& path);
    // The File menu. Open and Save As change nothing when their dialog is cancelled; Open asks
    // first whether to save unsaved changes. Save writes the current file, or is Save As without
    // one. Each returns whether the listing was loaded or saved.
    bool openFile();
    bool saveFile();
    bool saveFileAs();
    // ファイル → 最近使ったファイル: opens `path` as Open does, after the unsaved question; a file
    // that is gone is taken off the list, with a message.
    bool openRecentFile(const QString& path);
    // The current file as the one used last: the Open dialog's folder and the recent list.
    void rememberFile();
    // Unsaved changes before they would be lost: nothing to ask, or the question answered Yes
    // (and saved) or No give true; Cancel, or a save that did not happen, false.
    bool settleUnsaved();
    std::optional<QString> askFileName(bool save);
    void showFileInCaption();
    // The copies left behind by windows no longer running, offered after the window is first shown
    // (all of them: of `file` alone when given) and whenever a file is loaded (that file's).
    void offerRecovery(const std::optional<QString>& file);
    void openOptions();
    // 出品中商品表示 without a seller ID: the options dialog, its ID box focused, and a word on
    // the status line.
    void askForSellerId();
    void openBrowserSettings();
    void showAbout();

    void applyTopMost(bool on);

    std::unique_ptr<Ui::MainWindow> m_ui;
    FrameCaptionStyle* m_frameStyle = nullptr; // a child of the window, deleted after the frames
    Settings& m_settings;
    const ProgramPaths& m_paths;
    std::unique_ptr<WindowPlacement> m_placement;
    EditTarget* m_editTarget = nullptr;              // a child of the window
    StatusLine* m_status = nullptr;                  // a child of the window
    StartingTextSelection* m_startingText = nullptr; // a child of the window
    KeyboardGroups* m_keyboardGroups = nullptr;      // a child of the window

    // Declared before the bindings, which follow it: they go first.
    std::unique_ptr<ListingDocument> m_document;
    std::vector<std::unique_ptr<ListingBinding>> m_bindings; // page 0, then each page made later
    bool m_offeringRecovery = false;
    QString m_lastChosenFile;
    bool m_firstStart = false; // no page was stored: the title takes the focus when first shown
    bool m_shown = false;
    bool m_pagesMade = false;
    std::optional<QPointF> m_storedPlace; // the "Left" and "Top" read at start-up, in twips

    QPointer<OptionsDialog> m_options;
    std::array<QRadioButton*, 4> m_pageButtons{};
    std::array<QWidget*, 5> m_pages{};  // the fifth, today's form, has no page key in the settings
    SiteFormPage* m_sitePage = nullptr; // made with pages 1-3
};

} // namespace lw
