#pragma once

#include <QDialog>

namespace lw {

class Settings;
struct ProgramPaths;

// The modeless options dialog: seller ID, table dimensions, the .qlx file type.
// It has no parent: it outlives the main window, and deletes itself when closed.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(Settings& settings, const ProgramPaths& paths, QWidget* parent = nullptr);
    ~OptionsDialog() override;

private:
    Settings& m_settings;
};

} // namespace lw
