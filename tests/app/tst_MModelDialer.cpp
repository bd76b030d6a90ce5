// Dial pads as the user makes them: a telephone block's "Dialer" entry
// dropped from the project tree onto the canvas, coloured, saved with the
// application's own save and opened again through the File menu.
#include <QtTest>

#include "CControl.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "WDialer.h"
#include "commands/DropFixture.h"

class tst_MModelDialer : public QObject
{
    Q_OBJECT
private slots:
    void droppedDialerFollowsItsBlock_data();
    void droppedDialerFollowsItsBlock();
    void savedAndReopenedEqual();
};

namespace {
WDialer *dialerOf(CControl *control)
{
    return control ? qobject_cast<WDialer *>(control->findWidget(QStringLiteral("dialer")))
                   : nullptr;
}
} // namespace

void tst_MModelDialer::droppedDialerFollowsItsBlock_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("callType");
    QTest::newRow("telephone line") << "PSTN 1"
                                    << "PSTN";
    QTest::newRow("VoIP") << "VoIP 1"
                          << "VoIP";
}

void tst_MModelDialer::droppedDialerFollowsItsBlock()
{
    QFETCH(QString, block);
    QFETCH(QString, callType);
    UMessageBox::TestHook boxes;
    DropApp app;
    QVERIFY(app.openDesign(QFINDTESTDATA("data/phone-design.tkw")));
    QStandardItem *entry = app.entry(block, QStringLiteral("Dialer"));
    QVERIFY(entry);
    CControl *control = app.dropControl(entry, 40, 40);
    WDialer *dialer = dialerOf(control);
    QVERIFY(dialer);
    QCOMPARE(dialer->callType(), callType);
    QCOMPARE(dialer->propertyValue(PropertyIds::DialerType).toString(), block);
    QVERIFY(dialer->transform());
    QCOMPARE(dialer->statusText(), QStringLiteral("---"));
    QCOMPARE(app.history()->undoCount(), 1);
    // The drop undone takes the pad with its timers away.
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.panel()->count(), 0);
    QVERIFY(boxes.shown().isEmpty());
}

void tst_MModelDialer::savedAndReopenedEqual()
{
    UMessageBox::TestHook boxes;
    DropApp app;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           app.dir.filePath(QStringLiteral("extract")));
    QVERIFY(app.openDesign(QFINDTESTDATA("data/phone-design.tkw")));
    CControl *control =
        app.dropControl(app.entry(QStringLiteral("PSTN 1"), QStringLiteral("Dialer")), 40, 40);
    WDialer *dialer = dialerOf(control);
    QVERIFY(dialer);
    dialer->setPropertyValue(PropertyIds::PrimaryColor, QStringLiteral("pink"));
    dialer->setPropertyValue(PropertyIds::Red, 10);
    dialer->setPropertyValue(PropertyIds::Green, 20);
    dialer->setPropertyValue(PropertyIds::Blue, 30);
    dialer->setPropertyValue(PropertyIds::AlwaysShowCallEnd, true);
    const QString name = control->name();
    const QString before = app.dump();

    UFileDialog::TestHook files;
    const QString cpz = app.dir.filePath(QStringLiteral("phones.cpz"));
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    QVERIFY(QFile::exists(cpz));
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    QVERIFY(boxes.shown().isEmpty());

    WDialer *reopened = dialerOf(app.panel() ? app.panel()->findByName(name) : nullptr);
    QVERIFY(reopened);
    QVERIFY(reopened != dialer);
    QCOMPARE(reopened->primaryColor(), QStringLiteral("pink"));
    QCOMPARE(reopened->secondaryColor(), QColor(10, 20, 30));
    QVERIFY(reopened->alwaysShowCallAndEnd());
    QCOMPARE(reopened->propertyValue(PropertyIds::DialerType).toString(), QStringLiteral("PSTN 1"));
    QCOMPARE(app.dump(), before);
}

QTEST_MAIN(tst_MModelDialer)
#include "tst_MModelDialer.moc"
