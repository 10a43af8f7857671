#pragma once

#include "browserapi/BrowserPlugin.h"

#include <QPluginLoader>
#include <QString>
#include <QStringList>

namespace lw {

// Finds and loads the browser plugin of the window program in `programFolder`. The window program
// makes one on start-up and asks it for the plugin on its first browser command; the plugin then
// stays loaded for the rest of the run.
class BrowserPluginLoader {
public:
    explicit BrowserPluginLoader(QString programFolder);

    // The places where the plugin may lie, in the order they are tried: beside the program (the
    // build tree, a portable copy), then the installed place, the library folder's "lotwright/"
    // reached from the program folder ("../lib/<triplet>/lotwright" under /usr/bin, fixed at build
    // time, so any install prefix works).
    QStringList candidatePaths() const;
    // The first of candidatePaths() that exists, or the empty text when there is none.
    QString foundPath() const;

    // The plugin, loaded on the first call that finds and loads it; nullptr when there is none to
    // load or it does not load, failureMessage() then saying why (a later call tries again).
    BrowserPlugin* plugin();
    // Why the last plugin() gave nullptr, in Japanese for the seller: where the plugin was looked
    // for, or which file did not load. Empty once the plugin is loaded.
    QString failureMessage() const { return m_failureMessage; }
    // The loader's own reason (in English) when a file was found but did not load; also written
    // on standard error, for whoever looks into it. Empty otherwise.
    QString loaderReason() const { return m_loaderReason; }

private:
    QString m_programFolder;
    QPluginLoader m_loader;
    BrowserPlugin* m_plugin = nullptr;
    QString m_failureMessage;
    QString m_loaderReason;
};

} // namespace lw
