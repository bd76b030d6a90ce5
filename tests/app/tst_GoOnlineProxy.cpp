// A network amplifier's transport relays through its proxy, taken as a user
// does it: File > Open TKW File... a design, a control dropped from the
// amplifier, the panel set saved, then "&Go Online..." against a simulated
// processor that plays the proxy on the amplifier's serial port, and the
// proxy dialog of the canvas's setup menu.
#include <QtTest>

#include "CComposite.h"
#include "CControl.h"
#include "HChassis.h"
#include "ITcpClient.h"
#include "MQmlInterface.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VQmlFrame.h"
#include "WButton.h"

#include "AmplifierPeer.h"
#include "ProcessorPeer.h"
#include "support/DropFixture.h"
#include "support/OnlineDesign.h"
#include "support/QuickItems.h"

#include <QQuickItem>

namespace {

const QString kOutput = QStringLiteral("Amp Out 2");

// A main processor with the given title and a network amplifier whose
// second output is the node the control is dropped from.
QString proxyDesign(const QString &mainTitle, const ProcessorPeer &main,
                    const QString &amplifierAddress, quint16 amplifierSerialPort)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project version=\"4.2\">\n<Nodes>\n"
               "<Node className=\"Korvane.Forge.Nodes.Devices.NVA\" typeNumber=\"0\">\n"
               "<Property name=\"title\" value=\"%1\" />\n"
               "<Property name=\"label\" value=\"Stage\" />\n"
               "<Property name=\"nodeID\" value=\"1\" />\n"
               "<Property name=\"ipAddress\" value=\"%2\" />\n"
               "<Property name=\"serialPortNumber\" value=\"%3\" />\n"
               "<Property name=\"deviceType\" value=\"NVA-610\" />\n"
               "<Property name=\"isMainNVA\" value=\"True\" />\n</Node>\n"
               // A processor without blocks would leave the tree after reading.
               "<Node className=\"Korvane.Forge.Nodes.Devices.Gain\" typeNumber=\"0\">\n"
               "<Property name=\"title\" value=\"Gain\" />\n"
               "<Property name=\"label\" value=\"Gain 1\" />\n"
               "<Property name=\"nodeID\" value=\"101\" />\n</Node>\n"
               "<Node className=\"Korvane.Forge.Nodes.Devices.Wembo\" typeNumber=\"0\">\n"
               "<Property name=\"title\" value=\"QRM3505D\" />\n"
               "<Property name=\"label\" value=\"Amplifier\" />\n"
               "<Property name=\"nodeID\" value=\"50\" />\n"
               "<Property name=\"ipAddress\" value=\"%4\" />\n"
               "<Property name=\"serialPortNumber\" value=\"%5\" />\n"
               "<Property name=\"deviceType\" value=\"QRM3505D\" />\n</Node>\n"
               "<Node className=\"Korvane.Forge.Nodes.Devices.Output\" cardType=\"4x4 Mic/Line\" "
               "typeNumber=\"2\" portIndex=\"0\" pinIndex=\"1\">\n"
               "<Property name=\"title\" value=\"Output 2\" />\n"
               "<Property name=\"label\" value=\"%6\" />\n"
               "<Property name=\"nodeID\" value=\"52\" />\n"
               "<Property name=\"channel\" value=\"1\" />\n</Node>\n"
               "</Nodes>\n<Assignment />\n</Project>\n")
        .arg(mainTitle, main.address().toString())
        .arg(main.port())
        .arg(amplifierAddress)
        .arg(amplifierSerialPort)
        .arg(kOutput);
}

HChassis *amplifierOf(MModel *model)
{
    CComposite *panel = model->currentPanel();
    for (int i = 0; panel && i < panel->count(); ++i) {
        if (auto *widget =
                qobject_cast<WButton *>(panel->at(i)->findWidget(QLatin1String("button"))))
            return qobject_cast<HChassis *>(widget->chassis());
    }
    return nullptr;
}

QPoint centreOf(QQuickItem *item)
{
    // Layouts place their items at the next polish, which a test that only
    // sends events may not have reached: settle them from the top down.
    QList<QQuickItem *> chain;
    for (QQuickItem *p = item; p; p = p->parentItem())
        chain.prepend(p);
    for (QQuickItem *p : chain)
        p->ensurePolished();
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Opens the design, drops the amplifier output's mute and saves the set as
// Go Online asks; answers the saved archive.
QString openDropAndSave(DropApp &app, const QString &design)
{
    const QString fixture = app.dir.filePath(QStringLiteral("proxy.tkw"));
    if (!OnlineDesign::writeFile(fixture, design) || !app.openDesign(fixture))
        return QString();
    if (!app.dropControl(app.entry(kOutput, QStringLiteral("Mute")), 20, 20))
        return QString();
    const QString cpz = app.dir.filePath(QStringLiteral("proxy.cpz"));
    UFileDialog::TestHook files;
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    return QFile::exists(cpz) ? cpz : QString();
}

void clearProxySettings()
{
    USettingsStores::proxyStore()->clear();
    USettingsStores::runtimeStore()->remove(QLatin1String(USettingsStores::RuntimeQrmIp));
}

} // namespace

class tst_GoOnlineProxy : public QObject
{
    Q_OBJECT
private slots:
    void qpdRelaysForTheAmplifier();
    void addressEnteredInTheDialogIsTheNextChoice();
};

void tst_GoOnlineProxy::qpdRelaysForTheAmplifier()
{
    clearProxySettings();
    ProcessorPeer main;
    QVERIFY(main.listen(QHostAddress(QStringLiteral("127.0.52.1"))));
    // The QPD relays on the amplifier's serial port, not on its own.
    ProcessorPeer relay;
    QVERIFY(relay.listen(QHostAddress(QStringLiteral("127.0.52.1"))));
    AmplifierPeer amplifier;
    QVERIFY2(amplifier.listen(QHostAddress(QStringLiteral("127.0.52.2"))), "port 80 needs root");

    UMessageBox::TestHook boxes;
    DropApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    const QString cpz =
        openDropAndSave(app, proxyDesign(QStringLiteral("NVA-610 (QPD)"), main,
                                         QStringLiteral("127.0.52.2"), relay.port()));
    QVERIFY(!cpz.isEmpty());
    MModel *model = app.model.get();
    MQmlInterface *intrf = model->qmlInterface();
    QVERIFY(intrf);
    QCOMPARE(
        intrf->getProxyInfoMsg(),
        QStringLiteral("Builder needs to Go Online before initializing the Proxy connection."));
    QTest::qWait(200);
    QCOMPARE(relay.connectionCount(), 0);

    app.action(ActionGoOnline)->trigger();
    QVERIFY(model->isOnline());
    QCOMPARE(intrf->getProxyType(), QStringLiteral("qpd"));
    QCOMPARE(intrf->getProxyInfoMsg(), QStringLiteral("Using QPD for QRM Proxy.\n127.0.52.1"));
    QTRY_COMPARE(relay.openConnections(), 1);
    HChassis *chassis = amplifierOf(model);
    QVERIFY(chassis);
    auto *client = qobject_cast<ITcpClient *>(chassis->transport());
    QVERIFY(client);
    QCOMPARE(client->address(), QHostAddress(QStringLiteral("127.0.52.1")));
    QCOMPARE(client->port(), int(relay.port()));
    QTRY_VERIFY(chassis->isOnline());
    // The amplifier's own traffic still goes to the amplifier.
    QTRY_COMPARE(amplifier.openStreams(), 1);
    // Nothing is bound to the processor itself: its transport stays closed.
    QCOMPARE(main.connectionCount(), 0);

    app.action(ActionGoOnline)->trigger();
    QTRY_COMPARE(relay.openConnections(), 0);
    QTRY_COMPARE(amplifier.openStreams(), 0);
    QCOMPARE(relay.connectionCount(), 1);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_GoOnlineProxy::addressEnteredInTheDialogIsTheNextChoice()
{
    clearProxySettings();
    ProcessorPeer main;
    QVERIFY(main.listen(QHostAddress(QStringLiteral("127.0.52.3"))));
    ProcessorPeer pc;
    QVERIFY(pc.listen(QHostAddress(QStringLiteral("127.0.52.5"))));
    AmplifierPeer amplifier;
    QVERIFY2(amplifier.listen(QHostAddress(QStringLiteral("127.0.52.4"))), "port 80 needs root");

    UMessageBox::TestHook boxes;
    DropApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    const QString cpz = openDropAndSave(app, proxyDesign(QStringLiteral("NVA-610 (Main)"), main,
                                                         QStringLiteral("127.0.52.4"), pc.port()));
    QVERIFY(!cpz.isEmpty());
    MModel *model = app.model.get();
    MQmlInterface *intrf = model->qmlInterface();

    // Neither a QPD nor a PC: the amplifier's transport connects to nothing.
    app.action(ActionGoOnline)->trigger();
    QCOMPARE(intrf->getProxyType(), QStringLiteral("none"));
    QCOMPARE(intrf->getProxyInfoMsg(),
             QStringLiteral("There is no QRM Proxy configured for QVX or QPD."));
    QVERIFY(!qobject_cast<ITcpClient *>(amplifierOf(model)->transport()));
    app.action(ActionGoOnline)->trigger();
    QVERIFY(!model->isOnline());

    // Setup > QRM Proxy... on the canvas.
    VQmlFrame *frame = model->qmlFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // Opening a design remakes the tool bar's row; the old one goes with the
    // next deferred deletion, which this test has not reached yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QQuickItem *root = frame->rootObject();
    QQuickItem *setupButton = QuickItems::findItem(root, QStringLiteral("setupButtonArea"));
    QVERIFY(setupButton);
    QTest::mouseClick(frame, Qt::LeftButton, {}, centreOf(setupButton));
    auto *menu = root->findChild<QQuickItem *>(QStringLiteral("setupMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QQuickItem *proxyRow = QuickItems::findItem(menu, QStringLiteral("proxyRow"));
    QVERIFY(proxyRow);
    QTest::mouseClick(frame, Qt::LeftButton, {}, centreOf(proxyRow));
    auto *dialog = menu->findChild<QObject *>(QStringLiteral("proxyDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QQuickItem *field = QuickItems::findItem(frame->contentItem(), QStringLiteral("proxyField"));
    QQuickItem *hint = QuickItems::findItem(frame->contentItem(), QStringLiteral("proxyFieldHint"));
    QVERIFY(field && hint);
    QVERIFY(field->isVisible());
    QVariant button;
    QVERIFY(QMetaObject::invokeMethod(dialog, "acceptButton", Q_RETURN_ARG(QVariant, button)));
    auto *save = button.value<QQuickItem *>();
    QVERIFY(save);
    QCOMPARE(save->property("text").toString(), QStringLiteral("Save"));

    // Typed as the user types: what is no IPv4 address cannot be saved.
    const auto type = [&](const QString &text) {
        QTest::mouseClick(frame, Qt::LeftButton, {}, centreOf(field));
        QTest::keyClick(frame, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(frame, Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::keyClick(frame, c.toLatin1());
        return field->property("text").toString() == text;
    };
    for (const QString &text :
         {QStringLiteral("127.1"), QStringLiteral("1"), QStringLiteral("999.1.1.1"),
          QStringLiteral("127.0.0.9:80"), QStringLiteral("host.example"), QString()}) {
        QVERIFY2(type(text), qPrintable(text));
        QVERIFY2(!save->isEnabled(), qPrintable(text));
        QVERIFY2(hint->isVisible(), qPrintable(text));
        // A click on the disabled button saves nothing and leaves the dialog open.
        QTest::mouseClick(frame, Qt::LeftButton, {}, centreOf(save));
        QVERIFY(dialog->property("opened").toBool());
        QCOMPARE(intrf->getQrmPcIp(), QString());
    }
    QVERIFY(type(QStringLiteral("127.0.52.5")));
    QVERIFY(save->isEnabled());
    QVERIFY(!hint->isVisible());
    QTest::mouseClick(frame, Qt::LeftButton, {}, centreOf(save));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QCOMPARE(intrf->getQrmPcIp(), QStringLiteral("127.0.52.5"));
    QCOMPARE(pc.connectionCount(), 0);

    // The panel set opened again: its amplifier's proxy is chosen afresh.
    UFileDialog::TestHook files;
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    // The open remade the canvas and, with it, the QML interface.
    intrf = model->qmlInterface();
    QVERIFY(intrf);
    HChassis *chassis = amplifierOf(model);
    QVERIFY(chassis);
    app.action(ActionGoOnline)->trigger();
    QVERIFY(model->isOnline());
    QCOMPARE(intrf->getProxyType(), QStringLiteral("qvx"));
    QCOMPARE(intrf->getProxyInfoMsg(), QStringLiteral("Using QVX for QRM Proxy."));
    QTRY_COMPARE(pc.openConnections(), 1);
    auto *client = qobject_cast<ITcpClient *>(chassis->transport());
    QVERIFY(client);
    QCOMPARE(client->address(), QHostAddress(QStringLiteral("127.0.52.5")));
    QVERIFY(chassis->isProxyMonitorRunning());
    app.action(ActionGoOnline)->trigger();
    QTRY_COMPARE(pc.openConnections(), 0);
    QCOMPARE(main.connectionCount(), 0);
    QCOMPARE(boxes.shown().size(), 0);
    clearProxySettings();
}

QTEST_MAIN(tst_GoOnlineProxy)
#include "tst_GoOnlineProxy.moc"
