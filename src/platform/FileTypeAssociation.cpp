#include "platform/FileTypeAssociation.h"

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

} // namespace lw
