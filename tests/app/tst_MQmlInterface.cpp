/*
 * Exercises the object through which the QML side talks to the application: the properties and
 * menus it publishes, the commands it passes to the model, drag and drop, and the stored settings.
 * Tests of published data go through a VQmlFrame, which supplies the QML context; the others use a
 * bare MQmlInterface and attach a model only where one is needed. Drag keys, settings, the mode
 * manager and the recorded QML warnings are shared by the whole process, so init() and cleanup()
 * reset them around each test.
 */
#include <QtTest>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>

#include "CComposite.h"
#include "MModel.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "MeterGaugeLocalization.h"
#include "UDragKey.h"
#include "USettingsStores.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include "support/QmlWarnings.h"

class tst_MQmlInterface : public QObject
{
    Q_OBJECT

private slots:
    // Installed once, before the first test, so that cleanup() can look for QML warnings after
    // each one.
    void initTestCase() { QmlWarnings::install(); }
    void init();
    void cleanup();

    void frameLoadsInterfaceWithContextProperties();
    void setupMenuSplitsAtCommas_data();
    void setupMenuSplitsAtCommas();
    void sceneMenuListsScenesInOrder();
    void sceneMenuNeedsContext();
    void answersDesktopTexts();
    void postCommandRouting_data();
    void postCommandRouting();
    void postCommandWithoutModel();
    void statusBarCommandReachesModel();
    void dropsIgnorePayloadsNamingNothing_data();
    void dropsIgnorePayloadsNamingNothing();
    void graphicDropCarriesNoNode();
    void eachDropKeepsOtherFields();
    void setObjectFillsModeManager();
    void fullScreenStateDefaultsToTrue();
    void proxyAddressOnlyWhenSet();
    void proxyAddressMustBeIPv4_data();
    void proxyAddressMustBeIPv4();
    void clearingProxyWritesEveryKey();
    void exitPinComesFromProject();

private:
    // The caller owns the returned settings object. Used as a temporary, it lasts until the end of
    // the statement, so each access goes through a new object.
    static std::unique_ptr<QSettings> proxyStore() { return USettingsStores::proxyStore(); }
};

void tst_MQmlInterface::init()
{
    // A key or setting left by an earlier test would change results here, such as the full-screen
    // default, which shows only while nothing is stored.
    UDragKey::clear();
    proxyStore()->clear();
    USettingsStores::runtimeStore()->clear();
}

void tst_MQmlInterface::cleanup()
{
    // A QML warning fails the test that caused it, even if its own checks passed.
    QVERIFY2(QmlWarnings::recorded().isEmpty(),
             qPrintable(QmlWarnings::recorded().join(QLatin1Char('\n'))));
    QmlWarnings::recorded().clear();
    // The mode manager outlives the tests, and setObjectFillsModeManager() gives it objects from
    // its own stack, which are gone by now.
    VModeManager::instance()->setCanvasObject(nullptr);
    VModeManager::instance()->setModalObject(nullptr);
}

void tst_MQmlInterface::frameLoadsInterfaceWithContextProperties()
{
    VQmlFrame frame;
    frame.registerTypes();
    MQmlInterface *intrf = frame.interface();
    QVERIFY(intrf);
    QQmlContext *context = frame.engine()->rootContext();
    // Compared by identity: QML must get this very interface, not another one of the same type.
    QCOMPARE(context->contextProperty(QStringLiteral("intrf")).value<QObject *>(), intrf);
    // The interface publishes its own message box and gauge numbers last.
    QCOMPARE(context->contextProperty(QStringLiteral("MsgBoxController")).value<QObject *>(),
             intrf->messageBox());
    auto *gauge = qobject_cast<MeterGaugeLocalization *>(
        context->contextProperty(QStringLiteral("MeterGaugeLocalValue")).value<QObject *>());
    QCOMPARE(gauge, intrf->gaugeNumbers());
    QCOMPARE(gauge->property("barWidth").toFloat(), 15.0f);
    QCOMPARE(gauge->property("barHeightDif").toFloat(), 10.0f);
    QCOMPARE(gauge->property("alignerWidth").toFloat(), 66.0f);
    QCOMPARE(gauge->property("digitOffset").toFloat(), -8.0f);
    QCOMPARE(context->contextProperty(QStringLiteral("sceneMenuData")).toStringList(),
             QStringList());

    // The QML side sees the declared defaults.
    QCOMPARE(intrf->property("rightClickEnable").toBool(), true);
    QCOMPARE(intrf->property("connectInd").toString(),
             QStringLiteral("../../images/skins/Light/indicator_red.png"));
    QCOMPARE(intrf->property("topRow").toString(),
             QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml"));
    // The path is relative to the QML file that uses it. From qrc:/qml/objects/ the two steps up
    // lead to the resource root, and so to the image checked here.
    QVERIFY(QFile::exists(QStringLiteral(":/images/skins/Light/indicator_red.png")));
}

void tst_MQmlInterface::setupMenuSplitsAtCommas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("desktop menu") << QStringLiteral(
        "About Meridyn Remote...,Project Information...,Network Status...")
                                  << QStringList{QStringLiteral("About Meridyn Remote..."),
                                                 QStringLiteral("Project Information..."),
                                                 QStringLiteral("Network Status...")};
    QTest::newRow("no comma") << QStringLiteral("About") << QStringList{QStringLiteral("About")};
    // Empty entries are kept: "a,,b" gives three entries, the middle one empty, and "a," gives
    // two.
    QTest::newRow("two commas in a row")
        << QStringLiteral("a,,b")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("trailing comma")
        << QStringLiteral("a,") << QStringList{QStringLiteral("a"), QString()};
}

void tst_MQmlInterface::setupMenuSplitsAtCommas()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    VQmlFrame frame;
    frame.registerTypes();
    frame.setSetupMenu(text);
    QCOMPARE(frame.engine()
                 ->rootContext()
                 ->contextProperty(QStringLiteral("setupMenuData"))
                 .toStringList(),
             entries);
}

void tst_MQmlInterface::sceneMenuListsScenesInOrder()
{
    VQmlFrame frame;
    frame.registerTypes();
    CComposite scenes;
    // Lobby stands before Hall, so a menu sorted by name would fail the comparison.
    for (const char *name : {"COLLECTION1", "Lobby", "Hall"}) {
        auto *scene = new CComposite;
        scene->setName(QString::fromLatin1(name));
        scenes.addChild(scene);
    }
    frame.interface()->setSceneMenu(&scenes);
    QCOMPARE(frame.engine()
                 ->rootContext()
                 ->contextProperty(QStringLiteral("sceneMenuData"))
                 .toStringList(),
             (QStringList{QStringLiteral("COLLECTION1"), QStringLiteral("Lobby"),
                          QStringLiteral("Hall")}));
    // A null scene list empties the menu; the three earlier names must not stay behind.
    frame.interface()->setSceneMenu(nullptr);
    QCOMPARE(frame.engine()
                 ->rootContext()
                 ->contextProperty(QStringLiteral("sceneMenuData"))
                 .toStringList(),
             QStringList());
}

void tst_MQmlInterface::sceneMenuNeedsContext()
{
    MQmlInterface intrf;
    // This interface belongs to no frame and so has no context to publish to. The expected message
    // is announced before the call, and the test also fails if it never comes.
    QTest::ignoreMessage(QtDebugMsg, "Context not set when loading scene menu.");
    intrf.setSceneMenu(nullptr);
}

void tst_MQmlInterface::answersDesktopTexts()
{
    MQmlInterface intrf;
    QCOMPARE(intrf.getDesktopOrMobile(), QStringLiteral("desktop"));
    QVERIFY(intrf.getVersionText().startsWith(QStringLiteral("Version 3.1.18.0\n\n")));
    // Some text must follow the version and its blank line; what it says is left open.
    QVERIFY(intrf.getVersionText().size() > int(qstrlen("Version 3.1.18.0\n\n")));
    QCOMPARE(intrf.getReceivePanelString(), QStringLiteral("Receive Control Panel..."));
    QVERIFY(intrf.isBuilder());
    QCOMPARE(intrf.getAppFunction(), 1u);
    // Without a model these texts are empty, and asking for them must not fail.
    QCOMPARE(intrf.getFileVersionString(), QString());
    QCOMPARE(intrf.getNetworkStatusString(), QString());
    QVERIFY(!intrf.shouldDisplayDeviceStatusDashboardIcon());

    MModel model;
    // Setting the model links both ways: the interface can now answer from it, and the model
    // returns this interface from qmlInterface(), as checked below.
    intrf.setModel(&model);
    QCOMPARE(intrf.getFileVersionString(), QStringLiteral("3.1"));
    QVERIFY(intrf.getMobileIPAddressString().startsWith(QStringLiteral("Mobile IP Address:\n\n")));
    QVERIFY(!intrf.getMobileIPAddressString().contains(QStringLiteral("127.0.0")));
    QCOMPARE(model.qmlInterface(), &intrf);
}

// Each row must be refused, for its command or for its message. Case counts in both, so "Event"
// fails with a lower-case arrow and "event" fails with "Leftarrow".
void tst_MQmlInterface::postCommandRouting_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("msg");
    QTest::newRow("capitalised arrow") << QStringLiteral("event") << QStringLiteral("Leftarrow");
    QTest::newRow("other event") << QStringLiteral("event") << QStringLiteral("uparrow");
    QTest::newRow("capitalised command") << QStringLiteral("Event") << QStringLiteral("leftarrow");
    QTest::newRow("unknown command") << QStringLiteral("launch") << QStringLiteral("leftarrow");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("unknown system word") << QStringLiteral("system") << QStringLiteral("Reboot");
    QTest::newRow("scene nobody has") << QStringLiteral("scene") << QStringLiteral("Nowhere");
}

void tst_MQmlInterface::postCommandRouting()
{
    QFETCH(QString, cmd);
    QFETCH(QString, msg);
    MModel model;
    MQmlInterface intrf;
    intrf.setModel(&model);
    // A refused command must also be silent: returning false while still posting a message would
    // fail.
    QSignalSpy messages(&model, &MModel::displayMessage);
    QVERIFY(!intrf.postCommand(cmd, msg));
    QCOMPARE(messages.count(), 0);
}

void tst_MQmlInterface::postCommandWithoutModel()
{
    MQmlInterface intrf;
    // With a model attached this same command succeeds, as statusBarCommandReachesModel() shows,
    // so the refusal here comes from the missing model.
    QVERIFY(!intrf.postCommand(QStringLiteral("statusbar"), QStringLiteral("hello")));
    QVERIFY(!intrf.postCommand(QStringLiteral("event"), QStringLiteral("leftarrow")));
}

void tst_MQmlInterface::statusBarCommandReachesModel()
{
    MModel model;
    MQmlInterface intrf;
    intrf.setModel(&model);
    QSignalSpy messages(&model, &MModel::displayMessage);
    QVERIFY(intrf.postCommand(QStringLiteral("statusbar"), QStringLiteral("hello")));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("hello"));
}

void tst_MQmlInterface::dropsIgnorePayloadsNamingNothing_data()
{
    QTest::addColumn<QString>("payload");
    QObject elsewhere;
    // The address of a real object, written as a number. A payload has to be a key that was handed
    // out, not a pointer in text form; the object no longer exists when the test itself runs.
    QTest::newRow("decimal address") << QString::number(quintptr(&elsewhere));
    QTest::newRow("another process") << QStringLiteral("node:0bad0bad:1");
    QTest::newRow("text") << QStringLiteral("Gain");
    QTest::newRow("empty") << QString();
}

void tst_MQmlInterface::dropsIgnorePayloadsNamingNothing()
{
    QFETCH(QString, payload);
    MQmlInterface intrf;
    const QRegularExpression ignoring(QStringLiteral("^Ignoring a .*drop"));
    // One expectation for each of the four drops below. Each is used up by a single message, and
    // one left over fails the test, so every drop has to give its own warning.
    for (int i = 0; i < 4; ++i)
        QTest::ignoreMessage(QtWarningMsg, ignoring);
    intrf.dropControl(QStringLiteral("Gain"), payload, 40, 50);
    intrf.dropPanel(QStringLiteral("Gain"), payload);
    intrf.dropSite(QStringLiteral("Gain"), payload, nullptr);
    intrf.dropLink(QStringLiteral("Panel 2"), payload, 40, 50);
    // An ignored drop must leave nothing behind, not even its text or position: the control drop
    // named "Gain" at 40, 50, yet both stay at their defaults.
    QVERIFY(!intrf.dropNode());
    QVERIFY(!intrf.dropLinkPanel());
    QCOMPARE(intrf.dropText(), QString());
    QCOMPARE(intrf.dropPosition(), QPointF());
}

void tst_MQmlInterface::graphicDropCarriesNoNode()
{
    MQmlInterface intrf;
    QObject node;
    intrf.dropControl(QStringLiteral("Gain"), UDragKey::keyFor(UDragKey::Node, &node), 1, 2);
    // Compared as bare addresses, because the node is a plain QObject here and not of the type
    // that dropNode() points to.
    QCOMPARE(static_cast<void *>(intrf.dropNode()), static_cast<void *>(&node));

    // The payload "0" is a valid drop without a node, unlike the payloads that are ignored: it
    // clears the node left by the first drop and takes over the new text and position.
    intrf.dropControl(QStringLiteral("Label"), QStringLiteral("0"), 30, 40);
    QVERIFY(!intrf.dropNode());
    QCOMPARE(intrf.dropText(), QStringLiteral("Label"));
    QCOMPARE(intrf.dropPosition(), QPointF(30, 40));
}

void tst_MQmlInterface::eachDropKeepsOtherFields()
{
    MQmlInterface intrf;
    QObject node;
    CComposite panel;
    const QString nodeKey = UDragKey::keyFor(UDragKey::Node, &node);
    const QString panelKey = UDragKey::keyFor(UDragKey::Panel, &panel);

    intrf.dropControl(QStringLiteral("Gain"), nodeKey, 10, 20);
    // A link drop replaces the panel, the text and the position but not the node, so the node of
    // the control drop before it is still there.
    intrf.dropLink(QStringLiteral("Panel 2"), panelKey, 70, 80);
    QCOMPARE(static_cast<void *>(intrf.dropNode()), static_cast<void *>(&node));
    QCOMPARE(intrf.dropLinkPanel(), &panel);
    QCOMPARE(intrf.dropPosition(), QPointF(70, 80));
    QCOMPARE(intrf.dropText(), QStringLiteral("Panel 2"));

    QObject other;
    // A panel drop replaces only the node. Its text "Mixer" is not taken over, so text and
    // position remain those of the link drop.
    intrf.dropPanel(QStringLiteral("Mixer"), UDragKey::keyFor(UDragKey::Node, &other));
    QCOMPARE(static_cast<void *>(intrf.dropNode()), static_cast<void *>(&other));
    QCOMPARE(intrf.dropPosition(), QPointF(70, 80));
    QCOMPARE(intrf.dropText(), QStringLiteral("Panel 2"));

    // A panel key is no node, and a node key no panel.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Ignoring a panel drop")));
    intrf.dropPanel(QStringLiteral("Mixer"), panelKey);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Ignoring a link drop")));
    // Refused as a whole, so the panel of the earlier link drop stays.
    intrf.dropLink(QStringLiteral("x"), nodeKey, 1, 1);
    QCOMPARE(intrf.dropLinkPanel(), &panel);
}

void tst_MQmlInterface::setObjectFillsModeManager()
{
    MQmlInterface intrf;
    QObject canvas, view, menu;
    intrf.setObject(QStringLiteral("QmlCanvas"), &canvas);
    intrf.setObject(QStringLiteral("QmlView"), &view);
    intrf.setObject(QStringLiteral("ModalObject"), &menu);
    // This name must not disturb the other roles: had it replaced the canvas, the check below
    // would find the menu there.
    intrf.setObject(QStringLiteral("Connected"), &menu);
    QCOMPARE(VModeManager::instance()->canvasObject(), &canvas);
    QCOMPARE(VModeManager::instance()->modalObject(), &menu);
    QCOMPARE(intrf.viewItem(), &view);
    // Null clears the named role alone; the canvas has to survive it.
    intrf.setObject(QStringLiteral("ModalObject"), nullptr);
    QVERIFY(!VModeManager::instance()->modalObject());
    QCOMPARE(VModeManager::instance()->canvasObject(), &canvas);
}

void tst_MQmlInterface::fullScreenStateDefaultsToTrue()
{
    MQmlInterface intrf;
    // init() emptied the store, so this reads the default and not a saved value.
    QVERIFY(intrf.loadFullScreenState());
    intrf.saveFullScreenState(false);
    QVERIFY(!intrf.loadFullScreenState());
    intrf.saveFullScreenState(true);
    QVERIFY(intrf.loadFullScreenState());
}

void tst_MQmlInterface::proxyAddressOnlyWhenSet()
{
    MQmlInterface intrf;
    // The address is written here without its isQrmIpSet flag, so it has to count as not set.
    // setQrmPcIp() stores the address and the flag together.
    proxyStore()->setValue(QStringLiteral("qrmIp"), QStringLiteral("127.0.0.20"));
    QCOMPARE(intrf.getQrmPcIp(), QString());
    QVERIFY(intrf.setQrmPcIp(QStringLiteral("127.0.0.30")));
    QCOMPARE(intrf.getQrmPcIp(), QStringLiteral("127.0.0.30"));
    QVERIFY(proxyStore()->value(QStringLiteral("isQrmIpSet")).toBool());
    // Setting an address leaves the proxy type and message empty; clearing it is what fills them,
    // as clearingProxyWritesEveryKey() shows.
    QCOMPARE(intrf.getProxyType(), QString());
    QCOMPARE(intrf.getProxyInfoMsg(), QString());
}

void tst_MQmlInterface::proxyAddressMustBeIPv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::newRow("address") << "127.0.0.9" << true;
    QTest::newRow("short form") << "127.1" << false;
    QTest::newRow("one number") << "1" << false;
    QTest::newRow("octet too big") << "999.1.1.1" << false;
    QTest::newRow("with port") << "127.0.0.9:80" << false;
    QTest::newRow("host name") << "host.example" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_MQmlInterface::proxyAddressMustBeIPv4()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    MQmlInterface intrf;
    for (const bool set : {false, true}) {
        // Unset, or set before to another address that must stay.
        proxyStore()->clear();
        if (set)
            QVERIFY(intrf.setQrmPcIp(QStringLiteral("127.0.0.30")));
        QCOMPARE(intrf.isQrmPcIpValid(text), stored);
        QCOMPARE(intrf.setQrmPcIp(text), stored);
        const QString expected = stored ? text : set ? QStringLiteral("127.0.0.30") : QString();
        QCOMPARE(intrf.getQrmPcIp(), expected);
        QCOMPARE(proxyStore()->value(QStringLiteral("qrmIp")).toString(), expected);
        // The flag is true if either call stored an address, so a refused text must not reset it.
        QCOMPARE(proxyStore()->value(QStringLiteral("isQrmIpSet"), false).toBool(), stored || set);
    }
}

void tst_MQmlInterface::clearingProxyWritesEveryKey()
{
    MQmlInterface intrf;
    QVERIFY(intrf.setQrmPcIp(QStringLiteral("127.0.0.30")));
    // Set by hand, since the check below is only telling if the flag was true before clearing.
    proxyStore()->setValue(QStringLiteral("isDesignHasQrm"), true);
    intrf.clearQrmPcIp();
    const auto store = proxyStore();
    QCOMPARE(store->value(QStringLiteral("isDesignHasQrm")).toBool(), false);
    QCOMPARE(store->value(QStringLiteral("isQrmIpSet")).toBool(), false);
    QCOMPARE(store->value(QStringLiteral("qrmIp")).toString(), QString());
    // Clearing also leaves a proxy type and a message for the user, both of which were empty after
    // an address was merely set.
    QCOMPARE(intrf.getProxyType(), QStringLiteral("qpd"));
    QCOMPARE(
        intrf.getProxyInfoMsg(),
        QStringLiteral(
            "Proxy Info has been cleared. Reload a new QVX File to initialize proxy information."));
    QCOMPARE(intrf.getQrmPcIp(), QString());
}

void tst_MQmlInterface::exitPinComesFromProject()
{
    MQmlInterface intrf;
    QCOMPARE(intrf.getExitPIN(), QString());
    // The PIN is static in MProject, so the interface finds it without a model or project object.
    MProject::setExitPin(QStringLiteral("4711"));
    QCOMPARE(intrf.getExitPIN(), QStringLiteral("4711"));
    // cleanup() does not reset the PIN, so it is emptied here; left set, it would reach whatever
    // runs next in this process.
    MProject::setExitPin(QString());
}

// The frames need a GUI application, so this is not the guiless variant of the macro.
QTEST_MAIN(tst_MQmlInterface)
#include "tst_MQmlInterface.moc"
