#include "ui/Icons.h"

#include <array>

using namespace Qt::StringLiterals;

namespace lw::Icons {

namespace {

QIcon fromRenderings(const QString& name, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes)
        icon.addFile(u":/icons/"_s + name + u'-' + QString::number(size) + u".png"_s, QSize(size, size));
    return icon;
}

} // namespace

QIcon program() {
    return fromRenderings(u"lotwright"_s, {16, 24, 32, 48, 64, 128});
}

QIcon markupPicture(int button) {
    static const std::array<QString, 4> names = {u"bold"_s, u"italic"_s, u"underline"_s, u"center"_s};
    if (button < 0 || button >= int(names.size()))
        return {};
    return fromRenderings(names[std::size_t(button)], {16, 32});
}

} // namespace lw::Icons
