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

} // namespace ModalDriver
