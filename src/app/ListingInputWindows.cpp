#include "app/ListingInput.h"

#include "storage/ReadFile.h"
#include "storage/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

#include <io.h>

using namespace Qt::StringLiterals;

namespace lw {

// The bytes of the listing named on the command line: "-" is standard input, read in binary mode
// (the C runtime would otherwise end it at a Ctrl+Z and drop CRs); anything else is read with
// readFile, as the window reads it.
bool readListing(const QString& path, QByteArray& bytes, QString& reason) {
    if (path == u"-"_s) {
        ::_setmode(::_fileno(stdin), _O_BINARY);
        constexpr qsizetype Limit = lw::MaxFileSize;
        char chunk[65536];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
            if (bytes.size() + qsizetype(n) > Limit) {
                reason = lw::tooLargeText();
                return false;
            }
            bytes.append(chunk, qsizetype(n));
        }
        if (std::ferror(stdin)) {
            reason = lw::systemErrorText(errno);
            return false;
        }
        return true;
    }
    const lw::FileContent content = lw::readFile(path);
    if (content.status == lw::FileContent::Read) {
        bytes = content.bytes;
        return true;
    }
    reason = content.status == lw::FileContent::Missing ? lw::systemErrorText(ENOENT) : content.error;
    return false;
}

void useBinaryOutput() {
    // Bytes as they are on both outputs: in text mode the C runtime would write the description's
    // CR LF as CR CR LF, and every message's LF as CR LF.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace lw
