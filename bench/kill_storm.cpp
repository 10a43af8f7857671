// Kills saves of a large hard-linked listing at random moments and counts the files a next load
// finds torn (neither the old bytes nor the new). Not a benchmark: run by scripts/kill-storm.
#include "storage/ListingFile.h"
#include "storage/ReadFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A listing of about `megabytes` MB whose every row body is made of `letter`.
lw::Listing bigListing(int megabytes, char16_t letter) {
    lw::Listing listing;
    const qsizetype perRow = qsizetype(megabytes) * 1024 * 1024 / qsizetype(listing.rows.size());
    for (lw::ItemRow& row : listing.rows)
        row.body = QString(perRow, QChar(letter));
    return listing;
}

QByteArray savedBytes(const lw::Listing& listing, const QString& path) {
    lw::SaveListing(listing, path);
    return lw::readFile(path).bytes;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) + u"/kill-storm-XXXXXX"_s : QString());
    if (!dir.isValid()) {
        std::fprintf(stderr, "kill_storm: no temporary folder\n");
        return 2;
    }
    // Two listings of different sizes, so that a write cut short or left untruncated shows.
    const lw::Listing first = bigListing(11, u'a');
    const lw::Listing second = bigListing(10, u'b');
    const QByteArray firstBytes = savedBytes(first, dir.filePath(u"first.qlx"_s));
    const QByteArray secondBytes = savedBytes(second, dir.filePath(u"second.qlx"_s));

    const QString path = dir.filePath(u"item.qlx"_s);
    const QString other = dir.filePath(u"backup/item.qlx"_s);
    lw::SaveListing(first, path);
    QDir().mkpath(dir.filePath(u"backup"_s));
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) != 0) {
        std::fprintf(stderr, "kill_storm: cannot make the hard link\n");
        return 2;
    }

    // How long one save takes, so that the kills land all through one.
    const auto start = std::chrono::steady_clock::now();
    lw::SaveListing(second, path);
    lw::SaveListing(first, path);
    const auto saveMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count() /
        2;

    // The child saves the two listings in turn until it is killed, somewhere in its first few saves.
    int torn = 0;
    int whole = 0;
    int lostLink = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i)
                lw::SaveListing(i % 2 == 0 ? second : first, path);
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(3 * qint64(saveMicroseconds) + 1000)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        lw::readListing(path); // the next load
        const QByteArray now = lw::readFile(path).bytes;
        if (now == firstBytes || now == secondBytes)
            ++whole;
        else
            ++torn;
        if (lw::readFile(other).bytes != now)
            ++lostLink;
    }
    std::printf("kill storm: %d saves of a %.1f MB hard-linked listing killed at random moments (one save: "
                "%lld ms)\n",
                rounds, double(firstBytes.size()) / 1e6, qlonglong(saveMicroseconds / 1000));
    std::printf("  whole after the next load %d, torn %d, other name differing %d\n", whole, torn, lostLink);
    return torn == 0 && lostLink == 0 ? 0 : 1;
}
