/*
 * Serves a React form page from a loopback server. start() loads the files and must succeed before
 * url() gives a usable address, since the port is known only then.
 */
#include "ReactSite.h"

#include "support/TempFolder.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace lw::test {

bool ReactSite::start() {
    QFile page(fixturePath(u"browser/form-react.html"_s));
    QFile react(u"/usr/share/nodejs/react/umd/react.production.min.js"_s);
    QFile reactDom(u"/usr/share/nodejs/react-dom/umd/react-dom.production.min.js"_s);
    // The three files are opened before any is added, so a missing one fails before the server
    // listens.
    if (!page.open(QIODevice::ReadOnly) || !react.open(QIODevice::ReadOnly) ||
        !reactDom.open(QIODevice::ReadOnly))
        return false;
    m_site.addFile("/form", page.readAll(), "text/html; charset=utf-8");
    m_site.addFile("/react.js", react.readAll(), "text/javascript");
    m_site.addFile("/react-dom.js", reactDom.readAll(), "text/javascript");
    return m_site.start();
}

QString ReactSite::url(bool ticked, const QString& shipping, const QString& shipTiming) const {
    return u"http://127.0.0.1:%1/form?ticked=%2&shipping=%3&shiptime=%4"_s.arg(
        QString::number(m_site.port()), ticked ? u"1"_s : u"0"_s, shipping, shipTiming);
}

} // namespace lw::test
