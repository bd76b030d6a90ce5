#pragma once
// The application started as main does it, and the helpers the document
// tests share: the canvas tree written out for comparison and the window's
// QML view grabbed.

#include "ViewSettled.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "KMainController.h"
#include "MModel.h"
#include "MProject.h"
#include "MainWindow.h"
#include "VQmlFrame.h"
#include "XmlWriter.h"

#include <QApplication>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <memory>

struct StartedApp
{
    std::unique_ptr<MModel> model = std::make_unique<MModel>();
    KMainController *main = nullptr;

    StartedApp()
    {
        main = new KMainController();
        main->setModel(model.get());
        main->setApplication(qApp);
        model->addController(main);
    }
    MainWindow *window() const { return main->mainWindow(); }
    QAction *action(ActionId id) const { return main->action(id); }

    // Puts a panel file in place of the home panel of the opened design's
    // scene, as the one panel of the set, ready to be saved.
    bool replaceHomePanel(const QString &panelPath) const
    {
        auto *scene =
            qobject_cast<CComposite *>(model->scenes()->current(QStringLiteral("Scenes")));
        if (!scene)
            return false;
        CControl *home = scene->at(0);
        if (!model->createPanel(panelPath, scene, nullptr))
            return false;
        scene->removeChild(home, true);
        scene->setCurrentIndex(0);
        model->setModified(true);
        return true;
    }

    // Scenes, panels, controls with their geometry, texts and bindings,
    // canvas settings and project record: everything a panel file holds.
    QString dump() const
    {
        QByteArray bytes;
        {
            XmlWriter writer;
            writer.setByteArray(&bytes);
            writer.writeStartElement(QStringLiteral("Dump"));
            model->writeConnections(&writer);
            model->canvasSettings()->write(&writer);
            model->project()->write(&writer);
            model->scenes()->write(&writer);
            writer.writeEndElement(QStringLiteral("Dump"));
            writer.flush();
        }
        return QString::fromUtf8(bytes);
    }

    // The laid-out QML item of that name: a view made anew lays its items out a
    // little later, and the old view's items are still about until then.
    QQuickItem *laidOutItem(const char *name) const
    {
        QQuickItem *root = model->qmlFrame()->rootObject();
        const QList<QQuickItem *> items =
            root ? root->findChildren<QQuickItem *>(QLatin1String(name)) : QList<QQuickItem *>();
        for (QQuickItem *item : items) {
            if (item->width() > 0 && item->height() > 0)
                return item;
        }
        return nullptr;
    }

    // A click on the middle of the QML item of that name, once it is laid out.
    void clickQmlItem(const char *name) const
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = laidOutItem(name)) != nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(model->qmlFrame(), Qt::LeftButton, {}, centre.toPoint());
    }

    // The canvas once its view is laid out and two grabs in a row agree.
    QImage grabCanvas() const
    {
        VQmlFrame *frame = model->qmlFrame();
        if (!frame || !QTest::qWaitForWindowExposed(frame))
            return QImage();
        QImage last = frame->grabWindow();
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(20);
            const QImage next = frame->grabWindow();
            if (next == last)
                return next;
            last = next;
        }
        return last;
    }
};
