#include "ui/SiteFormPage.h"

#include "model/ListingFields.h"
#include "ui/AccessibleNames.h"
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

// Each list's field, and the short name its first item (no choice) carries.
struct Choice {
    const char16_t* field;
    const char16_t* none;
};
const Choice Choices[] = {{u"itemCondition", u"（状態：指定なし）"},
                          {u"salesMode", u"（形式：指定なし）"},
                          {u"shipSchedule", u"（日数：指定なし）"},
                          {u"returnsAccepted", u"（返品：指定なし）"},
                          {u"markdownRatio", u"（値下げ：指定なし）"}};

// The box of element `element` of the field `id`.
QString keyOf(QStringView id, int element = 0) {
    return fieldById(id)->keyOf(element);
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
        const ListingField* field = fieldById(choice.field);
        auto* box = child<QComboBox>(frame, field->key);
        box->addItem(QString::fromUtf16(choice.none));
        box->addItems(siteChoiceList(SiteChoice(field->index)));
    }
    for (int n = 0; n < SiteForm::ImageFileCount; ++n)
        connect(child<QPushButton>(frame, u"Command5_"_s + QString::number(n)), &QPushButton::clicked, this,
                [this, n] { chooseImageFile(n); });
}

void SiteFormPage::takeCategory(const QString& categoryId) const {
    auto* box = child<QLineEdit>(m_frame, keyOf(u"categoryId"));
    if (box->text().trimmed().isEmpty() && !categoryId.isEmpty())
        box->setText(categoryId); // as typed: the listing changes, and the unsaved mark shows it
}

void SiteFormPage::chooseImageFile(int slot) const {
    auto* box = child<QLineEdit>(m_frame, keyOf(u"imageFile", slot));
    const QString start = box->text().isEmpty() ? QString() : QFileInfo(box->text()).absolutePath();
    const QString file =
        QFileDialog::getOpenFileName(m_frame->window(), u"画像%1のファイル"_s.arg(slot + 1), start,
                                     u"画像 (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;すべてのファイル (*)"_s);
    if (!file.isEmpty()) // キャンセル: nothing changes
        box->setText(QDir::toNativeSeparators(file));
}

} // namespace lw
