// The hub's side of the canvas settings: rows and reloads reach the QML shell
// through the model, and skins are applied by the model's skin loader.
#include <QtTest>

#include "CCanvas.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "USettingsStores.h"
#include "VQmlFrame.h"

// Checks that canvas settings get to the QML side through the model the canvas is attached to. One
// test writes a property and reports attribute reads, watching the shell object and the model's
// signals. The other is data driven: it applies a skin and an accent, then reads the outcome from
// both the canvas and the frame's interface object. QtTest runs init before each data row and
// cleanup after it, so a row starts with a fixed DPI and an emptied settings store.
class tst_MModelCanvas : public QObject
{
    Q_OBJECT
private slots:
    void rowsAndSignalsReachTheShellThroughTheModel();
    void init();
    void cleanup();
    void applySkinLoadsSkinThenAccent_data();
    void applySkinLoadsSkinThenAccent();
};

void tst_MModelCanvas::init()
{
    CCanvas::setDpiProvider([](QWindow *) { return 96.0f; });
    USettingsStores::mainStore()->clear();
}

void tst_MModelCanvas::cleanup()
{
    // The provider is static state that outlives a test's canvas, so the lambda is taken out here.
    CCanvas::setDpiProvider(nullptr);
}

void tst_MModelCanvas::rowsAndSignalsReachTheShellThroughTheModel()
{
    MModel model;
    MQmlInterface shell;
    model.setQmlInterface(&shell);
    CCanvas canvas;
    model.setCanvas(&canvas);
    // The spies start after setCanvas, so signals from attaching the canvas are not in the counts
    // below.
    QSignalSpy reload(&model, &MModel::reloadCanvas);
    QSignalSpy reset(&model, &MModel::resetCanvas);

    canvas.setQmlProperty(QStringLiteral("bottomRow"), QStringLiteral("?"));
    QCOMPARE(shell.property("bottomRow").toString(), QStringLiteral("?"));
    QCOMPARE(canvas.qmlProperty(QStringLiteral("bottomRow")), QStringLiteral("?"));

    // Counts are cumulative: "orientation" brings the first reload, "skin" adds none.
    canvas.onAttributeRead(QStringLiteral("orientation"));
    QCOMPARE(reload.size(), 1);
    canvas.onAttributeRead(QStringLiteral("skin"));
    QCOMPARE(reload.size(), 1);

    // One reset sends both signals, so reload goes from 1 to 2.
    canvas.reset();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(reload.size(), 2);
}

void tst_MModelCanvas::applySkinLoadsSkinThenAccent_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("accent");
    QTest::addColumn<QString>("appliedSkin");
    QTest::addColumn<QString>("appliedAccent");
    QTest::addColumn<QString>("canvasColor");
    QTest::addColumn<QString>("accentColor");
    QTest::newRow("dark and green") << "Dark"
                                    << "Green"
                                    << "Dark"
                                    << "Green"
                                    << "#464949"
                                    << "#8bc34a";
    // The unknown "Purple" becomes Light, yet the valid accent Red is still applied.
    QTest::newRow("unknown skin") << "Purple"
                                  << "Red"
                                  << "Light"
                                  << "Red"
                                  << "#ffffff"
                                  << "#d32f2f";
    QTest::newRow("unknown accent keeps the skin") << "Dark"
                                                   << "Purple"
                                                   << "Dark"
                                                   << "Blue"
                                                   << "#464949"
                                                   << "#1d98d5";
    // "Light" is a skin but no accent, so it ends as Blue like an unknown name.
    QTest::newRow("skin as accent") << "Dark"
                                    << "Light"
                                    << "Dark"
                                    << "Blue"
                                    << "#464949"
                                    << "#1d98d5";
}

void tst_MModelCanvas::applySkinLoadsSkinThenAccent()
{
    QFETCH(QString, skin);
    QFETCH(QString, accent);
    QFETCH(QString, appliedSkin);
    QFETCH(QString, appliedAccent);
    QFETCH(QString, canvasColor);
    QFETCH(QString, accentColor);
    VQmlFrame frame;
    frame.registerTypes();
    MModel model;
    model.setQmlInterface(frame.interface());
    CCanvas canvas;
    model.setCanvas(&canvas);
    canvas.setAttribute(QStringLiteral("skin"), skin);
    canvas.setAttribute(QStringLiteral("accent"), accent);
    // ignoreMessage has to come before the call that warns, and an expected message that never
    // arrives fails the test. Rows with a replaced accent therefore require the warning.
    if (appliedAccent != accent)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No accent file for"));
    canvas.applySkin();
    QCOMPARE(canvas.skin(), appliedSkin);
    QCOMPARE(canvas.accent(), appliedAccent);
    QObject *root = frame.interface();
    QCOMPARE(root->property("canvasColor").value<QColor>().name(), canvasColor);
    QCOMPARE(root->property("accentColor").value<QColor>().name(), accentColor);
    // Accent and skin choose different images: for Dark with "Purple", this path has Accent/Blue
    // and the arrow's has Dark.
    QCOMPARE(root->property("muteOff").toString(),
             QStringLiteral("../../images/skins/Accent/%1/mute_on.png").arg(appliedAccent));
    QCOMPARE(root->property("leftArrow").toString(),
             QStringLiteral("../../images/skins/%1/arrow_left.png").arg(appliedSkin));
}

QTEST_MAIN(tst_MModelCanvas)
#include "tst_MModelCanvas.moc"
