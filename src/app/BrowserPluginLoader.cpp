/*
 * Searches a fixed list of places for the browser plugin, loads the first file that exists and
 * casts its root object to the interface. plugin() drives this and keeps the outcome in members. A
 * success is returned directly from then on, while a failure leaves m_plugin null, so the next
 * call searches again.
 */
#include "app/BrowserPluginLoader.h"

#include "LotwrightConfig.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace lw {

BrowserPluginLoader::BrowserPluginLoader(QString programFolder)
    : m_programFolder(std::move(programFolder)) {}

QStringList BrowserPluginLoader::candidatePaths() const {
#ifdef Q_OS_WIN
    const QString name = u"/lotwright-browser.dll"_s;
#else
    const QString name = u"/lotwright-browser.so"_s;
#endif
    // cleanPath folds the "..": "/usr/bin" with "../lib/x/lotwright" gives "/usr/lib/x/lotwright".
    return {m_programFolder + name,
            QDir::cleanPath(m_programFolder + QStringLiteral("/" LOTWRIGHT_PLUGIN_DIR_FROM_BINDIR)) + name};
}

QString BrowserPluginLoader::foundPath() const {
    // Existence alone decides: when the first file found does not load, the later place is not
    // tried.
    for (const QString& path : candidatePaths()) {
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

BrowserPlugin* BrowserPluginLoader::plugin() {
    if (m_plugin)
        return m_plugin;
    // Cleared first, so that a "not found" result does not keep the reason of an earlier failed
    // load.
    m_loaderReason.clear();
    const QString path = foundPath();
    if (path.isEmpty()) {
        m_failureMessage = u"ブラウザーを操作する部品が見つかりません。次のどちらかにあるはずです。\n"_s +
                           candidatePaths().join(u'\n');
        return nullptr;
    }
    m_loader.setFileName(path);
    QObject* instance = m_loader.instance();
    // A null instance casts to null, so a failed load and a foreign interface share the branch
    // below.
    m_plugin = qobject_cast<BrowserPlugin*>(instance);
    if (!m_plugin) {
        // A plugin of an older interface loads, but is not this one.
        m_loaderReason = instance ? path + u": not a plugin of the interface "_s +
                                        QStringLiteral(LotwrightBrowserPlugin_iid)
                                  : m_loader.errorString();
        qWarning("lotwright: %s", qPrintable(m_loaderReason));
        m_failureMessage = u"ブラウザーを操作する部品を読み込めませんでした。\n"_s + path +
                           u"\n\nこのファイルがプログラムと同じフォルダーにあるか確かめてください。"_s;
        return nullptr;
    }
    m_failureMessage.clear();
    return m_plugin;
}

} // namespace lw
