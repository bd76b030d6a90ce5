// Going online as a user does it: a panel set of buttons bound to two
// simulated processors is saved, reopened through the File menu and taken
// online with Go Online; the buttons and the connection indicator then
// follow the processors.
#include <QtTest>

#include "CComposite.h"
#include "CControl.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IComposite.h"
#include "MProject.h"
#include "IInterface.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VQmlFrame.h"
#include "WButton.h"
#include "UFileDialog.h"

#include "support/OnlineDesign.h"
#include "support/StartedApp.h"

#include <QQuickItem>

namespace {

QList<HChassis *> chassisOf(MModel *model)
{
    QList<HNode *> nodes;
    model->rootNode()->collectByCategory(QStringLiteral("Chassis"), &nodes);
    QList<HChassis *> chassis;
    for (HNode *node : nodes)
        chassis << qobject_cast<HChassis *>(node);
    return chassis;
}

WButton *buttonOf(MModel *model, const QString &name)
{
    CControl *control = model->currentPanel() ? model->currentPanel()->findByName(name) : nullptr;
    return control ? qobject_cast<WButton *>(control->findWidget(QStringLiteral("button"))) : nullptr;
}

QPoint centreOf(WButton *button)
{
    auto *root = qobject_cast<QQuickItem *>(button->rootItem());
    return root->mapToScene(QPointF(root->width() / 2, root->height() / 2)).toPoint();
}

// Share of pixels in the rectangle whose colour is near the given one.
double shareNear(const QImage &image, const QRect &rect, QColor colour)
{
    int near = 0;
    int all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            if (qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60
                && qAbs(c.blue() - colour.blue()) < 60)
                ++near;
        }
    }
    return all ? double(near) / all : 0.0;
}

} // namespace

class tst_GoOnline : public QObject
{
    Q_OBJECT
private slots:
    void openedPanelSetGoesOnlineAndBack();
};

void tst_GoOnline::openedPanelSetGoesOnlineAndBack()
{
    QTemporaryDir dir;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           dir.filePath(QStringLiteral("extract")));
    ProcessorPeer first;
    ProcessorPeer second;
    QVERIFY(OnlineDesign::listenAll({&first, &second}, 25, 1));
    const QString design = dir.filePath(QStringLiteral("rooms.tkw"));
    QVERIFY(OnlineDesign::writeDesign(design, {&first, &second}));
    const QString panelPath = dir.filePath(QStringLiteral("buttons.tpl"));
    QVERIFY(OnlineDesign::writePanel(panelPath, {OnlineDesign::muteControl(QStringLiteral("Mute"), 1, 3001, 10, 10),
                                                 OnlineDesign::logicControl(QStringLiteral("Logic"), 2, 3002, 10, 70),
                                                 OnlineDesign::indicatorControl(3003, 120, 10)}));

    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    MModel *model = app.model.get();

    // The fixture archive, made with the application's own save.
    files.answer(design);
    app.action(ActionOpenTKW)->trigger();
    auto *scene = qobject_cast<CComposite *>(model->scenes()->current(QStringLiteral("Scenes")));
    QVERIFY(scene);
    CControl *home = scene->at(0);
    CComposite *panel = model->createPanel(panelPath, scene, nullptr);
    QVERIFY(panel);
    scene->removeChild(home, true);
    scene->setCurrentIndex(0);
    model->setModified(true);
    const QString cpz = dir.filePath(QStringLiteral("rooms.cpz"));
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    QVERIFY(QFile::exists(cpz));

    // File > Open Remote app File...
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    QVERIFY(model->currentPanel());
    QAction *online = app.action(ActionGoOnline);
    QVERIFY(online->isEnabled());
    WButton *mute = buttonOf(model, QStringLiteral("Mute"));
    WButton *logic = buttonOf(model, QStringLiteral("Logic"));
    WButton *indicator = buttonOf(model, QStringLiteral("Indicator"));
    QVERIFY(mute && logic && indicator);
    QCOMPARE(first.connectionCount(), 0);

    // Go Online: one connection each, the first poll at once, then sweeps.
    online->trigger();
    QVERIFY(model->isOnline());
    QVERIFY(online->isChecked());
    QVERIFY(!app.action(ActionEditMode)->isChecked());
    QVERIFY(!model->qmlProperty("editModeEnable").toBool());
    const QList<HChassis *> chassis = chassisOf(model);
    QCOMPARE(chassis.size(), 2);
    QTRY_COMPARE(model->networkStatusText(),
                 QStringLiteral("Rack 1 - Online - Running\n\nRack 2 - Online - Running\n\n"));
    QTRY_COMPARE(first.connectionCount(), 1);
    QTRY_COMPARE(second.connectionCount(), 1);
    const QByteArray query("GA\"Gain 1\">2");
    // The control's next poll is four ticks away: the first one is this one.
    QTRY_VERIFY_WITH_TIMEOUT(first.count(query) == 1, 900);
    QTRY_VERIFY_WITH_TIMEOUT(first.count(query) >= 3, 5000);
    QCOMPARE(first.connectionCount(), 1);
    QCOMPARE(second.connectionCount(), 1);

    // The indicator is on, and green on screen.
    QVERIFY(model->qmlProperty("connectInd").toString().endsWith(QStringLiteral("/indicator_grn.png")));
    QVERIFY(indicator->rootProperty("checked").toBool());
    VQmlFrame *frame = model->qmlFrame();
    // The shell's header shows the indicator at its right, before the menu.
    QImage shot = app.grabCanvas();
    const QRect header(shot.width() - 90, 0, 70, 42);
    QVERIFY2(shareNear(shot, header, QColor(76, 175, 80)) > 0.05, "the indicator is not green");
    QVERIFY(shareNear(shot, header, QColor(220, 40, 40)) < 0.01);

    // A click on the mute button mutes the first processor.
    QTest::mouseClick(frame, Qt::LeftButton, {}, centreOf(mute));
    QTRY_COMPARE(first.attribute(QStringLiteral("\"Gain 1\">2")), QStringLiteral("O"));
    QVERIFY(mute->rootProperty("checked").toBool());

    // The logic button: on at the press, off at the release.
    second.clearCounters();
    QTest::mousePress(frame, Qt::LeftButton, {}, centreOf(logic));
    QTRY_COMPARE(second.received(), QList<QByteArray>{"SA \"Logic 2\">1>1=O"});
    QTest::mouseRelease(frame, Qt::LeftButton, {}, centreOf(logic));
    QTRY_COMPARE(second.received(), (QList<QByteArray>{"SA \"Logic 2\">1>1=O", "SA \"Logic 2\">1>1=F"}));

    // A change made at the processor shows once the guard after the click is over.
    const_cast<QTimer &>(mute->replyGuardTimer()).stop();
    first.setAttribute(QStringLiteral("\"Gain 1\">2"), QStringLiteral("F"));
    QTRY_VERIFY_WITH_TIMEOUT(!mute->rootProperty("checked").toBool(), 5000);

    // Go Online again: both connections close and the indicator turns red.
    online->trigger();
    QVERIFY(!model->isOnline());
    QVERIFY(!online->isChecked());
    QTRY_COMPARE(first.openConnections(), 0);
    QTRY_COMPARE(second.openConnections(), 0);
    QVERIFY(model->qmlProperty("connectInd").toString().endsWith(QStringLiteral("/indicator_red.png")));
    QVERIFY(!indicator->rootProperty("checked").toBool());
    shot = app.grabCanvas();
    shot = app.grabCanvas();
    QVERIFY2(shareNear(shot, header, QColor(220, 40, 40)) > 0.05, "the indicator is not red");
    QVERIFY(shareNear(shot, header, QColor(76, 175, 80)) < 0.01);
    QCOMPARE(boxes.shown().size(), 0);
}

QTEST_MAIN(tst_GoOnline)
#include "tst_GoOnline.moc"
