#include "ui/OptionsDialog.h"

#include "model/ProgramInfo.h"
#include "platform/FileTypeAssociation.h"
#include "platform/TopMost.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "ui/AccessibleNames.h"
#include "ui/CaptionRoom.h"
#include "ui/OneLineBox.h"
#include "ui/TryParseWholeNumber.h"
#include "ui/WidgetValues.h"
#include "ui_OptionsDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

const auto ProgramIcon = u":/icons/lotwright.svg"_s;

} // namespace

OptionsDialog::OptionsDialog(Settings& settings, const ProgramPaths& paths, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::OptionsDialog>())
    , m_settings(settings)
    , m_paths(paths) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed single border with the close box only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Wider only where the window system would cut the caption ("Lotw…") at the designed width.
    setFixedSize(std::max(width(), captionRoom(programCaption())), height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QRect(screen->availableGeometry().center() - rect().center(), size()));

    connect(m_ui->Command1_0, &QPushButton::clicked, this, [this] { onCommand1Click(0); });
    connect(m_ui->Command1_1, &QPushButton::clicked, this, [this] { onCommand1Click(1); });
    // The greyed state comes only from the file: once clicked, the box toggles between two states.
    connect(m_ui->Check1_0, &QCheckBox::clicked, this, [this] { m_ui->Check1_0->setTristate(false); });

    // Each box is named after its label for screen readers, and holds one line.
    nameAfterLabels(this);
    nameUnwordedControls(this);
    makeLineBoxesOneLine(this);

    loadValues();
    m_ui->Text1_0->setFocus();
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::focusSellerId() {
    m_ui->txtID->setFocus(Qt::OtherFocusReason);
    m_ui->txtID->selectAll();
}

void OptionsDialog::loadValues() {
    winId(); // the native window has to exist for the stacking order to apply
    SetTopMost(windowHandle());
    overrideWindowFlags(windowHandle()->flags()); // keep the widget's record of the flags in step
    setWindowTitle(programCaption());

    // One reading of the file for the dialog's five values.
    const QStringList values =
        m_settings.values({SettingsKey::TableWidth, SettingsKey::ItemWidth, SettingsKey::CellPadding,
                           SettingsKey::FileTypeBox, SettingsKey::SellerId});
    m_ui->Text1_0->setText(values[0]);
    m_ui->Text1_1->setText(values[1]);
    m_ui->Text1_2->setText(values[2]);

    // Any stored state besides the three the box has shows unticked. A box never stored shows
    // the type as it stands (an installer or an installed package may have tied it to the
    // program), so that the first OK does not untie what the seller did not untick.
    QString state = values[3];
    if (!m_settings.contains(SettingsKey::FileTypeBox))
        state = FileTypeAssociation::forProgram(m_paths.executablePath, ProgramIcon)->opensListings()
                    ? u"1"_s
                    : u"0"_s;
    if (state == u"2")
        m_ui->Check1_0->setCheckState(Qt::PartiallyChecked);
    else
        m_ui->Check1_0->setCheckState(state == u"1" ? Qt::Checked : Qt::Unchecked);

    m_ui->txtID->setText(values[4]);
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
    // Neither button is the default or the cancel button.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void OptionsDialog::onCommand1Click(int index) {
    if (index == 1) {
        storeAndClose({m_ui->Text1_0->text(), m_ui->Text1_1->text(), m_ui->Text1_2->text()});
        return;
    }
    // The numbers go into the description as they are stored: "６００" is stored as "600".
    if (const std::optional<std::array<int, 3>> numbers = checkedNumbers())
        storeAndClose(
            {QString::number((*numbers)[0]), QString::number((*numbers)[1]), QString::number((*numbers)[2])});
}

std::optional<std::array<int, 3>> OptionsDialog::checkedNumbers() {
    int tableWidth = 0;
    int itemWidth = 0;
    int cellPadding = 0;

    QLineEdit* box = nullptr;
    QString message;
    if (!TryParseWholeNumber(m_ui->Text1_0->text(), tableWidth)) {
        box = m_ui->Text1_0;
        message = u"テーブル幅に誤りがあります"_s;
    } else if (!TryParseWholeNumber(m_ui->Text1_1->text(), itemWidth)) {
        box = m_ui->Text1_1;
        message = u"項目幅に誤りがあります"_s;
    } else if (!(itemWidth < tableWidth)) {
        box = m_ui->Text1_1;
        message = u"項目幅が広すぎます"_s;
    } else if (!TryParseWholeNumber(m_ui->Text1_2->text(), cellPadding)) {
        box = m_ui->Text1_2;
        message = u"セル余白に誤りがあります"_s;
    } else if (!(cellPadding <= 10)) {
        box = m_ui->Text1_2;
        message = u"セル余白が広すぎます"_s;
    } else {
        return std::array<int, 3>{tableWidth, itemWidth, cellPadding};
    }

    QMessageBox messageBox(QMessageBox::NoIcon, programTitle(), message, QMessageBox::Ok, this);
    messageBox.exec();
    box->setFocus();
    return std::nullopt;
}

void OptionsDialog::storeAndClose(const std::array<QString, 3>& tableTexts) {
    const CheckState state = WidgetValues::check(m_ui->Check1_0);
    // Failures of the registration and of the writes are not reported; the dialog closes all
    // the same, and the seller ID takes the new text even when its write failed.
    FileTypeAssociation::forProgram(m_paths.executablePath, ProgramIcon)
        ->apply(fileTypeActionForCheckState(state));

    m_settings.write(SettingsKey::TableWidth, tableTexts[0]);
    m_settings.write(SettingsKey::ItemWidth, tableTexts[1]);
    m_settings.write(SettingsKey::CellPadding, tableTexts[2]);
    m_settings.write(SettingsKey::FileTypeBox, QString::number(state));
    m_settings.write(SettingsKey::SellerId, m_ui->txtID->text());
    m_settings.setSellerId(m_ui->txtID->text());
    close();
}

} // namespace lw
