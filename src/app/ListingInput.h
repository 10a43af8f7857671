#pragma once

#include <QByteArray>
#include <QString>

namespace lw {

// The bytes of the listing lotwright-html is given: "-" is standard input (read in binary mode on
// Windows), anything else a file, read whole, up to MaxFileSize; false with the reason, in
// Japanese, when it cannot be read (an unreadable file is an error here, where LoadListing would
// read the empty listing). On Unix a pipe or FIFO is read to its end (a FIFO waits for its writer).
bool readListing(const QString& path, QByteArray& bytes, QString& reason);

// Standard output and error in binary mode, so that the bytes written are the bytes sent (Windows:
// the C runtime's text mode would write CR LF as CR CR LF). Nothing to do on Unix.
void useBinaryOutput();

} // namespace lw
