#pragma once

#include <QStringList>

namespace lw {

// The program's command line as a list of words, the program's name first. On Unix the words the
// shell passed (argv), decoded as Qt decodes them; on Windows the UTF-16 command line split as the
// C runtime splits it (CommandLineToArgvW), so that names outside the ANSI code page (emoji, and
// every Japanese character on an English system) arrive whole. argc and argv are read on Unix only.
QStringList programArguments(int argc, char* argv[]);

// Where the window program writes --help and --version: on Windows a GUI program has no console,
// so started from one (cmd, PowerShell) it writes into the console it was started from, unless its
// output goes to a file or a pipe already. Nothing to do on Unix.
void useParentConsole();

} // namespace lw
