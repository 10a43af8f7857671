#pragma once

#include "storage/ProgramPaths.h"

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class OptionsDialog;
}

namespace lw {

class Settings;

// The modeless options dialog: seller ID, table dimensions, the .qlx file type.
//
// Construction loads it: top-most, the caption, and the five values from the settings file.
// "OK" checks the three numbers (a message box and the focus on the faulty box on the first
// failure), "キャンセル" checks nothing; both then apply the file-type registration, store the
// three texts as typed, the box state and the ID, replace the seller ID in `settings`, and close.
// The close box stores nothing. Enter and Esc press nothing.
//
// It has no parent: it outlives the main window, and deletes itself when closed. `settings` must
// outlive it.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(Settings& settings, const ProgramPaths& paths, QWidget* parent = nullptr);
    ~OptionsDialog() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadValues();
    void onCommand1Click(int index);
    // The first failing check of OK, shown and focused; false when every check passed.
    bool reportFirstFailedCheck();
    void storeAndClose();
    int checkBoxState() const;

    std::unique_ptr<Ui::OptionsDialog> m_ui;
    Settings& m_settings;
    ProgramPaths m_paths;
};

} // namespace lw
