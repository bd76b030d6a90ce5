/*
 * Shows message boxes with standard or custom buttons, or answers from a test's script. The four
 * standard kinds and about pass through show, which returns a button; custom has its own path and
 * returns a position in the caller's list. Both look first at one static state shared with the
 * hook: when it is installed, they record the call and take the oldest queued answer. Without one,
 * they answer as if the box had been closed.
 */
#include "UMessageBox.h"

#include <QMetaEnum>
#include <QPushButton>

namespace {

struct HookState
{
    // Holds button values for show and list positions for custom; whichever call takes an entry
    // decides how it is read.
    bool installed = false;
    QList<int> answers;
    QList<UMessageBox::Shown> shown;
};

HookState &hook()
{
    static HookState state;
    return state;
}

QString buttonName(QMessageBox::StandardButton button)
{
    // The enum's meta-object supplies the key as text, so a recorded button reads "Cancel" rather
    // than a number.
    const QMetaObject &mo = QMessageBox::staticMetaObject;
    const QMetaEnum e = mo.enumerator(mo.indexOfEnumerator("StandardButtons"));
    return QString::fromLatin1(e.valueToKey(button));
}

// What Escape or the close button of the box would answer.
QMessageBox::StandardButton escapeAnswer(QMessageBox::StandardButtons buttons)
{
    // The order decides: Yes, No and Cancel together give Cancel, Yes and No give No. A set with
    // none of these gives NoButton.
    for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Close,
                                          QMessageBox::Abort, QMessageBox::Ok}) {
        if (buttons.testFlag(b))
            return b;
    }
    return QMessageBox::NoButton;
}

int takeAnswer()
{
    HookState &h = hook();
    // -2 marks an empty queue. -1 would not do, since custom uses it for a box closed without a
    // choice and a test may script it.
    return h.answers.isEmpty() ? -2 : h.answers.takeFirst();
}

} // namespace

UMessageBox::Button UMessageBox::show(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                      const QString &text, Buttons buttons, Button defaultButton)
{
    if (hook().installed) {
        Shown s{icon, title, text, {}};
        // Each standard button is a single bit, so doubling visits them all. Names are therefore
        // recorded in bit order, not in the order on screen.
        for (uint bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
            if (buttons.testFlag(Button(bit)))
                s.buttons << buttonName(Button(bit));
        }
        hook().shown << s;
        const int scripted = takeAnswer();
        if (scripted == -2)
            return escapeAnswer(buttons);
        return Button(scripted);
    }
    QMessageBox box(icon, title, text, buttons, parent);
    // Keeps Qt from detecting markup, so a text holding "<b>" is shown as written.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = box.exec();
    // -1 is no button value, so it gets the same fallback as an unscripted box under the hook.
    return Button(result == -1 ? escapeAnswer(buttons) : result);
}

UMessageBox::Button UMessageBox::information(QWidget *parent, const QString &title,
                                             const QString &text, Buttons buttons, Button def)
{
    return show(QMessageBox::Information, parent, title, text, buttons, def);
}

UMessageBox::Button UMessageBox::warning(QWidget *parent, const QString &title, const QString &text,
                                         Buttons buttons, Button def)
{
    return show(QMessageBox::Warning, parent, title, text, buttons, def);
}

UMessageBox::Button UMessageBox::critical(QWidget *parent, const QString &title,
                                          const QString &text, Buttons buttons, Button def)
{
    return show(QMessageBox::Critical, parent, title, text, buttons, def);
}

UMessageBox::Button UMessageBox::question(QWidget *parent, const QString &title,
                                          const QString &text, Buttons buttons, Button def)
{
    return show(QMessageBox::Question, parent, title, text, buttons, def);
}

void UMessageBox::about(QWidget *parent, const QString &title, const QString &text)
{
    show(QMessageBox::NoIcon, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

int UMessageBox::custom(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                        const QString &text, const CustomButtons &buttons)
{
    if (hook().installed) {
        Shown s{icon, title, text, {}};
        for (const auto &b : buttons)
            s.buttons << b.first;
        hook().shown << s;
        const int scripted = takeAnswer();
        // Matches the real box below: closing counts as the only button, or as no choice when
        // there are several.
        if (scripted == -2)
            return buttons.size() == 1 ? 0 : -1;
        return scripted;
    }
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // Filled in the caller's order, so a position here is also the position in the caller's list.
    // The box owns the buttons.
    QList<QAbstractButton *> made;
    for (const auto &b : buttons)
        made << box.addButton(b.first, b.second);
    box.exec();
    // Gives -1 when the clicked button is none of those made here, or when there is none.
    const int index = made.indexOf(box.clickedButton());
    // With a single button, closing the box counts as clicking it.
    if (index < 0 && made.size() == 1)
        return 0;
    return index;
}

UMessageBox::TestHook::TestHook()
{
    hook().installed = true;
    hook().answers.clear();
    hook().shown.clear();
}

UMessageBox::TestHook::~TestHook()
{
    hook().installed = false;
    hook().answers.clear();
    hook().shown.clear();
}

void UMessageBox::TestHook::answer(Button button)
{
    hook().answers << int(button);
}

void UMessageBox::TestHook::answerIndex(int index)
{
    // Joins the same queue as answer, so a test must script both kinds in the order the boxes will
    // appear.
    hook().answers << index;
}

QList<UMessageBox::Shown> UMessageBox::TestHook::shown() const
{
    return hook().shown;
}

void UMessageBox::TestHook::clear()
{
    hook().answers.clear();
    hook().shown.clear();
}
