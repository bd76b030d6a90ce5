/*
 * Asks for a path to open or save, through Qt's file dialogs or from a test's script. Both public
 * functions go through run, which looks at one static state shared with the hook. While the hook
 * is installed, each call is recorded and takes the oldest queued answer; otherwise the kind picks
 * the Qt dialog.
 */
#include "UFileDialog.h"

#include <QFileDialog>

namespace {

struct HookState
{
    bool installed = false;
    QList<QString> answers;
    QList<UFileDialog::Shown> shown;
};

HookState &hook()
{
    static HookState state;
    return state;
}

} // namespace

QString UFileDialog::run(Kind kind, QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter)
{
    if (hook().installed) {
        hook().shown << Shown{kind, caption, folder, filter};
        // Unscripted dialogs are cancelled.
        return hook().answers.isEmpty() ? QString() : hook().answers.takeFirst();
    }
    return kind == Open ? QFileDialog::getOpenFileName(parent, caption, folder, filter)
                        : QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString UFileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                     const QString &filter)
{
    return run(Open, parent, caption, folder, filter);
}

QString UFileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                     const QString &filter)
{
    return run(Save, parent, caption, folder, filter);
}

UFileDialog::TestHook::TestHook()
{
    // Replaces the whole state, so answers left from earlier cannot reach this test.
    hook() = HookState{true, {}, {}};
}

UFileDialog::TestHook::~TestHook()
{
    hook() = HookState{};
}

void UFileDialog::TestHook::answer(const QString &path)
{
    hook().answers << path;
}

void UFileDialog::TestHook::cancel()
{
    // QFileDialog also returns a null string on cancel, so callers cannot tell the two apart.
    hook().answers << QString();
}

QList<UFileDialog::Shown> UFileDialog::TestHook::shown() const
{
    return hook().shown;
}

void UFileDialog::TestHook::clear()
{
    hook().answers.clear();
    hook().shown.clear();
}
