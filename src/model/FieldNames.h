#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace lw {

// The Japanese name of a control of the main window that the seller types into or ticks: what a
// screen reader says for it and how the status line points at it. Control names are the object
// names of the window's forms (the listing file's keys).
struct FieldName {
    QString control;
    QString name;
    QString label = {}; // the object name of the QLabel beside the control, if it has one
};

// Every named control in the window's order: the title, the item rows (each row's box, caption and
// body), then the pages "詳細設定", "有料設定その他" and "画像設定" from top to bottom.
// Text boxes are named after their labels without the "：", item rows "項目1 見出し",
// "項目1 本文", image addresses "外部画像1".
const QList<FieldName>& fieldNames();

// The name of `control`; the empty text for a control without one.
QString fieldName(QStringView control);

// The position of `control` in fieldNames(); -1 for a control without a name.
int fieldOrder(QStringView control);

} // namespace lw
