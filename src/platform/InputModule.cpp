#include "platform/InputModule.h"

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The value of the "@im=" modifier of an XMODIFIERS text ("@im=ibus", "@other=x@im=fcitx"), up to
// the next modifier, as the X library finds it.
QStringView inputMethodOf(QStringView modifiers) {
    const qsizetype at = modifiers.indexOf(u"@im=");
    if (at < 0)
        return {};
    const QStringView value = modifiers.mid(at + 4);
    return value.left(value.indexOf(u'@') < 0 ? value.size() : value.indexOf(u'@')).trimmed();
}

// The platform's name in a QT_QPA_PLATFORM text: the first of a ";" list, without its ":" options.
QStringView platformOf(QStringView platforms) {
    return platforms.split(u';').front().split(u':').front().trimmed();
}

} // namespace

QString inputModuleFor(const QProcessEnvironment& environment) {
    if (environment.contains(u"QT_IM_MODULE"_s))
        return {};
    const QString platform = environment.value(u"QT_QPA_PLATFORM"_s);
    if (platformOf(platform) != u"xcb")
        return {};
    const QString modifiers = environment.value(u"XMODIFIERS"_s);
    const QStringView method = inputMethodOf(modifiers);
    if (method.compare(u"ibus", Qt::CaseInsensitive) == 0)
        return u"ibus"_s;
    if (method.compare(u"fcitx", Qt::CaseInsensitive) == 0 ||
        method.compare(u"fcitx5", Qt::CaseInsensitive) == 0)
        return u"fcitx"_s;
    return {};
}

} // namespace lw
