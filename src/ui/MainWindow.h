#pragma once

#include "browserapi/BrowserCommand.h"
#include "browserapi/PasteReport.h"
#include "model/Listing.h"
#include "ui/FileSnapshot.h"

#include <QFont>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <future>
#include <memory>
#include <optional>

class QRadioButton;
class QWidget;

namespace Ui {
class MainWindow;
}

namespace lw {

class Controls;
class EditTarget;
class FrameCaptionStyle;
class KeyboardGroups;
class ListingBinding;
class OptionsDialog;
class RecoveryCopy;
class Settings;
class StartingTextSelection;
class StatusLine;
class WindowPlacement;
struct ProgramPaths;

// The program's one document window: the controls are the fields of the one Listing it owns.
// Every command reads the values shown at the moment it runs.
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

    // The listing as the controls show it now.
    const Listing& listing();
    // Shows `listing` in every control, colours included.
    void setListing(const Listing& listing);

    // Which text box of the item table last had the focus: 0-14 a caption, 15-29 a body, 50 the
    // title (the number stored as "GotFocus").
    int activeField() const;
    const QString& currentFilePath() const { return m_currentFilePath; }
    // Whether the listing the controls show differs from the one last loaded or saved: the two
    // listings compared whole, colours included, so no command has to remember to mark a change.
    // Never makes the pages that are not made yet (their controls still show the listing).
    bool isUnsaved();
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
    // showing the listing's values; does nothing once they exist. Anything that needs those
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
    void prepareControls(QWidget* root);
    // The window-wide steps for the controls made so far: at start-up and again once the pages
    // are made.
    void followControls();
    void connectCommands();
    void fillChoiceLists(const Controls& controls);
    void restorePage();
    int selectedPage() const;

    void LoadListing();
    bool SaveListing();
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
    // The listing as the controls made so far show it; the fields of pages not made yet as
    // m_listing holds them (their controls will show exactly that).
    const Listing& shownListing();
    // Takes the listing shown now as the one last loaded or saved.
    void takeAsSaved();
    // Follows every control under `root` that shows a field: a change of any of them checks the
    // unsaved state once the events of the moment are handled.
    void followChanges(QWidget* root);
    void showUnsavedMark();
    void showFileInCaption();
    // The recovery copy: written a moment after the changes stop while something is unsaved,
    // removed once nothing is. Offered back after the window is first shown.
    void writeRecoveryCopy();
    void offerRecovery();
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
    std::unique_ptr<ListingBinding> m_binding;
    EditTarget* m_editTarget = nullptr;              // a child of the window
    StatusLine* m_status = nullptr;                  // a child of the window
    StartingTextSelection* m_startingText = nullptr; // a child of the window
    KeyboardGroups* m_keyboardGroups = nullptr;      // a child of the window

    // The controls own the listing, colours included (each box keeps its packed colour). This is
    // where it is read to; until pages 1-3 are made it also holds the values their controls will
    // show, which nothing can change meanwhile.
    Listing m_listing;
    Listing m_savedListing; // as the controls showed it when last loaded or saved
    // m_savedListing's fields of the pages not made yet are those of m_listing: false once
    // setListing() showed a listing other than the one loaded or saved.
    bool m_unmadeFieldsAsSaved = true;
    QTimer m_unsavedCheck;  // zero-timer: the changes of one event are compared once
    QTimer m_recoveryDelay; // restarted by every change: the copy is written once typing stops
    std::unique_ptr<RecoveryCopy> m_recovery;
    QString m_currentFilePath;
    FileSnapshot m_fileOnDisk; // the current file as last loaded or saved
    QString m_lastChosenFile;
    bool m_firstStart = false; // no page was stored: the title takes the focus when first shown
    bool m_shown = false;
    bool m_pagesMade = false;
    std::optional<QPointF> m_storedPlace; // the "Left" and "Top" read at start-up, in twips

    QPointer<OptionsDialog> m_options;
    std::array<QRadioButton*, 4> m_pageButtons{};
    std::array<QWidget*, 4> m_pages{};
    std::future<void> m_codePageTables; // waited for when the window goes
};

} // namespace lw
