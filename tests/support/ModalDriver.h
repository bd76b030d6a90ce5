#pragma once
// Drives a dialog whose run blocks in QDialog::exec: the action runs once the
// dialog is the active modal window, inside its event loop.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace ModalDriver {

inline void whenOpen(QDialog *dialog, std::function<void()> action)
{
    QPointer<QDialog> guard(dialog);
    QTimer::singleShot(0, dialog, [guard, action] {
        if (!guard)
            return;
        if (QApplication::activeModalWidget() != guard.data()) {
            whenOpen(guard.data(), action);
            return;
        }
        action();
        // A failed check leaves the action early; never leave the run hanging.
        if (guard && guard->isVisible())
            guard->reject();
    });
}

// The same for a dialog the code under test makes and runs itself: the
// action gets whichever dialog is the active modal window first.
inline void whenAnyOpen(std::function<void(QDialog *)> action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            whenAnyOpen(action);
            return;
        }
        QPointer<QDialog> guard(dialog);
        action(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
}

} // namespace ModalDriver
