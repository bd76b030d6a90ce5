#pragma once

// Drives the Layout dialog as a user does: modal dialogs answered from inside
// their loop, the template chooser, clicks on the tree's rows, and what the
// tree and the canvas then hold.

#include "CComposite.h"
#include "DPanelSetupDialog.h"
#include "DTemplateDialog.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace LayoutDialogDriver {

// Exit asks the application to quit even when no loop runs, and every
// dialog loop after it would end at once; one run of the application's
// own loop clears that request.
inline void clearQuitRequest()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Runs the action once a modal dialog of that class is the active one;
// nested dialogs of another class are answered by their own driver. The
// wait ends with the context, so a dialog that never came leaves nothing
// behind to answer a later test's dialog.
template<typename T>
inline void whenModal(QObject *context, std::function<void(T *)> action)
{
    QTimer::singleShot(0, context, [context, action] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            whenModal<T>(context, action);
            return;
        }
        QPointer<T> guard(dialog);
        action(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
}

// Answers the next template chooser; true accepts its first entry.
inline void answerChooser(QObject *context, bool accept, bool *opened = nullptr)
{
    whenModal<DTemplateDialog>(context, [accept, opened](DTemplateDialog *chooser) {
        if (opened)
            *opened = true;
        if (accept)
            chooser->accept();
    });
}

inline QPushButton *button(QDialog *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

inline void clickItem(DPanelSetupDialog *dialog, CControl *control)
{
    auto *composite = qobject_cast<CComposite *>(control);
    QVERIFY(composite);
    QTreeView *view = dialog->treeView();
    const QRect rect = view->visualRect(composite->treeIndex());
    QVERIFY(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

inline QStringList namesOf(const CComposite *composite)
{
    QStringList names;
    for (const CControl *c : composite->children())
        names << c->name();
    return names;
}

// Texts of the rows below a tree item.
inline QStringList rowsBelow(const QStandardItem *item)
{
    QStringList texts;
    for (int i = 0; item && i < item->rowCount(); ++i)
        texts << item->child(i)->text();
    return texts;
}

inline QStandardItem *findRecursive(const QStandardItemModel *model, const QString &text)
{
    const QList<QStandardItem *> found =
        model->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace LayoutDialogDriver
