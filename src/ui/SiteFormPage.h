#pragma once

#include "model/SiteForm.h"

#include <QObject>
#include <QString>

class QWidget;

namespace lw {

// The page of what the site's form of today asks for (SiteFormPage.ui, made in a page frame of
// the window): the category, the condition, the sales mode, the days to dispatch, returns, the
// price cut, the shipping methods, and a local image file per image slot with its 参照… button.
// The controls belong to the frame and are named by their fields' keys, so the listing's binding
// shows and edits them as it does every other page's.
class SiteFormPage : public QObject {
    Q_OBJECT

public:
    // Makes the controls in `frame`, which must outlive the page.
    explicit SiteFormPage(QWidget* frame);

    // Takes the category the input page's address named, when the listing has none.
    void takeCategory(const QString& categoryId) const;

private:
    void chooseImageFile(int slot) const;

    QWidget* m_frame;
};

} // namespace lw
