#pragma once
// The running main window with a design opened through File > Open TKW
// File..., and drops made as the canvas makes them: the project tree's own
// drag data of an entry handed to the QML interface's drop invokables.

#include "BCommandProcessor.h"
#include "CComposite.h"
#include "KTreeController.h"
#include "MQmlInterface.h"
#include "UFileDialog.h"
#include "VModel.h"
#include "VQmlFrame.h"
#include "support/StartedApp.h"

#include <QDropEvent>
#include <QMainWindow>
#include <QQuickItem>
#include <QMimeData>
#include <QStandardItem>
#include <QTemporaryDir>
#include <memory>

struct DropApp : StartedApp
{
    QTemporaryDir dir;

    // File > Open TKW File... with a copy of the fixture.
    bool openDesign(const QString &fixture)
    {
        const QString target = dir.filePath(QStringLiteral("plan.tkw"));
        QFile::remove(target);
        if (!QFile::copy(fixture, target))
            return false;
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        UFileDialog::TestHook files;
        files.answer(target);
        action(ActionOpenTKW)->trigger();
        return model->designFilePath() == target;
    }

    // The empty start-up panel is fitted to the view by the interface's
    // largest control height: making it the view's height draws the canvas
    // at view scale 1.0 (to the fraction of a pixel the view's height has).
    bool setViewScaleOne()
    {
        // Rounded up: a scale just below 1.0 keeps grid multiples on the grid.
        intrf()->setProperty("maxControlHeight",
                             qCeil(model->qmlView()->property("height").toReal()));
        model->updateScale();
        return qAbs(model->scale() - 1.0f) < 2e-3f;
    }

    VModel *tree() const
    {
        return static_cast<KTreeController *>(model->findController(ControllerTree))->itemModel();
    }
    MQmlInterface *intrf() const { return model->qmlInterface(); }
    BCommandProcessor *history() const { return BCommandProcessor::instance(); }
    CComposite *panel() const { return model->currentPanel(); }

    // The entry named text under the first entry named parent (anywhere in the tree).
    QStandardItem *entry(const QString &parent, const QString &text = QString()) const
    {
        const QList<QStandardItem *> found =
            tree()->findItems(parent, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            return nullptr;
        if (text.isEmpty())
            return found.first();
        for (int row = 0; row < found.first()->rowCount(); ++row) {
            if (found.first()->child(row)->text() == text)
                return found.first()->child(row);
        }
        return nullptr;
    }

    std::unique_ptr<QMimeData> drag(QStandardItem *item) const
    {
        return std::unique_ptr<QMimeData>(item ? tree()->mimeData({item->index()}) : new QMimeData);
    }

    // Positions at a view scale within a fraction of a pixel of 1.0.
    static bool near(QPointF a, QPointF b) { return (a - b).manhattanLength() < 0.5; }

    static QString payload(const QMimeData &data, const char *type)
    {
        return QString::fromUtf8(data.data(QLatin1String(type)));
    }

    // What the canvas's drop area does with a control entry; answers the
    // control the drop made, or null.
    CControl *dropControl(QStandardItem *item, int x, int y)
    {
        const auto data = drag(item);
        const int before = panel() ? panel()->count() : 0;
        intrf()->dropControl(data->text(), payload(*data, "application/control"), x, y);
        return panel() && panel()->count() > before ? panel()->at(panel()->count() - 1) : nullptr;
    }
    // A block offers a panel entry only for a template without palette
    // entries; the shipped ones all have entries, so the panel drag carries
    // the key that the block's first control entry carries.
    void dropPanel(const QString &block)
    {
        QStandardItem *item = entry(block);
        while (item && item->rowCount())
            item = item->child(0);
        const auto data = drag(item);
        intrf()->dropPanel(block, payload(*data, "application/control"));
    }
    void dropLink(QStandardItem *item, int x, int y)
    {
        const auto data = drag(item);
        intrf()->dropLink(data->text(), payload(*data, "application/link"), x, y);
    }
    // A drag of the entry released over the canvas view at a point of the
    // view, through the QML drop areas; false when no drop area took it.
    bool releaseDrag(QStandardItem *item, QPointF point)
    {
        const auto data = drag(item);
        QQuickWindow *window = model->qmlFrame();
        auto *view = qobject_cast<QQuickItem *>(model->qmlView());
        const QPoint over = view->mapToScene(point).toPoint();
        QDragEnterEvent enter(over, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(over, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(over, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return enter.isAccepted() && drop.isAccepted();
    }

    // The main window's menu entry of that text (with its accelerator mark).
    QAction *menuAction(const QString &text) const
    {
        const QList<QAction *> all = main->findChildren<QAction *>();
        for (QAction *a : all) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }
};
