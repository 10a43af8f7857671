#pragma once

#include "browser/PasteReport.h"
#include "model/Listing.h"
#include "model/RowMoves.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace Ui {
class MainWindow;
}

namespace lw {

class FrameCaptionStyle;
class OptionsDialog;
class Settings;
class StatusLine;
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
    // would leave the screen), top-most mode, the seller ID, the stored page, `arguments` as the
    // current file and the first load. `arguments` is the whole command-line argument text, taken
    // unchanged as the listing file's path (the empty text for none). `settings` and `paths` must
    // outlive the window and the options dialog.
    MainWindow(Settings& settings, const ProgramPaths& paths, const QString& arguments,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The listing as the controls show it now.
    const Listing& listing();
    // Shows `listing` in every control, colours included.
    void setListing(const Listing& listing);

    // Which text box of the item table last had the focus: 0-14 a caption, 15-29 a body, 50 the
    // title.
    int activeField() const { return m_activeField; }
    const QString& currentFilePath() const { return m_currentFilePath; }
    // The check mark of "常に手前に表示(&T)", the only record of top-most mode.
    bool isTopMostChecked() const;
    // The options dialog while it is open; null before the first use and after it closed.
    OptionsDialog* optionsDialog() const;

    // Hides the four pages, then shows page n (0-3). Other values hide all four.
    void ShowPage(int n);
    // Makes every control of the window. The window makes the item table's first body and the
    // controls of the page it shows at start-up with itself, the other bodies and pages once it
    // has been painted first (before any input after it); what they show and what listing()
    // reads is the listing either way.
    void ensureControlsMade();
    // Inverts the top-most check mark and sets or clears top-most mode to match.
    void ToggleTopMost();

Q_SIGNALS:
    // The three browser commands and the home page, each with the listing as shown at the click.
    void previewRequested(const lw::Listing& listing);
    void pasteRequested(const lw::Listing& listing);
    void boothPageRequested(const lw::Listing& listing);
    void homePageRequested();

public Q_SLOTS:
    // A warning box titled with the program title, for a browser command that failed.
    void showBrowserError(const QString& message);
    // What a Paste did to the form, in the status line (no dialog).
    void showPasteReport(const lw::PasteReport& report);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shutdown: the window settings, the overwrite question and the save on Yes. A save that
    // fails is reported and keeps the window open, so the edits are not lost.
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Selection {
        int start = 0;
        int length = 0;
    };

    void gatherControls(const QObject* root);
    void prepareControls(const QWidget* root);
    void prepareForSeller(QWidget* root);
    void setUpItemTable();
    void buildPage(int n);
    QList<QWidget*> madeSince(QWidget* lastBefore);
    void placeInFocusChain(QWidget* frame, const QList<QWidget*>& made);
    void placeAfter(QWidget* anchor, const QList<QWidget*>& made);
    void prepareBody(QPlainTextEdit* body);
    void makeBodies();
    void makePages();
    void showListing(const QWidget* within);
    void connectCommands();
    void fillChoiceLists();
    void placeWindow();
    void restorePage();

    void syncFromControls();
    void showColours();

    void LoadListing();
    bool SaveListing();
    void openOrSave(int index);
    std::optional<QString> askFileName(bool save);
    void openOptions();
    void showAbout();

    void applyTopMost(bool on);
    void captionFocused(int row);

    void markup(int button);
    void moveRow(RowDirection direction);
    void chooseBackColour();
    std::optional<QColor> askColour();
    QWidget* activeBox() const;
    std::optional<Selection> lineSelection(QLineEdit* box) const;

    Ui::MainWindow* m_ui;
    FrameCaptionStyle* m_frameStyle = nullptr; // a child of the window, deleted after the frames
    StatusLine* m_status = nullptr;
    Settings& m_settings;
    const ProgramPaths& m_paths;

    Listing m_listing;
    QString m_currentFilePath;
    int m_activeField = 0;
    QColor m_lastColour = Qt::black;
    QString m_lastChosenFile;

    QPointer<OptionsDialog> m_options;
    QFileDialog* m_fileDialog = nullptr;
    // A line box loses its selection when it loses the focus; the markup buttons take the focus,
    // so the selection is kept here from the moment the box lost it until its text changes.
    QHash<const QLineEdit*, Selection> m_keptSelection;

    std::array<bool, 4> m_pageBuilt{};
    bool m_pagesScheduled = false;
    std::array<QRadioButton*, 4> m_pageButtons{};
    std::array<QWidget*, 4> m_pages{};
    QLineEdit* m_title = nullptr;
    std::array<QCheckBox*, Listing::RowCount> m_rowChecks{};
    std::array<QLineEdit*, Listing::RowCount> m_labels{};
    std::array<QPlainTextEdit*, Listing::RowCount> m_bodies{};
    std::array<QCheckBox*, Listing::FlagCount> m_flags{};
    std::array<QComboBox*, Listing::ChoiceCount> m_choices{};
    std::array<QRadioButton*, 2> m_shippingPayer{};
    std::array<QRadioButton*, 2> m_shipTiming{};
    std::array<QLineEdit*, 3> m_bannerTexts{}; // Text4_0 booth banner, Text4_1 city, Text4_2 payment banner
    std::array<QLineEdit*, Listing::AmountCount> m_amounts{};
    std::array<QCheckBox*, 2> m_banners{};
    std::array<QCheckBox*, Listing::ImageCount> m_imageChecks{};
    std::array<QLineEdit*, Listing::ImageCount> m_imageUrls{};
    std::array<QPushButton*, 7> m_markupButtons{};
};

} // namespace lw
