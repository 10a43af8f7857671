#include "app/CommandLineTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The lines QCommandLineParser writes into every help, marked here so that the program's own
// translation carries them (Qt's Japanese file has the older wording of the first two, or none).
[[maybe_unused]] constexpr const char* ParserTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays version information."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:"),
};

} // namespace

CommandLineTranslation::CommandLineTranslation() {
    const QLocale locale = QLocale::system();
    // Only a locale whose first language is Japanese: "ja_JP.UTF-8", not "en_US" with Japanese
    // somewhere further down the list of a desktop's languages.
    const QStringList languages = locale.uiLanguages();
    if (languages.isEmpty() || QLocale(languages.first()).language() != QLocale::Japanese)
        return;
    if (!m_translator.load(u":/i18n/lotwright_ja.qm"_s))
        return;
    // The texts go out in the system's 8-bit encoding (UTF-8 on Linux, the ANSI code page on
    // Windows): a Japanese display language on a Windows whose code page has no Japanese would
    // print question marks, so the help stays English there.
    const QString sample = m_translator.translate("QCommandLineParser", "Usage: %1");
    m_loaded = !sample.isEmpty() && QString::fromLocal8Bit(sample.toLocal8Bit()) == sample;
}

QString CommandLineTranslation::text(const char* context, const char* sourceText) const {
    if (m_loaded) {
        const QString translated = m_translator.translate(context, sourceText);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(sourceText);
}

void CommandLineTranslation::install() {
    if (!m_loaded)
        return;
    // Qt's own messages first, so that the program's texts (installed last) take precedence.
    for (const QString& folder : QStringList{QCoreApplication::applicationDirPath() + u"/translations"_s,
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (m_qtTranslator.load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s, folder)) {
            QCoreApplication::installTranslator(&m_qtTranslator);
            break;
        }
    }
    QCoreApplication::installTranslator(&m_translator);
}

} // namespace lw
