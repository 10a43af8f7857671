/*
 * Wires one window's browser commands together: run() only hands a command to the command object,
 * whose signals then report failures and paste results to the caller's handlers and tell the focus
 * keeper when to watch.
 */
#include "app/AnyBrowserSession.h"

#include <utility>

namespace lw {

AnyBrowserSession::AnyBrowserSession(Settings& settings, const ProgramPaths& paths,
                                     BrowserPlugin::FailureHandler failed, BrowserPlugin::PasteHandler pasted)
    : m_driver(settings, paths)
    , m_commands(settings, paths, m_driver) {
    // The sender is also the context object, so the handler runs on its thread and the connection
    // ends with it.
    QObject::connect(&m_commands, &BrowserCommands::failed, &m_commands,
                     [failed = std::move(failed)](const QString& message) {
                         // Calling an empty std::function throws, so a session may be made without
                         // this handler.
                         if (failed)
                             failed(message);
                     });
    QObject::connect(&m_commands, &BrowserCommands::pasted, &m_commands,
                     [pasted = std::move(pasted)](const PasteReport& report) {
                         if (pasted)
                             pasted(report);
                     });
    // The commands' own queue says when a command runs: the focus is watched from its start until
    // a moment after its end.
    QObject::connect(&m_commands, &BrowserCommands::started, &m_focus,
                     [this](BrowserCommand command) { m_focus.commandStarted(command); });
    // The focus keeper is declared first and so destroyed last: it outlives the commands that
    // signal it.
    QObject::connect(&m_commands, &BrowserCommands::finished, &m_focus,
                     [this](BrowserCommand) { m_focus.commandEnded(); });
}

void AnyBrowserSession::run(BrowserCommand command, const Listing& listing) {
    m_commands.run(command, listing);
}

} // namespace lw
