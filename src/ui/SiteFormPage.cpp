#include "ui/SiteFormPage.h"

#include "ui/AccessibleNames.h"
#include "ui/WidgetValues.h"
#include "ui_SiteFormPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

const std::pair<const char16_t*, SiteChoice> Choices[] = {
    {u"ItemCondition", SiteChoice::ItemCondition}, {u"SalesMode", SiteChoice::SalesMode},
    {u"ShipSchedule", SiteChoice::ShipSchedule},   {u"ReturnsAccepted", SiteChoice::Returns},
    {u"MarkdownRatio", SiteChoice::MarkdownRatio}};

int& choiceOf(SiteForm& site, SiteChoice list) {
    switch (list) {
    case SiteChoice::ItemCondition:
        return site.itemCondition;
    case SiteChoice::SalesMode:
        return site.salesMode;
    case SiteChoice::ShipSchedule:
        return site.shipSchedule;
    case SiteChoice::Returns:
        return site.returnsAccepted;
    case SiteChoice::MarkdownRatio:
        break;
    }
    return site.markdownRatio;
}

template <typename T> T* child(QWidget* frame, const QString& name) {
    return frame->findChild<T*>(name);
}

} // namespace

SiteFormPage::SiteFormPage(QWidget* frame)
    : QObject(frame)
    , m_frame(frame) {
    Ui::SiteFormPage().setupUi(frame);
    // Each box is named by its label, for a screen reader.
    nameAfterLabels(frame);
    for (const auto& [name, list] : Choices) {
        // The first item chooses nothing: the form keeps what it shows.
        auto* box = child<QComboBox>(frame, QString::fromUtf16(name));
        // Named as the box is, since a list's name on some desktops is the item it shows.
        box->addItem(u"（%1を指定しない）"_s.arg(box->accessibleName().remove(QRegularExpression(u"\\(.\\)$"_s))));
        box->addItems(siteChoiceList(list));
    }
    for (int n = 0; n < SiteForm::ImageFileCount; ++n)
        connect(child<QPushButton>(frame, u"Command5_"_s + QString::number(n)), &QPushButton::clicked, this,
                [this, n] { chooseImageFile(n); });
}

void SiteFormPage::show(const SiteForm& site) const {
    WidgetValues::setText(child<QLineEdit>(m_frame, u"CategoryId"_s), site.categoryId);
    SiteForm copy = site;
    for (const auto& [name, list] : Choices) {
        auto* box = child<QComboBox>(m_frame, QString::fromUtf16(name));
        const int position = choiceOf(copy, list);
        box->setCurrentIndex(position >= 0 && position < siteChoiceList(list).size() ? position + 1 : 0);
    }
    for (int n = 0; n < SiteForm::ShipMethodCount; ++n)
        WidgetValues::setCheck(child<QCheckBox>(m_frame, u"ShipMethod_"_s + QString::number(n)), site.shipMethods[n]);
    WidgetValues::setText(child<QLineEdit>(m_frame, u"OtherShipName"_s), site.otherShipName);
    WidgetValues::setText(child<QLineEdit>(m_frame, u"OtherShipFee"_s), site.otherShipFee);
    for (int n = 0; n < SiteForm::ImageFileCount; ++n)
        WidgetValues::setText(child<QLineEdit>(m_frame, u"ImageFile_"_s + QString::number(n)), site.imageFiles[n]);
}

void SiteFormPage::read(SiteForm& site) const {
    site.categoryId = child<QLineEdit>(m_frame, u"CategoryId"_s)->text();
    for (const auto& [name, list] : Choices)
        choiceOf(site, list) = child<QComboBox>(m_frame, QString::fromUtf16(name))->currentIndex() - 1;
    for (int n = 0; n < SiteForm::ShipMethodCount; ++n)
        site.shipMethods[n] = WidgetValues::check(child<QCheckBox>(m_frame, u"ShipMethod_"_s + QString::number(n)));
    site.otherShipName = child<QLineEdit>(m_frame, u"OtherShipName"_s)->text();
    site.otherShipFee = child<QLineEdit>(m_frame, u"OtherShipFee"_s)->text();
    for (int n = 0; n < SiteForm::ImageFileCount; ++n)
        site.imageFiles[n] = child<QLineEdit>(m_frame, u"ImageFile_"_s + QString::number(n))->text();
}

void SiteFormPage::takeCategory(const QString& categoryId) const {
    auto* box = child<QLineEdit>(m_frame, u"CategoryId"_s);
    if (box->text().trimmed().isEmpty() && !categoryId.isEmpty())
        box->setText(categoryId); // as typed: the listing changes, and the unsaved mark shows it
}

void SiteFormPage::chooseImageFile(int slot) const {
    auto* box = child<QLineEdit>(m_frame, u"ImageFile_"_s + QString::number(slot));
    const QString start = box->text().isEmpty() ? QString() : QFileInfo(box->text()).absolutePath();
    const QString file = QFileDialog::getOpenFileName(
        m_frame->window(), u"画像%1のファイル"_s.arg(slot + 1), start,
        u"画像 (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;すべてのファイル (*)"_s);
    if (!file.isEmpty()) // キャンセル: nothing changes
        box->setText(QDir::toNativeSeparators(file));
}

} // namespace lw
