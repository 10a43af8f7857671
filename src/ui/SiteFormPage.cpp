#include "ui/SiteFormPage.h"

#include "ui/AccessibleNames.h"
#include "ui/WidgetValues.h"
#include "ui_SiteFormPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// Each list's box, its list, and the short name its first item (no choice) carries.
struct Choice {
    const char16_t* box;
    SiteChoice list;
    const char16_t* none;
};
const Choice Choices[] = {{u"ItemCondition", SiteChoice::ItemCondition, u"（状態：指定なし）"},
                          {u"SalesMode", SiteChoice::SalesMode, u"（形式：指定なし）"},
                          {u"ShipSchedule", SiteChoice::ShipSchedule, u"（日数：指定なし）"},
                          {u"ReturnsAccepted", SiteChoice::Returns, u"（返品：指定なし）"},
                          {u"MarkdownRatio", SiteChoice::MarkdownRatio, u"（値下げ：指定なし）"}};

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
    for (const Choice& choice : Choices) {
        // The first item chooses nothing: the form keeps what it shows. It names its list, since a
        // list's name on some desktops is the item it shows.
        auto* box = child<QComboBox>(frame, QString::fromUtf16(choice.box));
        box->addItem(QString::fromUtf16(choice.none));
        box->addItems(siteChoiceList(choice.list));
    }
    for (int n = 0; n < SiteForm::ImageFileCount; ++n)
        connect(child<QPushButton>(frame, u"Command5_"_s + QString::number(n)), &QPushButton::clicked, this,
                [this, n] { chooseImageFile(n); });
}

void SiteFormPage::show(const SiteForm& site) const {
    WidgetValues::setText(child<QLineEdit>(m_frame, u"CategoryId"_s), site.categoryId);
    SiteForm copy = site;
    for (const Choice& choice : Choices) {
        auto* box = child<QComboBox>(m_frame, QString::fromUtf16(choice.box));
        const int position = choiceOf(copy, choice.list);
        box->setCurrentIndex(position >= 0 && position < siteChoiceList(choice.list).size() ? position + 1
                                                                                            : 0);
    }
    for (int n = 0; n < SiteForm::ShipMethodCount; ++n)
        WidgetValues::setCheck(child<QCheckBox>(m_frame, u"ShipMethod_"_s + QString::number(n)),
                               site.shipMethods[n]);
    WidgetValues::setText(child<QLineEdit>(m_frame, u"OtherShipName"_s), site.otherShipName);
    WidgetValues::setText(child<QLineEdit>(m_frame, u"OtherShipFee"_s), site.otherShipFee);
    for (int n = 0; n < SiteForm::ImageFileCount; ++n)
        WidgetValues::setText(child<QLineEdit>(m_frame, u"ImageFile_"_s + QString::number(n)),
                              site.imageFiles[n]);
}

void SiteFormPage::read(SiteForm& site) const {
    site.categoryId = child<QLineEdit>(m_frame, u"CategoryId"_s)->text();
    for (const Choice& choice : Choices)
        choiceOf(site, choice.list) =
            child<QComboBox>(m_frame, QString::fromUtf16(choice.box))->currentIndex() - 1;
    for (int n = 0; n < SiteForm::ShipMethodCount; ++n)
        site.shipMethods[n] =
            WidgetValues::check(child<QCheckBox>(m_frame, u"ShipMethod_"_s + QString::number(n)));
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
    const QString file =
        QFileDialog::getOpenFileName(m_frame->window(), u"画像%1のファイル"_s.arg(slot + 1), start,
                                     u"画像 (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;すべてのファイル (*)"_s);
    if (!file.isEmpty()) // キャンセル: nothing changes
        box->setText(QDir::toNativeSeparators(file));
}

} // namespace lw
