#pragma once

#include "storage/ProgramPaths.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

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
// failure) and stores each as the check read it, in decimal ("６００" and " +600" as "600");
// "キャンセル" checks nothing and stores the three texts as typed. Both then apply the file-type
// registration, store the box state and the ID, replace the seller ID in `settings`, and close.
// The close box stores nothing. Enter and Esc press nothing.
//
// It has no parent: it outlives the main window, and deletes itself when closed. `settings` must
// outlive it.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(Settings& settings, const ProgramPaths& paths, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // Puts the focus in the seller ID's box, its text selected (a command that needs the ID asks
    // for it this way).
    void focusSellerId();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadValues();
    void onCommand1Click(int index);
    // OK's checks: the table width, item width and cell padding as read; nothing once the first
    // failing check has been shown and its box focused.
    std::optional<std::array<int, 3>> checkedNumbers();
    // Stores `tableTexts` (table width, item width, cell padding) and the other values, and closes.
    void storeAndClose(const std::array<QString, 3>& tableTexts);

    std::unique_ptr<Ui::OptionsDialog> m_ui;
    Settings& m_settings;
    ProgramPaths m_paths;
};

} // namespace lw
