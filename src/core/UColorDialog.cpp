/*
 * Shows Qt's colour dialog, or answers from a script while a test hook is installed. The hook's
 * methods and getColor share one static state: answers are queued beforehand, each call takes the
 * oldest, and what was asked is recorded for the test to read.
 */
#include "UColorDialog.h"

#include <QColorDialog>

namespace {

struct HookState
{
    bool installed = false;
    QList<QColor> answers;
    QList<UColorDialog::Shown> shown;
};

HookState &hook()
{
    static HookState state;
    return state;
}

} // namespace

QColor UColorDialog::getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    if (hook().installed) {
        hook().shown << Shown{initial, title};
        // Unscripted dialogs are cancelled.
        return hook().answers.isEmpty() ? QColor() : hook().answers.takeFirst();
    }
    return QColorDialog::getColor(
        initial, parent, title, QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
}

UColorDialog::TestHook::TestHook()
{
    hook() = HookState{true, {}, {}};
}

UColorDialog::TestHook::~TestHook()
{
    // Unused answers and recorded calls go along with the flag, so the next hook starts empty.
    hook() = HookState{};
}

void UColorDialog::TestHook::answer(const QColor &color)
{
    hook().answers << color;
}

void UColorDialog::TestHook::cancel()
{
    hook().answers << QColor();
}

QList<UColorDialog::Shown> UColorDialog::TestHook::shown() const
{
    return hook().shown;
}

void UColorDialog::TestHook::clear()
{
    hook().answers.clear();
    hook().shown.clear();
}
