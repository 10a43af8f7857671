/*
 * Lets the user choose which browser to start and whether to use its own window or a running
 * browser on a port. load() turns the stored texts into a choice, showChoice() keeps the fields in
 * step with it, and store() turns the choice back into texts, writing just those that changed. The
 * stored texts are kept from loading on, so that an equivalent choice leaves the user's own
 * spelling in the file. A separate part lists the listing form profiles found in a folder.
 */
#include "ui/BrowserSettingsDialog.h"

#include "storage/FormProfile.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "ui_BrowserSettingsDialog.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The drop-down's first and last items; the browsers found lie between.
constexpr int AutomaticItem = 0;

// The port a stored text stands for, as the browser layer reads it: 0 unless a number 1-65535.
int portOf(const QString& text) {
    bool isNumber = false;
    // toInt() gives no number for text such as "abc", so that yields 0, as does "70000", which is
    // out of range; " 8080 " is trimmed and yields 8080.
    const int port = text.trimmed().toInt(&isNumber);
    return isNumber && port > 0 && port <= 65535 ? port : 0;
}

// The program a "BrowserPath" value starts: a path as it is, a name looked up on PATH.
QString programOf(const QString& setting) {
    const QString trimmed = setting.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // A slash marks a path, made absolute so that two spellings can be compared. Without one,
    // "browser" is searched on PATH, and the result is empty when nothing is found.
    if (trimmed.contains(u'/'))
        return QFileInfo(trimmed).absoluteFilePath();
    return QStandardPaths::findExecutable(trimmed);
}

} // namespace

BrowserSettingsDialog::BrowserSettingsDialog(Settings& settings, QList<FoundBrowser> found, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::BrowserSettingsDialog>())
    , m_settings(settings)
    , m_found(std::move(found)) {
    m_ui->setupUi(this);
    // The items are added before the signals are connected, so filling the box does not run
    // showChoice(). The order fixes the indexes: with two browsers found, 0 is automatic, 1 and 2
    // are m_found[0] and m_found[1], and 3 is その他….
    m_ui->browserBox->addItem(u"自動（デスクトップの既定のブラウザー）"_s);
    for (const FoundBrowser& browser : std::as_const(m_found))
        m_ui->browserBox->addItem(browser.name);
    m_ui->browserBox->addItem(u"その他…"_s);
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(u"キャンセル"_s);
    connect(m_ui->browserBox, &QComboBox::currentIndexChanged, this, &BrowserSettingsDialog::showChoice);
    connect(m_ui->ownWindow, &QRadioButton::toggled, this, &BrowserSettingsDialog::showChoice);
    connect(m_ui->runningBrowser, &QRadioButton::toggled, this, &BrowserSettingsDialog::showChoice);
    connect(m_ui->programButton, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getOpenFileName(this, u"ブラウザーのプログラム"_s, m_ui->programEdit->text());
        // A cancelled file dialog returns an empty text, which must not wipe the path already
        // entered.
        if (!chosen.isEmpty())
            m_ui->programEdit->setText(chosen);
    });
    // The dialog closes only when store() agrees; otherwise it stays open for the user to correct
    // the entry.
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, [this] {
        if (store())
            accept();
    });
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    load();
}

BrowserSettingsDialog::~BrowserSettingsDialog() = default;

QList<FoundBrowser> BrowserSettingsDialog::browsersOnThisMachine() {
    return foundBrowsers([](const QString& name) { return QStandardPaths::findExecutable(name); });
}

void BrowserSettingsDialog::load() {
    const QStringList values = m_settings.values({SettingsKey::BrowserPath, SettingsKey::BrowserPort});
    m_storedProgram = values.at(0);
    m_storedPort = values.at(1);
    // その他… is the starting assumption, so a stored program that matches none of the browsers found
    // still appears as typed.
    int item = m_ui->browserBox->count() - 1; // その他…
    if (m_storedProgram.trimmed().isEmpty()) {
        item = AutomaticItem;
    } else {
        const QString program = programOf(m_storedProgram);
        for (qsizetype i = 0; i < m_found.size(); ++i) {
            // An empty result means the stored name was not found on PATH, so it may not match any
            // entry.
            if (!program.isEmpty() && QFileInfo(m_found.at(i).program).absoluteFilePath() == program)
                item = int(i) + 1;
        }
    }
    // The text is set before the index: for その他… showChoice() leaves it alone, and for any other
    // item it replaces it with that item's program.
    m_ui->programEdit->setText(m_storedProgram);
    m_ui->browserBox->setCurrentIndex(item);
    const int port = portOf(m_storedPort);
    m_ui->runningBrowser->setChecked(port != 0);
    m_ui->ownWindow->setChecked(port == 0);
    // Without a stored port, the box keeps the value it already has, because 0 stands for no port.
    if (port != 0)
        m_ui->portBox->setValue(port);
    // The signals fire only on a change. If the index and buttons already had these values,
    // nothing has run showChoice() yet, so it is called directly.
    showChoice();
}

void BrowserSettingsDialog::showChoice() {
    const int item = m_ui->browserBox->currentIndex();
    const bool other = item == m_ui->browserBox->count() - 1;
    if (!other) {
        // Item 0 has no program and so empties the field; item 2 takes m_found[1]. For その他… the
        // last text stays as a starting point for editing.
        m_ui->programEdit->setText(item == AutomaticItem ? QString() : m_found.at(item - 1).program);
    }
    m_ui->programEdit->setEnabled(other);
    m_ui->programButton->setEnabled(other);
    m_ui->portBox->setEnabled(m_ui->runningBrowser->isChecked());
}

// With "browser" stored and found as "/usr/bin/browser", choosing that path returns "browser", and
// store() has nothing to write. The test for an empty typed text matters for the automatic choice:
// a stored name that is not on PATH also resolves to nothing, and would otherwise count as equal
// and stay.
QString BrowserSettingsDialog::chosenProgram() const {
    const QString typed = m_ui->programEdit->text();
    // The stored text stays when it starts the program chosen (a name on PATH, a path with blanks).
    if (typed == m_storedProgram || (!typed.isEmpty() && programOf(typed) == programOf(m_storedProgram)))
        return m_storedProgram;
    return typed.trimmed();
}

QString BrowserSettingsDialog::chosenPort() const {
    const int port = m_ui->runningBrowser->isChecked() ? m_ui->portBox->value() : 0;
    // Ports are compared as numbers: a stored "abc" already means 0, so choosing the own window
    // keeps that text instead of writing "0".
    return port == portOf(m_storedPort) ? m_storedPort : QString::number(port);
}

bool BrowserSettingsDialog::store() {
    const QString program = chosenProgram();
    // Checked before either write, so a refused entry leaves both keys untouched. An empty program
    // would mean the automatic choice when read back.
    if (m_ui->browserBox->currentIndex() == m_ui->browserBox->count() - 1 && program.trimmed().isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             u"「その他…」では、ブラウザーのプログラムを選んでください。"_s);
        m_ui->programEdit->setFocus();
        return false;
    }
    if (program != m_storedProgram)
        m_settings.write(SettingsKey::BrowserPath, program);
    const QString port = chosenPort();
    if (port != m_storedPort)
        m_settings.write(SettingsKey::BrowserPort, port);
    return true;
}

} // namespace lw

namespace lw {

// May be called again: the text is rebuilt from the folder each time, while the label is made once
// and reused.
void BrowserSettingsDialog::showFormProfiles(const QString& folder) {
    const LoadedProfiles loaded = loadFormProfiles(folder);
    QStringList lines{u"出品フォームのプロファイル（貼り付けが上から順に試します）:"_s};
    // The three-text form of arg() fills all places in one pass, so a "%2" inside a title is not
    // taken for a place.
    for (const FormProfile& profile : loaded.profiles)
        lines.append(u"・%1（%2）— %3"_s.arg(
            profile.title, profile.name,
            profile.source.isEmpty() ? u"組み込み"_s : QDir::toNativeSeparators(profile.source)));
    for (const ProfileProblem& problem : loaded.problems)
        lines.append(
            problem.row > 0
                ? u"・読めないファイル %1 の %2 行目: %3"_s.arg(QDir::toNativeSeparators(problem.file))
                      .arg(problem.row)
                      .arg(problem.reason)
                : u"・読めないファイル %1: %2"_s.arg(QDir::toNativeSeparators(problem.file), problem.reason));
    lines.append(u"上書きや追加のファイルは %1 に置きます。"_s.arg(QDir::toNativeSeparators(folder)));
    if (!m_profiles) {
        m_profiles = new QLabel(this);
        m_profiles->setObjectName(u"formProfiles"_s);
        m_profiles->setWordWrap(true);
        m_profiles->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Above the OK and キャンセル buttons.
        auto* box = qobject_cast<QBoxLayout*>(layout());
        // Inserting at count() - 1 puts the label before the layout's last item.
        if (box)
            box->insertWidget(box->count() - 1, m_profiles);
    }
    m_profiles->setText(lines.join(u'\n'));
}

QString BrowserSettingsDialog::formProfilesText() const {
    // Before the first showFormProfiles() there is no label, and the result is empty.
    return m_profiles ? m_profiles->text() : QString();
}

} // namespace lw
