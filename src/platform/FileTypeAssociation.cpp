/*
 * Maps the options check box to an action and creates the association object for the platform
 * being compiled. The platform test around the includes must match the one in forProgram(), which
 * names the class the chosen header declares.
 */
#include "platform/FileTypeAssociation.h"

#ifdef Q_OS_WIN
#include "platform/FileTypeAssociationWindows.h"
#else
#include "platform/FileTypeAssociationXdg.h"
#endif

namespace lw {

FileTypeAction fileTypeActionForCheckState(int checkState) {
    switch (checkState) {
    case 1:
        return FileTypeAction::Register;
    case 0:
        return FileTypeAction::Remove;
    default:
        return FileTypeAction::LeaveAlone;
    }
}

std::unique_ptr<FileTypeAssociation> FileTypeAssociation::forProgram(const QString& executablePath,
                                                                     const QString& iconSource) {
#ifdef Q_OS_WIN
    Q_UNUSED(iconSource);
    return std::make_unique<FileTypeAssociationWindows>(executablePath);
#else
    // The environment is read here, once; the object keeps these folders from then on.
    return std::make_unique<FileTypeAssociationXdg>(executablePath, iconSource,
                                                    FileTypeAssociationXdg::Folders::fromEnvironment());
#endif
}

} // namespace lw
