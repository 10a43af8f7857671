#include "WindowFixture.h"

#include "storage/Cp932Codec.h"
#include "storage/ProfileFile.h"
#include "ui/OptionsDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace lw::test {

WindowFixture::WindowFixture(const std::optional<QStringList>& settingsLines, const QString& arguments) {
    if (settingsLines)
        m_folder.write(u"lotwright.ini"_s, iniBytes(*settingsLines));
    m_paths.executablePath = m_folder.file(u"lotwright"_s);
    m_paths.programFolder = m_folder.path() + u'/';
    m_paths.settingsPath = m_folder.file(u"lotwright.ini"_s);
    m_settings = std::make_unique<Settings>(m_paths.settingsPath);
    // The user's data folder (where recovery copies go) is the fixture's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder()));
    m_window = std::make_unique<MainWindow>(*m_settings, m_paths, arguments);
}

WindowFixture::~WindowFixture() {
    // The options dialog has no parent; it must not outlive the settings it edits.
    delete m_window->optionsDialog();
}

bool WindowFixture::showActive() {
    m_window->show();
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

QByteArray WindowFixture::iniBytes(const QStringList& lines) {
    QString text = u"[basicsetting]\r\n"_s;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return Cp932Codec::encode(text);
}

QString readKey(const QString& path, const QString& key) {
    return ProfileFile::read(path, ProfileFile::BasicSection, key, u"<absent>"_s, 1024);
}

QStringList answering(QList<Answer> answers, const std::function<void()>& action) {
    QStringList seen;
    // Every dialog already answered: one that is active again while it closes (a file dialog
    // after its overwrite question) is not a new dialog.
    QList<QPointer<QWidget>> handled;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || handled.contains(modal))
            return;
        handled.append(modal);
        if (answers.isEmpty()) {
            seen << u"unexpected "_s + QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        seen << QString::fromLatin1(modal->metaObject()->className());
        const Answer answer = answers.takeFirst();
        const QPointer<QWidget> answered = modal;
        // Answered from a timer of its own: an answer may open a dialog in turn (the question
        // before replacing a file), which this polling timer must still be free to see.
        QTimer::singleShot(0, modal, [answer, answered, &seen] {
            if (!answered)
                return;
            answer(answered);
            // An answer that failed half-way must not leave the test waiting for ever.
            if (answered && answered->isVisible() && QApplication::activeModalWidget() == answered) {
                seen << u"left open"_s;
                if (auto* dialog = qobject_cast<QDialog*>(answered.data()))
                    dialog->reject();
            }
        });
    });
    timer.start();
    action();
    timer.stop();
    return seen;
}

Answer clickButton(int standardButton) {
    return [standardButton](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        QAbstractButton* button = box->button(QMessageBox::StandardButton(standardButton));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

Answer clickText(const QString& caption, QString* text) {
    return [caption, text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        if (text)
            *text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        QFAIL("no such button");
    };
}

Answer chooseColour(const QColor& colour) {
    return [colour](QWidget* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(colours);
        colours->setCurrentColor(colour);
        colours->accept();
    };
}

Answer typeText(const QString& text) {
    return [text](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        input->setTextValue(text);
        input->accept();
    };
}

Answer chooseFile(const QString& path) {
    return [path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        auto* name = files->findChild<QLineEdit*>(u"fileNameEdit"_s);
        QVERIFY(name);
        name->setText(path);
        static_cast<QDialog*>(files)->accept();
    };
}

Answer cancel() {
    return [](QWidget* dialog) {
        auto* d = qobject_cast<QDialog*>(dialog);
        QVERIFY(d);
        d->reject();
    };
}

} // namespace lw::test
