// lotwright-html: writes the description of a listing file, byte for byte as the window's Preview
// writes it, for sellers who script.

#include "app/CommandLineTranslation.h"
#include "app/ListingInput.h"
#include "html/HtmlCode.h"
#include "model/ProgramInfo.h"
#include "storage/FileName.h"
#include "storage/ListingFile.h"
#include "storage/ProgramPaths.h"
#include "storage/ReadFile.h"
#include "storage/ReplaceFile.h"
#include "storage/Settings.h"
#include "storage/SystemError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// Usage is for a wrong command line; Failure is for a settings file, listing or output that could
// not be read or written.
enum ExitCode { Success = 0, Failure = 1, Usage = 2 };

void printError(const QString& message) {
    std::fputs(qPrintable(u"lotwright-html: "_s + message + u'\n'), stderr);
}

int usageError(const QCommandLineParser& parser, const QString& message) {
    printError(message);
    // The help goes to standard error here, so a script that captures standard output never takes
    // it for a description.
    std::fputs(qPrintable(parser.helpText()), stderr);
    return Usage;
}

// The settings file the window uses when it runs from this folder.
QString defaultSettingsPath() {
    return lw::ProgramPaths::forExecutable(QCoreApplication::applicationDirPath() + u"/lotwright"_s)
        .settingsPath;
}

// A settings file named with --settings must be there and readable: a wrong name would otherwise
// give a description with every setting at its default, without a word.
bool checkSettings(const QString& path, QString& reason) {
    // The bytes are dropped: this read only tests the file, and main then hands the path itself to
    // Settings.
    const lw::FileContent content = lw::readFile(path);
    if (content.status == lw::FileContent::Read)
        return true;
    reason = content.status == lw::FileContent::Missing ? lw::systemErrorText(ENOENT) : content.error;
    return false;
}

bool writeToStandardOutput(const QByteArray& bytes, QString* reason) {
    QFile out;
    // A short write counts as a failure. QFile buffers, so the flush is what brings out an error
    // such as a full disk while it can still be reported.
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        *reason = out.errorString();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Comes before anything is printed, so that help and usage errors go out in the same mode as
    // the description.
    lw::useBinaryOutput();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"lotwright-html"_s);
    QCoreApplication::setApplicationVersion(lw::versionText());

    // The help in Japanese under a Japanese locale (translations/lotwright_ja.ts).
    lw::CommandLineTranslation translation;
    // Needs the application object above, and must precede addHelpOption and addVersionOption,
    // which look up their description texts when they are called. Declared before the parser, the
    // translation also outlives it.
    translation.install();
    const auto text = [&translation](const char* sourceText) {
        return translation.text("lotwright-html", sourceText);
    };
    QCommandLineParser parser;
    parser.setApplicationDescription(text(
        QT_TRANSLATE_NOOP("lotwright-html", "Writes the HTML description of a listing file (.qlx) in code "
                                            "page 932 with CR LF line ends, exactly as the window's "
                                            "Preview writes it.")));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption settingsOption(
        u"settings"_s,
        text(QT_TRANSLATE_NOOP("lotwright-html",
                               "Settings file with the table dimensions, site hosts and seller "
                               "ID (default: the one the lotwright window beside this "
                               "program uses).")),
        u"FILE"_s);
    const QCommandLineOption sellerIdOption(
        u"seller-id"_s,
        text(QT_TRANSLATE_NOOP("lotwright-html",
                               "Seller ID for the booth banner, instead of the settings file's.")),
        u"TEXT"_s);
    parser.addOption(settingsOption);
    parser.addOption(sellerIdOption);
    // The positional arguments declared here only shape the help text; the parser does not enforce
    // their number, so it is checked by hand after parsing.
    parser.addPositionalArgument(
        u"LISTING"_s,
        text(QT_TRANSLATE_NOOP("lotwright-html", "The listing file to read; \"-\" reads it from "
                                                 "standard input (a pipe or FIFO works as a file "
                                                 "name too).")));
    parser.addPositionalArgument(
        u"OUTPUT"_s,
        text(QT_TRANSLATE_NOOP("lotwright-html",
                               "The file to write (replaced atomically); standard output when left out.")),
        u"[OUTPUT]"_s);

    // parse() only reports, where process() would print and exit by itself; this way a wrong
    // command line ends with Usage (2).
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser, parser.errorText());
    // addHelpOption also registers help-all but returns only the help option, hence the lookup by
    // name. Help and version are answered before the arguments are counted, so they work without a
    // LISTING.
    if (parser.isSet(helpOption) || parser.isSet(u"help-all"_s)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return Success;
    }
    if (parser.isSet(versionOption)) {
        std::fputs(qPrintable(u"lotwright-html "_s + QCoreApplication::applicationVersion() + u'\n'), stdout);
        return Success;
    }
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return usageError(parser, u"missing LISTING"_s);
    if (arguments.size() > 2)
        return usageError(parser, u"too many arguments"_s);

    const QString listingPath = arguments.at(0);
    QString reason;
    const QString settingsPath =
        parser.isSet(settingsOption) ? parser.value(settingsOption) : defaultSettingsPath();
    // Only a file named with --settings is checked; a missing default file is not an error at this
    // point.
    if (parser.isSet(settingsOption) && !checkSettings(settingsPath, reason)) {
        printError(u"cannot read settings file '%1': %2"_s.arg(settingsPath, reason));
        return Failure;
    }
    QByteArray listingBytes;
    // The listing is read whole before any output is written, so a failure here leaves an existing
    // OUTPUT untouched, and OUTPUT may name the same file as LISTING.
    if (!lw::readListing(listingPath, listingBytes, reason)) {
        printError(u"cannot read listing file '%1': %2"_s.arg(listingPath, reason));
        return Failure;
    }

    const lw::Settings settings(settingsPath);
    lw::HtmlSettings html = lw::readHtmlSettingsWithStoredSellerId(settings);
    // Being set decides, not the value: an empty --seller-id= still replaces the stored ID.
    if (parser.isSet(sellerIdOption))
        html.sellerId = parser.value(sellerIdOption);
    const QByteArray description = lw::htmlBytes(lw::parseListing(listingBytes), html);

    // One argument writes to standard output, two write to a file. Unlike LISTING, an OUTPUT of
    // "-" has no special meaning here and is passed on as a file name.
    if (arguments.size() == 2) {
        const QString outputPath = arguments.at(1);
        // As the window's HtmlCode writes temp.html: atomically, not waiting for the disk.
        const lw::WriteResult written = lw::replaceFile(outputPath, description, lw::Durability::NotSynced);
        if (!written) {
            printError(u"cannot write '%1': %2"_s.arg(outputPath, written.errorString));
            return Failure;
        }
        return Success;
    }
    if (!writeToStandardOutput(description, &reason)) {
        printError(u"cannot write to standard output: %1"_s.arg(reason));
        return Failure;
    }
    return Success;
}
