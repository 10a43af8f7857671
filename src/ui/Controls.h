#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

namespace lw {

// A control of a form by its object name: `stem` alone, or `stem` + "_" + `index` for an element
// of a control array (Text1_3). The form must hold it.
template <typename T> T* control(const QObject* root, QStringView stem, int index = -1) {
    const QString name = index < 0 ? stem.toString() : stem + u'_' + QString::number(index);
    T* widget = root->findChild<T*>(name);
    Q_ASSERT_X(widget, "control", "a control of the form is missing");
    return widget;
}

// The elements stem_0 … stem_(N-1) of a control array.
template <typename T, std::size_t N> std::array<T*, N> controlArray(const QObject* root, QStringView stem) {
    std::array<T*, N> controls{};
    for (std::size_t i = 0; i < N; ++i)
        controls[i] = control<T>(root, stem, int(i));
    return controls;
}

} // namespace lw
