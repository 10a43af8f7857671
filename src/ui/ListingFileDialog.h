#pragma once

#include <QFileDialog>

namespace lw {

// The Open and Save dialog of listing files: the system's own dialog on Windows (where the system
// offers one; the offscreen platform has none), Qt's elsewhere. Qt's Save dialog refuses a file in
// a folder that does not exist (the folder must exist): it tells the seller so in a message box
// above it and stays open, so such a path never becomes the current file; Windows' own dialog
// refuses such a name itself. Everything else is QFileDialog's.
// Deliberately without Q_OBJECT: it adds no signals or properties, and its meta-object stays
// QFileDialog's, the class name the window's tests and accessibility tools look for.
class ListingFileDialog : public QFileDialog {
public:
    explicit ListingFileDialog(QWidget* parent);

    void accept() override;
};

// The message for a chosen file whose folder `folder` does not exist.
QString missingFolderMessage(const QString& folder);

} // namespace lw
