#include <QtTest>

#include "BCommand.h"
#include "CComposite.h"
#include "KComposite.h"
#include "MModel.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "VModeManager.h"
#include "WDelegate.h"

namespace {

// Stands in for the QML shell: the root object with the properties the model
// reads and writes, and the panel view item that reports its size.
struct FakeShell
{
    MQmlInterface root;
    QObject view;

    FakeShell(int maxControlHeight, qreal viewWidth, qreal viewHeight)
    {
        root.setProperty("maxControlHeight", maxControlHeight);
        view.setProperty("width", viewWidth);
        view.setProperty("height", viewHeight);
        root.setObject(QStringLiteral("QmlView"), &view);
    }
};

} // namespace

class tst_MModel : public QObject
{
    Q_OBJECT
private slots:
    void constructionSetsDefaults();
    void initializeCreatesRootsTimerAndTool();
    void scaleFollowsViewHeight();
    void scaleKeepsValueWhenItWouldDivideByZero_data();
    void scaleKeepsValueWhenItWouldDivideByZero();
    void rootPropertiesSkippedWithoutRoot();
    void toggleEditModeWithoutRootSwitchesOn();
    void resetEditingLeavesNoSceneAndClearsSelectionState();
    void onlineRunsPollingTimer();
    void newFromTemplateMakesOneSceneAndPanel();
};

void tst_MModel::constructionSetsDefaults()
{
    MModel model;
    QVERIFY(model.controllers());
    QVERIFY(model.interfaces());
    QCOMPARE(model.controllers()->children().size(), 0);
    QCOMPARE(model.fileVersion(), QStringLiteral("3.1"));
    QCOMPARE(model.mobileAddress(), QHostAddress(QStringLiteral("192.168.0.1")));
    QCOMPARE(model.scale(), 1.0f);
    QVERIFY(!model.isOnline());
    QVERIFY(!model.isModified());
    QVERIFY(!model.rootNode());
    QVERIFY(!model.scenes());
    QVERIFY(!model.project());
    QVERIFY(!model.toolCommand());
    QCOMPARE(model.findController(ControllerBase), static_cast<KController *>(model.controllers()));
}

void tst_MModel::initializeCreatesRootsTimerAndTool()
{
    MModel model;
    QSignalSpy select(&model, &MModel::selectState);
    QSignalSpy ccp(&model, &MModel::ccpState);
    model.initialize();

    QVERIFY(model.rootNode());
    QVERIFY(model.scenes());
    QCOMPARE(model.scenes()->type(), QStringLiteral("Scenes"));
    QVERIFY(model.project());
    QCOMPARE(model.project()->facilityName(), QStringLiteral("SITE NAME"));
    QCOMPARE(model.pollingTimer().objectName(), QStringLiteral("polling"));
    QCOMPARE(model.pollingTimer().interval(), 250);
    QVERIFY(!model.pollingTimer().isActive());
    QCOMPARE(model.pollingTimer().parent(), &model);
    QVERIFY(model.toolCommand());
    QCOMPARE(model.toolCommand()->commandId(), 0x2000);
    QCOMPARE(model.toolCommand()->model(), &model);
    QVERIFY(WDelegate::instance()->factory());
    QCOMPARE(select.size(), 1);
    QCOMPARE(select.first().first().toBool(), false);
    QCOMPARE(ccp.size(), 1);
    QCOMPARE(ccp.first().first().toBool(), false);
}

void tst_MModel::scaleFollowsViewHeight()
{
    MModel model;
    model.initialize();
    FakeShell shell(340, 400, 0);
    model.setQmlInterface(&shell.root);

    // Before the view is laid out it has no height: nothing changes.
    QVERIFY(!model.computeViewScale());
    QCOMPARE(model.scale(), 1.0f);

    shell.view.setProperty("height", 700);
    QVERIFY(model.updateScale());
    QCOMPARE(model.scale(), 700.0f / 340.0f);
    QCOMPARE(shell.root.property("viewScale").toFloat(), 700.0f / 340.0f);
    QCOMPARE(shell.root.property("textSize").toInt(), 24);
    QCOMPARE(shell.root.property("pixelScale").toFloat(), 700.0f / 340.0f);
    QCOMPARE(WDelegate::instance()->buildScale(), 700.0f / 340.0f);
}

void tst_MModel::scaleKeepsValueWhenItWouldDivideByZero_data()
{
    QTest::addColumn<int>("maxControlHeight");
    QTest::addColumn<qreal>("viewHeight");
    QTest::newRow("no controls, no maximum height") << 0 << qreal(700);
    QTest::newRow("negative maximum height") << -5 << qreal(700);
    QTest::newRow("zero view height") << 340 << qreal(0);
}

void tst_MModel::scaleKeepsValueWhenItWouldDivideByZero()
{
    QFETCH(int, maxControlHeight);
    QFETCH(qreal, viewHeight);
    MModel model;
    model.initialize();
    FakeShell shell(350, 400, 700);
    model.setQmlInterface(&shell.root);
    QVERIFY(model.computeViewScale());
    const float before = model.scale();

    shell.root.setProperty("maxControlHeight", maxControlHeight);
    shell.view.setProperty("height", viewHeight);
    QVERIFY(!model.computeViewScale());
    QVERIFY(!model.updateScale());
    QCOMPARE(model.scale(), before);
    QVERIFY(qIsFinite(shell.root.property("viewScale").toFloat()));
    QCOMPARE(shell.root.property("viewScale").toFloat(), before);
}

void tst_MModel::rootPropertiesSkippedWithoutRoot()
{
    MModel model;
    model.initialize();
    QVERIFY(!model.computeViewScale());
    QVERIFY(!model.updateScale());
    model.setQmlRootProperty("editModeEnable", true);
    QVERIFY(!model.qmlProperty("editModeEnable").isValid());
    QCOMPARE(model.qmlView(), nullptr);
}

void tst_MModel::toggleEditModeWithoutRootSwitchesOn()
{
    MModel model;
    model.initialize();
    model.toggleEditMode();
    QVERIFY(model.toolCommand()->isActive());
    model.toggleEditMode();   // still no root to read the mode from
    QVERIFY(model.toolCommand()->isActive());

    FakeShell shell(340, 400, 700);
    model.setQmlInterface(&shell.root);
    model.setEditMode(true);
    QCOMPARE(shell.root.property("editModeEnable").toBool(), true);
    model.toggleEditMode();
    QCOMPARE(shell.root.property("editModeEnable").toBool(), false);
    QVERIFY(!model.toolCommand()->isActive());
}

void tst_MModel::resetEditingLeavesNoSceneAndClearsSelectionState()
{
    MModel model;
    model.initialize();
    QVERIFY(model.newFromTemplate(QStringLiteral("/nowhere/Blank Panel.tpl")));
    QVERIFY(model.currentPanel());
    QSignalSpy select(&model, &MModel::selectState);
    QSignalSpy ccp(&model, &MModel::ccpState);

    model.resetEditing();
    QCOMPARE(model.scenes()->count(), 0);
    QCOMPARE(model.currentPanel(), nullptr);
    QCOMPARE(select.size(), 1);
    QCOMPARE(select.first().first().toBool(), false);
    QCOMPARE(ccp.size(), 1);
    QCOMPARE(ccp.first().first().toBool(), false);
}

void tst_MModel::onlineRunsPollingTimer()
{
    MModel model;
    model.setOnline(true);   // no device tree yet: nothing happens
    QVERIFY(!model.isOnline());
    QVERIFY(!model.pollingTimer().isActive());

    model.initialize();
    model.setOnline(true);
    QVERIFY(model.isOnline());
    QVERIFY(model.isPolling());
    QVERIFY(model.pollingTimer().isActive());
    QCOMPARE(model.pollingTimer().interval(), 250);
    model.setOnline(false);
    QVERIFY(!model.isOnline());
    QVERIFY(!model.isPolling());
    QVERIFY(!model.pollingTimer().isActive());
}

void tst_MModel::newFromTemplateMakesOneSceneAndPanel()
{
    MModel model;
    QVERIFY(!model.newFromTemplate(QStringLiteral("/t/Blank Panel.tpl")));   // no roots yet
    model.initialize();
    model.setModified(true);
    QSignalSpy connection(&model, &MModel::enableConnection);

    QVERIFY(model.newFromTemplate(QStringLiteral("/t/Blank Panel.tpl")));
    QCOMPARE(model.scenes()->count(), 1);
    QCOMPARE(model.scenes()->name(), QStringLiteral("Blank Panel"));
    QCOMPARE(model.currentItem(QStringLiteral("Scenes"))->name(), QStringLiteral("COLLECTION1"));
    QCOMPARE(static_cast<CControl *>(model.currentPanel()),
             model.currentItem(QStringLiteral("Panels")));
    QCOMPARE(model.filePath(), QStringLiteral("/t/Blank Panel.tpl"));
    QVERIFY(!model.isModified());
    QCOMPARE(connection.size(), 1);
    QCOMPARE(connection.first().first().toBool(), false);
}

QTEST_MAIN(tst_MModel)
#include "tst_MModel.moc"
