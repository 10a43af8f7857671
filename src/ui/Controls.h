#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

namespace lw {

// The controls of a form by object name, gathered in one pass over the form (a findChild() per
// control would walk the whole tree of the form each time). The form must outlive it.
class Controls {
public:
    explicit Controls(const QObject* root) {
        const QList<QObject*> children = root->findChildren<QObject*>();
        m_byName.reserve(children.size());
        for (QObject* child : children) {
            if (!child->objectName().isEmpty())
                m_byName.insert(child->objectName(), child);
        }
    }

    // The control named `stem`, or `stem` + "_" + `index` for an element of a control array
    // ("Command1_3"). The form must hold it.
    template <typename T> T* get(QStringView stem, int index = -1) const {
        T* control = find<T>(stem, index);
        Q_ASSERT_X(control, "Controls", "a control of the form is missing");
        return control;
    }

    // As get(), or null when the form does not hold that control (yet).
    template <typename T> T* find(QStringView stem, int index = -1) const {
        const QString name = index < 0 ? stem.toString() : stem + u'_' + QString::number(index);
        return qobject_cast<T*>(m_byName.value(name));
    }

    // The elements stem_0 … stem_(N-1) of a control array.
    template <typename T, std::size_t N> std::array<T*, N> array(QStringView stem) const {
        std::array<T*, N> controls{};
        for (std::size_t i = 0; i < N; ++i)
            controls[i] = get<T>(stem, int(i));
        return controls;
    }

private:
    QHash<QString, QObject*> m_byName;
};

} // namespace lw
