#pragma once

// A model with scene "Main" holding the panels "Home" and "Other", drawn in
// the real canvas view through the real widget factory, for the widgets
// that act on the canvas (regions and panel links jump between panels).

#include "CCanvas.h"
#include "CComposite.h"
#include "HRoot.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "WDelegate.h"
#include "support/WidgetTestEnv.h"

#include <QTest>

namespace WidgetTest {

class Canvas
{
public:
    Canvas()
    {
        model.initialize();
        // The model made its own factory: bind it to the test's view.
        env.factory = WDelegate::instance()->factory();
        env.factory->setContext(env.frame.engine()->rootContext());
        env.factory->setParentItem(env.frame.contentItem());
        env.factory->setModel(&model);
        model.setQmlInterface(env.frame.interface());
        model.setCanvas(&settings);
        auto *scene = new CComposite;
        scene->setType(QStringLiteral("Scene"));
        scene->setName(QStringLiteral("Main"));
        model.scenes()->addChild(scene);
        home = addPanel(scene, QStringLiteral("Home"));
        other = addPanel(scene, QStringLiteral("Other"));
        // Shows "Home" the way a link would.
        model.jumpToPanel(QStringLiteral("..\\Main\\Home"));
        env.frame.resize(400, 400);
        env.frame.show();
    }
    ~Canvas()
    {
        // Controls and their items go before the view that draws them.
        model.scenes()->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads a control template (or its control of that name) onto "Home"
    // and answers the new control.
    CControl *load(const QString &path, const QString &name = QString(), HNode *node = nullptr)
    {
        const int before = home->count();
        if (!home->loadXml(model.rootNode(), node, path, name) || home->count() != before + 1)
            return nullptr;
        home->setModel(&model);
        CControl *control = home->at(before);
        control->setVisible(true);
        return control;
    }

    QObject *intrf() const { return env.intrf(); }
    void setEditMode(bool on) { intrf()->setProperty("editModeEnable", on); }

    Env env;
    CCanvas settings;
    MModel model;
    CComposite *home = nullptr;
    CComposite *other = nullptr;

private:
    CComposite *addPanel(CComposite *scene, const QString &name)
    {
        auto *panel = new CComposite;
        panel->setType(QStringLiteral("Panel"));
        panel->setName(name);
        panel->setModel(&model);
        scene->addChild(panel);
        return panel;
    }
};

} // namespace WidgetTest
