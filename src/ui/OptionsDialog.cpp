#include "ui/OptionsDialog.h"

#include "storage/ProgramPaths.h"
#include "storage/Settings.h"

namespace lw {

// Placeholder until the dialog's own implementation lands.
OptionsDialog::OptionsDialog(Settings& settings, const ProgramPaths& /*paths*/, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

OptionsDialog::~OptionsDialog() = default;

} // namespace lw
