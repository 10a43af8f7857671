#pragma once

#include <QString>
#include <QTranslator>

namespace lw {

// The language of the programs' command-line help (`--help`, the usage after a wrong command
// line): Japanese when the seller's locale asks for it, English otherwise. Qt decides from the
// locale: LANGUAGE, then LC_ALL, LC_MESSAGES and LANG on Linux; the user's display languages on
// Windows. The Japanese texts are built into the programs (":/i18n/lotwright_ja.qm"), and they
// include the lines QCommandLineParser adds itself, so the help is wholly Japanese with or without
// Qt's own translations installed. Where the system's 8-bit encoding cannot carry Japanese (a
// Windows code page other than 932), the help stays English.
//
// Usable before the application object exists (the window program prints its help before it
// makes one). Never fails: without a translation every text stays as written.
class CommandLineTranslation {
public:
    CommandLineTranslation();
    CommandLineTranslation(const CommandLineTranslation&) = delete;
    CommandLineTranslation& operator=(const CommandLineTranslation&) = delete;

    bool isJapanese() const { return m_loaded; }

    // The text for `sourceText` of `context` (both as marked with QT_TRANSLATE_NOOP), or the
    // source text itself.
    QString text(const char* context, const char* sourceText) const;

    // Makes the texts that Qt's classes look up themselves (QCommandLineParser's) come from here
    // too, and Qt's own Japanese messages (its errors) where they are installed. Needs the
    // application object; the object must outlive every use of those texts.
    void install();

private:
    QTranslator m_translator;
    QTranslator m_qtTranslator;
    bool m_loaded = false;
};

} // namespace lw
