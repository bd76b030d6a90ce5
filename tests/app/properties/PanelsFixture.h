#pragma once

// The builder as main starts it, showing the panel file with a label, a
// frame, an image, a region and a panel link on the first of two scenes, in
// edit mode, with the "Properties" tab in front; helpers to click a control
// as the user does and to reach the panel the tab shows.

#include "BCommandProcessor.h"
#include "CComposite.h"
#include "DPanelSelectDialog.h"
#include "DPropDialog.h"
#include "KPropertiesController.h"
#include "KTabController.h"
#include "VProperties.h"
#include "VQmlFrame.h"
#include "VTabBar.h"
#include "WWidget.h"
#include "support/ModalDriver.h"
#include "support/RunningApp.h"

#include <QLineEdit>
#include <QPointer>
#include <QQuickItem>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

struct PanelsFixture : RunningApp
{
    explicit PanelsFixture(const QString &path)
    {
        model->resetEditing();
        loaded = model->openPanelFile(path);
        model->setEditMode(true);
        properties =
            static_cast<KPropertiesController *>(model->findController(ControllerProperties));
        tabs = static_cast<KTabController *>(model->findController(ControllerTab));
    }
    // A design, and a panel template bound to its blocks made current as New makes it.
    PanelsFixture(const QString &design, const QString &panelTemplate)
    {
        model->resetEditing();
        loaded = model->loadDesign(design) && model->newFromTemplate(panelTemplate);
        model->setEditMode(true);
        properties =
            static_cast<KPropertiesController *>(model->findController(ControllerProperties));
        tabs = static_cast<KTabController *>(model->findController(ControllerTab));
    }

    bool showPropertiesTab() const
    {
        if (!loaded || !QTest::qWaitForWindowExposed(model->qmlFrame()))
            return false;
        QTabBar *bar = tabs->tabWidget()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        return tabs->tabWidget()->currentIndex() == 1 && viewSettled(model.get());
    }
    CComposite *panel() const { return model->currentPanel(); }
    CControl *control(const QString &name) const
    {
        return panel() ? panel()->findByName(name) : nullptr;
    }
    // The widget whose panel the control shows: the one of its own type.
    WWidget *widget(const QString &name) const
    {
        CControl *c = control(name);
        return c ? c->findWidget(c->type().toLower()) : nullptr;
    }
    QWidget *shown() const { return properties->host()->hostedWidget(); }
    template<class T>
    T *field(const QString &name) const
    {
        return shown() ? shown()->findChild<T *>(name) : nullptr;
    }
    QString title() const { return properties->titleLabel()->text(); }

    // A press and release on the control's item, as the user clicks it.
    void click(const QString &name) const
    {
        WWidget *w = widget(name);
        QVERIFY(w);
        // A region draws no selection frame: the press goes to its polygon.
        QQuickItem *item = model->isEditMode() && w->selectionOverlay()
                               ? w->selectionOverlay()
                               : qobject_cast<QQuickItem *>(w->rootItem());
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(model->qmlFrame(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Clicks the control and waits for its panel; the panel, or null.
    QWidget *select(const QString &name) const
    {
        const QPointer<QWidget> before = shown();
        click(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return isNew(shown(), before) ? shown() : nullptr;
    }
    // Waits until an edit, undo or redo has put a new panel in place.
    bool rebuilt(const QPointer<QWidget> &before) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QTest::qWaitFor([&] { return isNew(shown(), before); }, 5000);
    }
    // A panel made since `before`; a freed `before` may have lent its
    // address to the new one, so only a living one is compared.
    static bool isNew(QWidget *now, const QPointer<QWidget> &before)
    {
        return now && (before.isNull() || now != before.data()) && now->isVisible();
    }
    int undoCount() const { return BCommandProcessor::instance()->undoCount(); }
    QString undoText() const
    {
        BCommand *top = BCommandProcessor::instance()->undoCommandAt(0);
        return top ? top->description() : QString();
    }

    // Picks the panel of that scene in the panel select dialog opened by the
    // action, from inside its loop; the preselected path comes back in *preselected.
    static void pickPanel(const QString &scene, const QString &name, QString *preselected = nullptr,
                          bool accept = true)
    {
        ModalDriver::whenAnyOpen([=](QDialog *open) {
            auto *dialog = qobject_cast<DPanelSelectDialog *>(open);
            QVERIFY(dialog);
            QTreeView *view = dialog->treeView();
            if (preselected)
                *preselected = view->currentIndex().data().toString();
            QStandardItemModel *items = dialog->treeModel();
            QModelIndex target;
            const QModelIndexList scenes = items->match(items->index(0, 0), Qt::DisplayRole, scene,
                                                        1, Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!scenes.isEmpty());
            for (int row = 0; row < items->rowCount(scenes.first()); ++row) {
                const QModelIndex child = items->index(row, 0, scenes.first());
                if (child.data().toString() == name)
                    target = child;
            }
            QVERIFY(target.isValid());
            view->expand(scenes.first());
            const QRect rect = view->visualRect(target);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    }

    bool loaded = false;
    KPropertiesController *properties = nullptr;
    KTabController *tabs = nullptr;
};
