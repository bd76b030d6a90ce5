#pragma once
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>

// The one way the application shows a modal message or question box.
// Texts are always shown as plain text. A test installs a TestHook, which
// keeps every box off the screen, records what would have been shown and
// answers with scripted buttons, so no test ever waits on a dialog.
class UMessageBox
{
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;
    using CustomButtons = QList<QPair<QString, QMessageBox::ButtonRole>>;

    struct Shown
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QStringList buttons; // standard button names or custom texts, in order
    };

    static Button information(QWidget *parent, const QString &title, const QString &text,
                              Buttons buttons = QMessageBox::Ok,
                              Button defaultButton = QMessageBox::NoButton);
    static Button warning(QWidget *parent, const QString &title, const QString &text,
                          Buttons buttons = QMessageBox::Ok,
                          Button defaultButton = QMessageBox::NoButton);
    static Button critical(QWidget *parent, const QString &title, const QString &text,
                           Buttons buttons = QMessageBox::Ok,
                           Button defaultButton = QMessageBox::NoButton);
    static Button question(QWidget *parent, const QString &title, const QString &text,
                           Buttons buttons = Buttons(QMessageBox::Yes | QMessageBox::No),
                           Button defaultButton = QMessageBox::NoButton);

    // The About box: the text with one Ok button.
    static void about(QWidget *parent, const QString &title, const QString &text);

    // A box with buttons of its own; answers the index of the clicked button,
    // or -1 when the box was closed without one.
    static int custom(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                      const QString &text, const CustomButtons &buttons);

    // While one exists, boxes are recorded and answered instead of shown.
    // Unscripted boxes get the answer that closing them would give.
    class TestHook
    {
    public:
        TestHook();
        ~TestHook();
        TestHook(const TestHook &) = delete;
        TestHook &operator=(const TestHook &) = delete;

        void answer(Button button);  // next standard box answers this
        void answerIndex(int index); // next custom box answers this
        QList<Shown> shown() const;
        void clear();
    };

private:
    static Button show(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                       const QString &text, Buttons buttons, Button defaultButton);
};
