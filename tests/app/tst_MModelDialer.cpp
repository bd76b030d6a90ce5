// Dial pads as the user makes them: a telephone block's "Dialer" entry
// dropped from the project tree onto the canvas, coloured, saved with the
// application's own save and opened again through the File menu.
#include <QtTest>

#include "CControl.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "WDialer.h"
#include "ProcessorPeer.h"
#include "support/DropFixture.h"
#include "support/QuickItems.h"

// Works dial pads through the application's own actions: each test builds a DropApp, opens a
// telephone design, drops a block's "Dialer" entry and examines the resulting WDialer. Two tests
// also save to a cpz file and open it again, with test hooks answering the file dialogs. The last
// one then goes online against a ProcessorPeer and follows a call from the typed digits back to an
// idle line, checking both the pad and the commands the peer received. Message boxes are hooked in
// each test, which verifies that none was shown.
class tst_MModelDialer : public QObject
{
    Q_OBJECT
private slots:
    void droppedDialerFollowsItsBlock_data();
    void droppedDialerFollowsItsBlock();
    void savedAndReopenedEqual();
    void reopenedDialerCallsThroughTheProcessor();
};

namespace {
// Gives null for a null control, a missing widget or a widget of another type, so callers can pass
// in a failed drop or lookup and check just the one result.
WDialer *dialerOf(CControl *control)
{
    return control ? qobject_cast<WDialer *>(control->findWidget(QStringLiteral("dialer")))
                   : nullptr;
}
using QuickItems::findItem;

// A click on the pad's item of that name in the running main window.
bool press(MModel *model, WDialer *dialer, const QString &name)
{
    // Rows place what a state change showed at the next frame.
    QSignalSpy swapped(model->qmlFrame(), &QQuickWindow::frameSwapped);
    // The spy exists before the update is asked for, so the swap can't be missed. The result of
    // the wait is ignored: after two seconds without a frame, the visibility check below still
    // decides.
    model->qmlFrame()->update();
    swapped.wait(2000);
    // An unknown or hidden item gives false instead of a click that would land on whatever else is
    // at that place.
    QQuickItem *item = findItem(qobject_cast<QQuickItem *>(dialer->rootItem()), name);
    if (!item || !item->isVisible())
        return false;
    // The item's centre is mapped to scene coordinates, which the window's mouse events use. True
    // means only that the click was sent; callers check its effect themselves.
    QTest::mouseClick(model->qmlFrame(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return true;
}
} // namespace

void tst_MModelDialer::droppedDialerFollowsItsBlock_data()
{
    // The block name picks the tree entry and is also the expected DialerType; the call type is
    // the name without its number, as "PSTN" for "PSTN 1".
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
    // Declared before the app, so the hook is in place while the app is built and until it has
    // been destroyed.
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
    // The whole drop is one undo step, so the single undo below is enough to empty the panel.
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
    // The primary colour is set by name, the secondary one by its three parts, which come back
    // together as QColor(10, 20, 30).
    dialer->setPropertyValue(PropertyIds::Red, 10);
    dialer->setPropertyValue(PropertyIds::Green, 20);
    dialer->setPropertyValue(PropertyIds::Blue, 30);
    dialer->setPropertyValue(PropertyIds::AlwaysShowCallEnd, true);
    // Name and dump are copied now because opening the file replaces this control; the name is
    // what finds its successor.
    const QString name = control->name();
    const QString before = app.dump();
    // A QPointer turns null when its object is deleted, which lets the test see the old pad go;
    // the raw pointer would be left dangling.
    const QPointer<WDialer> saved = dialer;

    UFileDialog::TestHook files;
    const QString cpz = app.dir.filePath(QStringLiteral("phones.cpz"));
    // The answer is given before the trigger because the dialog is asked for while the action
    // runs. Save and open each get their own.
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    QVERIFY(QFile::exists(cpz));
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    QVERIFY(boxes.shown().isEmpty());

    WDialer *reopened = dialerOf(app.panel() ? app.panel()->findByName(name) : nullptr);
    QVERIFY(reopened);
    // The pad is the opened file's, not the saved one.
    QTRY_VERIFY(saved.isNull());
    QCOMPARE(reopened->primaryColor(), QStringLiteral("pink"));
    QCOMPARE(reopened->secondaryColor(), QColor(10, 20, 30));
    QVERIFY(reopened->alwaysShowCallAndEnd());
    QCOMPARE(reopened->propertyValue(PropertyIds::DialerType).toString(), QStringLiteral("PSTN 1"));
    // The full dump also catches differences in properties not compared one by one above.
    QCOMPARE(app.dump(), before);
}

void tst_MModelDialer::reopenedDialerCallsThroughTheProcessor()
{
    // Declared ahead of the app and so destroyed after it: the peer is there for as long as the
    // app may be connected.
    ProcessorPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.40.1"))));
    peer.setTelephoneState(QStringLiteral("PSTN 1"), QStringLiteral("IDLE"));
    peer.setTelephoneTransitions(true);
    // The line rings until the test has the far end pick up.
    peer.setRingback(ProcessorPeer::Ringback::Answered);
    UMessageBox::TestHook boxes;
    DropApp app;
    // The window has to be exposed because press waits for rendered frames.
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           app.dir.filePath(QStringLiteral("extract")));
    // The design's processor at the peer's port.
    QFile fixture(QFINDTESTDATA("data/phone-design.tkw"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    const QByteArray port = "<Property name=\"serialPortNumber\" value=\""
                            + QByteArray::number(peer.port()) + "\" />\n";
    // The port is known only once the peer listens, so the design is patched as text. The
    // replacement ends with the text searched for, which keeps the existing property and puts the
    // port line in front of it.
    text.replace(QByteArray("<Property name=\"isMainNVA\""),
                 QByteArray(port + "<Property name=\"isMainNVA\""));
    const QString design = app.dir.filePath(QStringLiteral("online.tkw"));
    {
        // The inner scope closes the file, so its content is written out before the design is
        // opened.
        QFile out(design);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    QVERIFY(app.openDesign(design));
    CControl *dropped =
        app.dropControl(app.entry(QStringLiteral("PSTN 1"), QStringLiteral("Dialer")), 10, 10);
    QVERIFY(dropped);
    const QString name = dropped->name();
    UFileDialog::TestHook files;
    const QString cpz = app.dir.filePath(QStringLiteral("online.cpz"));
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    WDialer *dialer = dialerOf(app.panel() ? app.panel()->findByName(name) : nullptr);
    QVERIFY(dialer);
    QAction *online = app.action(ActionGoOnline);
    QVERIFY(online->isEnabled());

    online->trigger();
    QVERIFY(app.model->isOnline());
    // The app counts as online at once, but the pad keeps "---" until the peer's IDLE arrives
    // through the event loop. It then becomes State_HangUp with an empty status.
    QCOMPARE(dialer->statusText(), QStringLiteral("---"));
    QTRY_COMPARE(dialer->dialerState(), WDialer::State_HangUp);
    QCOMPARE(dialer->statusText(), QString());

    // While hung up, the pad only collects digits: ten presses change the display and send
    // nothing.
    for (const QChar key : QStringLiteral("5551234567"))
        QVERIFY(press(app.model.get(), dialer, QStringLiteral("key_") + key));
    QCOMPARE(dialer->displayText(), QStringLiteral("(555) 123-4567"));
    QVERIFY(peer.telephoneCommands().isEmpty());

    // Call dials the digits in one command; the line rings, then the call runs.
    QVERIFY(press(app.model.get(), dialer, QStringLiteral("callOrEndButton")));
    QTRY_COMPARE(peer.telephoneCommands().size(), 1);
    QCOMPARE(peer.telephoneCommands().at(0).block, QStringLiteral("PSTN 1"));
    QCOMPARE(peer.telephoneCommands().at(0).code, int(WDialer::DialerCommand::Dial));
    // The argument is the bare digits in quotes, without the brackets, space and dash of the
    // display.
    QCOMPARE(peer.telephoneCommands().at(0).argument, QStringLiteral("\"5551234567\""));
    QTRY_COMPARE(dialer->dialerState(), WDialer::State_RingBack);
    QCOMPARE(dialer->statusText(), QStringLiteral("Dialing"));
    peer.answerCall(QStringLiteral("PSTN 1"));
    QTRY_COMPARE_WITH_TIMEOUT(dialer->dialerState(), WDialer::State_Active, 10000);
    // Only the start is compared because the text depends on how long the call has run; both
    // "00:00" and "00:03" pass.
    QVERIFY(dialer->statusText().startsWith(QStringLiteral("00:0")));

    // A digit during the call goes out on its own; End ends it.
    QVERIFY(press(app.model.get(), dialer, QStringLiteral("key_1")));
    QTRY_COMPARE(peer.telephoneCommands().size(), 2);
    QCOMPARE(peer.telephoneCommands().at(1).code, int(WDialer::DialerCommand::Digit));
    // "Call Ended" shows only while the pad's own timer runs: recorded as it comes.
    QStringList statuses;
    const QMetaObject::Connection recording = connect(dialer, &WDialer::statusTextChanged, this,
                                                      [&] { statuses << dialer->statusText(); });
    // The same button that dialled now sends End, because the call is active.
    QVERIFY(press(app.model.get(), dialer, QStringLiteral("callOrEndButton")));
    QTRY_COMPARE(peer.telephoneCommands().size(), 3);
    QCOMPARE(peer.telephoneCommands().at(2).code, int(WDialer::DialerCommand::End));
    QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(QStringLiteral("Call Ended")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(dialer->displayText(), QString(), 5000);
    // Then the line of an idle pad, which stays.
    QTRY_COMPARE_WITH_TIMEOUT(dialer->statusText(), QString(), 10000);
    // Entries before "Call Ended", such as call times, are cut off. From there the list must be
    // exactly that text and then an empty one, so any other status in between or afterwards fails.
    QCOMPARE(statuses.mid(statuses.indexOf(QStringLiteral("Call Ended"))),
             (QStringList{QStringLiteral("Call Ended"), QString()}));
    // The lambda holds references to locals, and statuses is destroyed before the app with its
    // pad, so the connection must be gone before the function ends.
    disconnect(recording);
    QCOMPARE(peer.telephoneState(QStringLiteral("PSTN 1")), QStringLiteral("IDLE"));

    // The action is a toggle: triggered a second time, it takes the app offline.
    online->trigger();
    QVERIFY(!app.model->isOnline());
    QVERIFY(boxes.shown().isEmpty());
}

QTEST_MAIN(tst_MModelDialer)
#include "tst_MModelDialer.moc"
