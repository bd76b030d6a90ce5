/*
 * Runs sending a panel file, changing device addresses and setting the exit PIN through the
 * application, mostly by its menu actions, against peers on loopback addresses. The dialogs are
 * modal, so the order is fixed: a test first queues the answer to a dialog, then triggers the
 * action, which returns once the dialog has been dealt with. Test hooks collect the message boxes
 * and supply the file names, and the tests compare them with what the peers received. The tests
 * share one temporary directory, and the exit PIN is static, so it is emptied before each test.
 */
#include <QtTest>

#include "DDownloadDialog.h"
#include "DExitPinDialog.h"
#include "DIPAddressChangeDialog.h"
#include "DTemplateDialog.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IInterface.h"
#include "MProject.h"
#include "MobileReceiverPeer.h"
#include "PFileProtocol.h"
#include "UFileDialog.h"
#include "UMessageBox.h"
#include "USettingsStores.h"

#include "support/ModalDriver.h"
#include "support/OnlineDesign.h"
#include "support/StartedApp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Both are loopback addresses, so no traffic leaves the machine. The tests' receiver listens on
// the first; none of them listens on the second, so connecting there has to fail.
const QHostAddress ReceiverAddress(QStringLiteral("127.0.28.4"));
const QHostAddress NobodyAddress(QStringLiteral("127.0.28.9"));

// Global because a Qt message handler is a plain function and cannot carry a pointer to a test's
// own list.
QStringList messages;

// Keeps messages of every type, debug included, because the PIN must not appear at any level.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    messages << text;
}

// n runs from 1 to 4. The result is used without a null test, so the dialog must have children
// with these object names.
QSpinBox *field(QDialog *dialog, int n)
{
    return dialog->findChild<QSpinBox *>(QStringLiteral("m_pField%1").arg(n));
}

QList<int> fieldsOf(QDialog *dialog)
{
    return {field(dialog, 1)->value(), field(dialog, 2)->value(), field(dialog, 3)->value(),
            field(dialog, 4)->value()};
}

// Answers the next send dialog: records what it proposed, enters the address
// (none: Cancel) and closes it.
void answerSendDialog(QList<int> *proposed, const QHostAddress &enter)
{
    // To be called before the send starts, as the answer has to run while the modal dialog is
    // open. The list behind proposed must still exist then.
    ModalDriver::whenAnyOpen([proposed, enter](QDialog *d) {
        auto *dialog = qobject_cast<DDownloadDialog *>(d);
        if (!dialog)
            return;
        *proposed = fieldsOf(dialog);
        // The proposal has been recorded by now, so a test can cancel just to read what the dialog
        // offered.
        if (enter.isNull()) {
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        const quint32 ip = enter.toIPv4Address();
        for (int n = 1; n <= 4; ++n)
            field(dialog, n)->setValue(int((ip >> (8 * (4 - n))) & 0xff));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
}

void chooseFirstTemplate()
{
    // Queues itself again until the chooser is the active modal window and its list has entries.
    // The timer fires inside the dialog's own event loop, so this is called before the action that
    // opens it. Accepting earlier would find an empty list.
    QTimer::singleShot(0, [] {
        auto *chooser = qobject_cast<DTemplateDialog *>(QApplication::activeModalWidget());
        if (!chooser || chooser->fileList()->count() == 0) {
            chooseFirstTemplate();
            return;
        }
        chooser->accept();
    });
}

// QFile::copy does not overwrite, so in the shared directory later calls hand out the copy the
// first one made. A test that wrote to plan.tkw would change what the following tests open.
QString designCopy(const QTemporaryDir &dir)
{
    const QString target = dir.filePath(QStringLiteral("plan.tkw"));
    QFile::copy(QFINDTESTDATA("data/three-chassis-addresses.tkw"), target);
    // The copy takes over the permissions of the source, which may be read-only in a source tree.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

// The tests index the result by position: in the three-chassis design it is A, Stage, Hall. Nodes
// of the category that are not an HChassis are left out.
QList<HChassis *> chassisOf(MModel *model)
{
    QList<HNode *> nodes;
    model->rootNode()->collectByCategory(QStringLiteral("Chassis"), &nodes);
    QList<HChassis *> out;
    for (HNode *node : nodes)
        if (auto *chassis = qobject_cast<HChassis *>(node))
            out << chassis;
    return out;
}

// A transport that says it is connected, for a device that is online.
class ConnectedTransport : public IInterface
{
public:
    // Sets the base class's flag without opening a connection. With false the device has a
    // transport and still counts as offline.
    explicit ConnectedTransport(bool connected) { m_bConnected = connected; }
};

// What one address dialog showed before its action touched it.
struct IpAnswer
{
    QString name;
    QList<int> shown;
};

// Answers the address dialogs in turn: each action gets the dialog and its
// spin boxes and clicks a button; what each dialog showed is recorded.
void answerIpDialogs(QList<IpAnswer> *seen,
                     QList<std::function<void(DIPAddressChangeDialog *)>> actions)
{
    // One action is spent per dialog and the rest are passed on, so an empty list ends the chain.
    // A dialog beyond the last action would stay open unanswered.
    if (actions.isEmpty())
        return;
    // Mutable because the lambda takes the first action out of its own copy of the list.
    ModalDriver::whenAnyOpen([seen, actions](QDialog *d) mutable {
        auto *dialog = qobject_cast<DIPAddressChangeDialog *>(d);
        if (!dialog)
            return;
        IpAnswer answer;
        answer.name =
            dialog->findChild<QLineEdit *>(QStringLiteral("m_pBlockNameLineEdit"))->text();
        for (int i = 1; i <= 4; ++i)
            answer.shown << dialog
                                ->findChild<QSpinBox *>(
                                    QStringLiteral("m_pIPAddressField%1SpinBox").arg(i))
                                ->value();
        seen->append(answer);
        // The answer to the next dialog is queued before this action runs, because the action
        // clicks a button and the next dialog may open straight from that click. With three
        // actions, the first dialog takes one and queues the other two.
        auto action = actions.takeFirst();
        answerIpDialogs(seen, actions);
        action(dialog);
    });
}

// Found by its standard role and not by its label, so the wording of a button may change.
QAbstractButton *ipButton(DIPAddressChangeDialog *dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("m_pButtonBox"))->button(which);
}

void clickOk(DIPAddressChangeDialog *d)
{
    ipButton(d, QDialogButtonBox::Ok)->click();
}
void clickCancel(DIPAddressChangeDialog *d)
{
    ipButton(d, QDialogButtonBox::Cancel)->click();
}
void clickCancelAll(DIPAddressChangeDialog *d)
{
    // Cancel All is the dialog's NoToAll button; it ends the whole run, where Cancel skips one
    // device.
    ipButton(d, QDialogButtonBox::NoToAll)->click();
}
std::function<void(DIPAddressChangeDialog *)> setLastOctetAndOk(int value)
{
    return [value](DIPAddressChangeDialog *d) {
        d->findChild<QSpinBox *>(QStringLiteral("m_pIPAddressField4SpinBox"))->setValue(value);
        clickOk(d);
    };
}

QAction *actionByText(const KMainController *main, const QString &text)
{
    // Compares the full text, with the ampersand that marks the mnemonic, and looks at the
    // controller's direct children alone. Null when nothing matches.
    for (QAction *a : main->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        if (a->text() == text)
            return a;
    return nullptr;
}

// Records the label of every progress dialog shown.
class ProgressWatch : public QObject
{
public:
    QStringList shown;
    std::function<void(QProgressDialog *)> onShow;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application object, this sees the events of all its objects, so both
        // the event type and the class are tested. It returns false to let the event go on to the
        // dialog.
        if (event->type() == QEvent::Show)
            if (auto *progress = qobject_cast<QProgressDialog *>(watched)) {
                shown << progress->labelText();
                // Runs inside the show event, before the dialog is fully up, so a hook that wants
                // to click has to put that off.
                if (onShow)
                    onShow(progress);
            }
        return false;
    }
};

} // namespace

class tst_MModelSend : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void newDesignSaveAndSendAsUserDoes();
    void sendRefusedBeforeAskingForAddress_data();
    void sendRefusedBeforeAskingForAddress();
    void unreachableDeviceKeepsAddress();
    void unfinishedSendIsReported_data();
    void unfinishedSendIsReported();
    void cutTransferIsAFailure_data();
    void cutTransferIsAFailure();
    void ipAddressRun_data();
    void ipAddressRun();
    void changedAddressIsWhereTheDeviceGoesOnline();
    void onlineDevicesAreNotOffered();
    void exitPinMaskedStoredAndSaved();

private:
    // Shared by the tests of this class, so files stay from one to the next; the tests use
    // different file names where that matters.
    QTemporaryDir m_dir;
};

// Runs before each test and each data row. The PIN outlives an application, so one left by an
// earlier test would otherwise end up in the next panel file.
void tst_MModelSend::init()
{
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           m_dir.filePath(QStringLiteral("extract")));
    MProject::setExitPin(QString());
}

void tst_MModelSend::newDesignSaveAndSendAsUserDoes()
{
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    MobileReceiverPeer receiver;
    // The receiver listens before anything is sent, since the send connects as soon as the address
    // is confirmed.
    QVERIFY(receiver.listen(ReceiverAddress));
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    MModel *model = app.model.get();

    // File > New with "Blank Panel": its top row is the tool bar.
    chooseFirstTemplate();
    app.action(ActionNew)->trigger();
    QCOMPARE(model->scenes()->name(), QStringLiteral("Blank Panel"));
    QVERIFY(model->canvasSettings()
                ->qmlProperty(QStringLiteral("topRow"))
                .contains(QLatin1String("ToolBar")));
    // With no setup button in the panels, the tool bar in the canvas is what allows this send.
    QVERIFY(!model->scenes()->findByName(QStringLiteral("SettingsButton")));
    // File > Open TKW File...
    files.answer(designCopy(m_dir));
    app.action(ActionOpenTKW)->trigger();
    QVERIFY(!model->designFilePath().isEmpty());
    // File > Save Remote app File...
    const QString cpz = m_dir.filePath(QStringLiteral("x.cpz"));
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    QVERIFY(QFile::exists(cpz));
    QFile saved(cpz);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file as saved is the measure for the transfer, which has to match it byte for byte.
    const QByteArray bytes = saved.readAll();
    boxes.clear();

    // Tools > Send to Mobile Device...
    QVERIFY(app.action(ActionSendToMobile)->isEnabled());
    QList<int> proposed;
    ProgressWatch progress;
    qApp->installEventFilter(&progress);
    QSignalSpy ended(&receiver, &MobileReceiverPeer::transferEnded);
    answerSendDialog(&proposed, ReceiverAddress);
    app.action(ActionSendToMobile)->trigger();
    // The address proposed while none has been entered.
    QCOMPARE(proposed, QList<int>({192, 168, 0, 1}));
    qApp->removeEventFilter(&progress);
    QCOMPARE(progress.shown, QStringList{QStringLiteral("Sending to Mobile Device...")});
    // The receiver's own thread: the wait guards against a hang only.
    QVERIFY(ended.size() == 1 || ended.wait(30000));
    // A single connection that carried the whole file: the send neither probes the device first
    // nor tries twice.
    QCOMPARE(receiver.connectionCount(), 1);
    QCOMPARE(receiver.completeTransfers(), 1);
    QVERIFY(receiver.lastTransfer().data == bytes);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().constFirst().icon, QMessageBox::Information);
    QCOMPARE(boxes.shown().constFirst().text,
             QStringLiteral("The panel file was sent to 127.0.28.4."));
    // Sending uses a connection of its own and leaves the model offline.
    QVERIFY(!model->isOnline());
    QCOMPARE(model->mobileAddress(), ReceiverAddress);

    // The next send proposes the same address.
    answerSendDialog(&proposed, QHostAddress());
    app.action(ActionSendToMobile)->trigger();
    QCOMPARE(proposed, QList<int>({127, 0, 28, 4}));
    // Cancel made no further connection, so the count is still that of the first send.
    QCOMPARE(receiver.connectionCount(), 1);
}

// An empty title marks a row where the send is not refused; there the address dialog opens and the
// test cancels it.
void tst_MModelSend::sendRefusedBeforeAskingForAddress_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString save = QStringLiteral("Please Save before Sending to Mobile Device");
    QTest::newRow("no tool bar, no setup button")
        << "status bars"
        << "Error: "
        << "The Canvas does not include a toolbar and a\nSetup Button was not found in any of the "
           "panels.\nThe project must contain a Setup Button, or else\ndownloading a control panel "
           "will not be possible.";
    QTest::newRow("modified") << "modified"
                              << "Warning" << save;
    // A design just made from a template has no saved file yet, so it gets the same warning as a
    // modified one.
    QTest::newRow("fresh from New") << "new"
                                    << "Warning" << save;
    QTest::newRow("setup button, saved") << "setup button"
                                         << ""
                                         << "";
    // A tool bar in either row of the canvas is enough.
    QTest::newRow("tool bar in the bottom row only, saved") << "bottom tool bar"
                                                            << ""
                                                            << "";
}

void tst_MModelSend::sendRefusedBeforeAskingForAddress()
{
    QFETCH(QString, state);
    QFETCH(QString, title);
    QFETCH(QString, text);
    UMessageBox::TestHook boxes;
    StartedApp app;
    MModel *model = app.model.get();
    // Starts from a saved state, so that a refusal comes from what the row does next.
    QVERIFY(model->savePanelFile(m_dir.filePath(QStringLiteral("r.cpz"))));
    const QString statusBar = QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml");
    if (state == QLatin1String("status bars") || state == QLatin1String("setup button")) {
        model->canvasSettings()->setQmlProperty(QStringLiteral("topRow"), statusBar);
        model->canvasSettings()->setQmlProperty(QStringLiteral("bottomRow"), statusBar);
    }
    if (state == QLatin1String("bottom tool bar")) {
        model->canvasSettings()->setQmlProperty(QStringLiteral("topRow"), QStringLiteral("?"));
        model->canvasSettings()->setQmlProperty(
            QStringLiteral("bottomRow"), QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml"));
        QVERIFY(model->savePanelFile(m_dir.filePath(QStringLiteral("r.cpz"))));
    }
    if (state == QLatin1String("modified"))
        model->setModified(true);
    if (state == QLatin1String("new"))
        QVERIFY(model->newFromTemplate(QFINDTESTDATA("data/one-label.tpl")));
    if (state == QLatin1String("setup button")) {
        QVERIFY(model->newFromTemplate(QFINDTESTDATA("data/one-label.tpl")));
        CControl *only = model->scenes()->findByName(QStringLiteral("Only"));
        QVERIFY(only);
        // The label counts as a setup button through its name alone. It is saved right after, or
        // the request to save would come instead.
        only->setName(QStringLiteral("SettingsButton"));
        QVERIFY(model->savePanelFile(m_dir.filePath(QStringLiteral("r.cpz"))));
    }
    // Boxes from the set-up must not count as the answer to the send.
    boxes.clear();
    bool asked = false;
    QList<int> proposed;
    // No answer is queued where a refusal is expected, as no dialog should open there.
    if (title.isEmpty())
        answerSendDialog(&proposed, QHostAddress());

    // False in every row: the send is either refused or cancelled.
    QVERIFY(!model->sendPanelFile());
    // The list is filled by the dialog's answer alone, so entries in it prove that the address was
    // asked for.
    asked = !proposed.isEmpty();
    QCOMPARE(asked, title.isEmpty());
    QCOMPARE(boxes.shown().size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(boxes.shown().constFirst().title, title);
        QCOMPARE(boxes.shown().constFirst().text, text);
    }
    // Neither a refusal nor Cancel touches the stored address.
    QCOMPARE(model->mobileAddress(), QHostAddress(QStringLiteral("192.168.0.1")));
}

void tst_MModelSend::unreachableDeviceKeepsAddress()
{
    UMessageBox::TestHook boxes;
    StartedApp app;
    MModel *model = app.model.get();
    QVERIFY(model->savePanelFile(m_dir.filePath(QStringLiteral("u.cpz"))));
    boxes.clear();
    QList<int> proposed;
    answerSendDialog(&proposed, NobodyAddress);
    app.action(ActionSendToMobile)->trigger();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().constFirst().title, QStringLiteral("Connection"));
    QCOMPARE(boxes.shown().constFirst().text, QStringLiteral("Could not connect to: 127.0.28.9"));
    // The address is kept although nobody answered there, so a user can try again without typing
    // it. Cancel is enough to read the proposal.
    answerSendDialog(&proposed, QHostAddress());
    app.action(ActionSendToMobile)->trigger();
    QCOMPARE(proposed, QList<int>({127, 0, 28, 9}));
}

void tst_MModelSend::unfinishedSendIsReported_data()
{
    // The column how is the wording between the address and the byte counts in the warning, such
    // as "was aborted".
    QTest::addColumn<MobileReceiverPeer::FailureMode>("mode");
    QTest::addColumn<bool>("abort");
    QTest::addColumn<QString>("how");
    // How long a write waits for the receiver: short only where the wait
    // running out is the failure.
    QTest::addColumn<int>("writeWaitMs");
    constexpr int Long = PFileProtocol::DefaultWriteWaitMs;
    QTest::newRow("refused") << MobileReceiverPeer::Refuse << false << "failed" << Long;
    QTest::newRow("dropped after 8 KB")
        << MobileReceiverPeer::DropAfter << false << "failed" << Long;
    // Here nothing but the wait can end the send, so it is cut to 300 ms; the other rows keep the
    // long wait so that it does not end them first.
    QTest::newRow("silent") << MobileReceiverPeer::Silence << false << "failed" << 300;
    QTest::newRow("Abort pressed") << MobileReceiverPeer::Healthy << true << "was aborted" << Long;
}

void tst_MModelSend::unfinishedSendIsReported()
{
    QFETCH(MobileReceiverPeer::FailureMode, mode);
    QFETCH(bool, abort);
    QFETCH(QString, how);
    QFETCH(int, writeWaitMs);
    UMessageBox::TestHook boxes;
    StartedApp app;
    MModel *model = app.model.get();
    model->setMobileWriteWaitMs(writeWaitMs);
    // More than every buffer between the two ends holds.
    const QString path = m_dir.filePath(QStringLiteral("big.cpz"));
    // 24 << 20 is 25,165,824 bytes. A file that fitted into the buffers could be handed over
    // completely before the receiver's failure or the Abort was noticed.
    QByteArray filler(24 << 20, 'x');
    {
        // The block closes the file, and so flushes it, before the send reads it. The filler is
        // added behind the model's back, which leaves the model saved.
        QVERIFY(model->savePanelFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(filler), filler.size());
    }
    boxes.clear();
    MobileReceiverPeer receiver;
    receiver.setFailureMode(mode);
    receiver.setDropAfterBytes(8192);
    QVERIFY(receiver.listen(ReceiverAddress));
    // Abort is pressed as soon as the send serves the interface.
    ProgressWatch progress;
    if (abort) {
        // The click is queued, because this runs within the show event. With the dialog as the
        // timer's context, the click is dropped if the dialog is destroyed first.
        progress.onShow = [](QProgressDialog *dialog) {
            QTimer::singleShot(0, dialog,
                               [dialog] { dialog->findChild<QPushButton *>()->click(); });
        };
        qApp->installEventFilter(&progress);
    }
    QSignalSpy ended(&receiver, &MobileReceiverPeer::transferEnded);
    QList<int> proposed;
    answerSendDialog(&proposed, ReceiverAddress);

    QVERIFY(!model->sendPanelFile());
    // Removing a filter that was not installed does nothing, so the rows without Abort need no
    // case of their own.
    qApp->removeEventFilter(&progress);
    QCOMPARE(progress.shown.size(), abort ? 1 : progress.shown.size());
    QVERIFY(!receiver.transfers().isEmpty() || ended.wait(30000));
    // Every connection the receiver saw ended by a reset, none complete.
    for (const MobileReceiverPeer::Transfer &transfer : receiver.transfers()) {
        QVERIFY(!transfer.complete);
        // An orderly close is how a finished transfer ends, so a broken one has to end by a reset
        // for the two to be told apart.
        QVERIFY(transfer.reset);
    }
    QCOMPARE(receiver.completeTransfers(), 0);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().constFirst().icon, QMessageBox::Warning);
    // A row with an early refusal may show either of two texts, depending on when the reset
    // arrives; the other rows must name the transfer and the bytes left.
    const QString told = boxes.shown().constFirst().text;
    // A reset that comes before the connect wait ends is a refused connection.
    if (mode != MobileReceiverPeer::Refuse
        || told != QLatin1String("Could not connect to: 127.0.28.4"))
        QVERIFY2(told.startsWith(QStringLiteral("The transfer to 127.0.28.4 %1: ").arg(how))
                     && told.contains(QLatin1String(" bytes left")),
                 qPrintable(told));
}

namespace {
// Every warning logged while it exists.
struct WarningLog
{
    // The list is static and emptied here, so two of these must not exist at the same time.
    WarningLog()
    {
        lines().clear();
        previous = qInstallMessageHandler(&WarningLog::handle);
    }
    // Puts back the handler that was in place before, also when a failed check leaves the test
    // early.
    ~WarningLog() { qInstallMessageHandler(previous); }
    // Static because the handler is a plain function without access to an object.
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    // Keeps warnings and critical messages and drops the rest. Nothing is passed to the previous
    // handler, so these messages do not reach the test's output.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            lines().append(text);
    }
    QtMessageHandler previous = nullptr;
};
} // namespace

void tst_MModelSend::cutTransferIsAFailure_data()
{
    // An empty said marks the one row that succeeds; otherwise it is the start of the text that
    // follows the address.
    QTest::addColumn<MobileReceiverPeer::FailureMode>("mode");
    QTest::addColumn<qint64>("cutAfter"); // -1: the whole file
    QTest::addColumn<QString>("said");
    // How the receiver left is told where the connection shows it; that it
    // failed, and what was left, always.
    for (qint64 n : {qint64(0), qint64(4096), qint64(20000)}) {
        // The three cuts, before the first byte, at 4096 and at 20000, all lie well below the
        // 659288 bytes sent.
        QTest::addRow("reset after %lld", n)
            << MobileReceiverPeer::DropAfter << n << QStringLiteral("failed: ");
        // Bytes that arrive after an orderly close are refused with a reset.
        QTest::addRow("closed in order after %lld", n)
            << MobileReceiverPeer::CloseAfter << n << QStringLiteral("failed: ");
    }
    // The single success: the receiver's orderly close after the last byte is what tells the
    // sender that all of it arrived.
    QTest::newRow("closed in order after the whole file")
        << MobileReceiverPeer::CloseAfter << qint64(-1) << QString();
    // Every byte arrived, yet the receiver never said it had them all.
    QTest::newRow("reset after the whole file")
        << MobileReceiverPeer::DropAfter << qint64(-1) << QStringLiteral("failed: ");
    // All bytes are delivered, but without the close the sender has no confirmation and gives up
    // when its wait runs out.
    QTest::newRow("held open after the whole file")
        << MobileReceiverPeer::HoldOpen << qint64(-1)
        << QStringLiteral("failed: the receiver did not close the connection after the last byte");
}

void tst_MModelSend::cutTransferIsAFailure()
{
    QFETCH(MobileReceiverPeer::FailureMode, mode);
    QFETCH(qint64, cutAfter);
    QFETCH(QString, said);
    UMessageBox::TestHook boxes;
    StartedApp app;
    MModel *model = app.model.get();
    // A receiver that never ends is waited for this long, not the default 30 s.
    if (mode == MobileReceiverPeer::HoldOpen)
        model->setMobileWriteWaitMs(2000);
    // A panel set of the size a user sends.
    constexpr qint64 Size = 659288;
    const QString path = m_dir.filePath(QStringLiteral("set-%1.cpz").arg(cutAfter));
    QVERIFY(model->savePanelFile(path));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // Fills the file up to exactly Size; a saved file of 9288 bytes would get 650000 more. The
        // saved file has to be smaller than Size, which the comparison of the sizes below
        // confirms.
        const QByteArray filler(Size - file.size(), 'x');
        QCOMPARE(file.write(filler), filler.size());
    }
    QCOMPARE(QFileInfo(path).size(), Size);
    boxes.clear();
    MobileReceiverPeer receiver;
    receiver.setFailureMode(mode);
    // A cut of -1 becomes the full size, so the receiver acts just after the last byte.
    receiver.setDropAfterBytes(cutAfter < 0 ? Size : cutAfter);
    QVERIFY(receiver.listen(ReceiverAddress));
    QSignalSpy ended(&receiver, &MobileReceiverPeer::transferEnded);
    QList<int> proposed;
    answerSendDialog(&proposed, ReceiverAddress);

    // Installed right before the send, so warnings from starting and saving are not counted.
    WarningLog log;
    app.action(ActionSendToMobile)->trigger();
    // The receiver may report the end later than the send returns, so the signal is waited for if
    // it has not come yet.
    QVERIFY(!ended.isEmpty() || ended.wait(30000));
    const QStringList warnings = WarningLog::lines();

    QCOMPARE(boxes.shown().size(), 1);
    const QString told = boxes.shown().constFirst().text;
    if (said.isEmpty()) {
        QCOMPARE(boxes.shown().constFirst().icon, QMessageBox::Information);
        QCOMPARE(told, QStringLiteral("The panel file was sent to 127.0.28.4."));
        QCOMPARE(receiver.lastTransfer().bytes, Size);
        // An orderly close after the last byte is no error.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        return;
    }
    QCOMPARE(boxes.shown().constFirst().icon, QMessageBox::Warning);
    QVERIFY2(told.startsWith(QStringLiteral("The transfer to 127.0.28.4 ") + said),
             qPrintable(told));
    // How much had gone out at the moment of a cut depends on buffering, so the form of the
    // sentence is matched and not the two numbers.
    QVERIFY2(told.contains(QRegularExpression(
                 QStringLiteral("(\\d+) of 659288 bytes had gone out, (\\d+) bytes left\\.$"))),
             qPrintable(told));
    QVERIFY(!told.contains(QLatin1String("was sent")));
    if (cutAfter < 0) {
        QCOMPARE(receiver.lastTransfer().bytes, Size);
        // Here the numbers are fixed: everything went out and 0 bytes are left, and it is a
        // failure all the same.
        QVERIFY2(told.endsWith(QLatin1String("659288 of 659288 bytes had gone out, 0 bytes left.")),
                 qPrintable(told));
        // The receiver that held on had it all, the sender could not know.
        QCOMPARE(receiver.lastTransfer().complete, mode == MobileReceiverPeer::HoldOpen);
    } else {
        // What the receiver took is less than the file, whatever the sender had already handed
        // over.
        QVERIFY(receiver.lastTransfer().bytes < Size);
    }
    // The log says it once, as the user was told, and never that it was sent.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.constFirst().contains(QLatin1String("File transfer ended: failed: ")),
             qPrintable(warnings.constFirst()));
    QVERIFY(warnings.constFirst().contains(QLatin1String("bytes left")));
}

void tst_MModelSend::ipAddressRun_data()
{
    using Actions = QList<std::function<void(DIPAddressChangeDialog *)>>;
    // The third device's address is set per row. The column after lists the addresses expected at
    // the end in the order A, Stage, Hall.
    QTest::addColumn<QString>("hallAddress");
    QTest::addColumn<Actions>("actions");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("modified");
    // OK with the same address is no change, so the design stays unmodified.
    QTest::newRow("OK unchanged") << "127.0.0.40" << Actions{clickOk, clickOk, clickOk}
                                  << QStringList{"127.0.0.30", "127.0.0.20", "127.0.0.40"} << false;
    QTest::newRow("last octet 21") << "" << Actions{clickOk, setLastOctetAndOk(21), clickCancel}
                                   << QStringList{"127.0.0.30", "127.0.0.21", ""} << true;
    // Cancel on A still leads to Stage and Hall. Hall keeps the text 10.0.0, although its dialog
    // showed 0.0.0.0.
    QTest::newRow("Cancel skips to the next")
        << "10.0.0" << Actions{clickCancel, setLastOctetAndOk(21), clickCancel}
        << QStringList{"127.0.0.30", "127.0.0.21", "10.0.0"} << true;
    // Two actions for three devices: after Cancel All no dialog opens for Hall.
    QTest::newRow("Cancel All on the second")
        << "10.0.0" << Actions{clickOk, clickCancelAll}
        << QStringList{"127.0.0.30", "127.0.0.20", "10.0.0"} << false;
}

void tst_MModelSend::ipAddressRun()
{
    using Actions = QList<std::function<void(DIPAddressChangeDialog *)>>;
    QFETCH(QString, hallAddress);
    QFETCH(Actions, actions);
    QFETCH(QStringList, after);
    QFETCH(bool, modified);
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    MModel *model = app.model.get();
    files.answer(designCopy(m_dir));
    app.action(ActionOpenTKW)->trigger();
    const QList<HChassis *> chassis = chassisOf(model);
    QCOMPARE(chassis.size(), 3);
    chassis.at(2)->setIpAddress(hallAddress);
    // A QPointer turns null when its transport is destroyed, which is how a replaced one is
    // recognised below.
    QList<QPointer<IInterface>> transports;
    for (HChassis *c : chassis) {
        // Offline on purpose, as a device that is online would not be offered.
        c->setTransport(new ConnectedTransport(false));
        transports << c->transport();
    }
    // Cleared after the addresses and transports are set up, so the flag tells about the run
    // alone.
    model->setModified(false);
    boxes.clear();
    QList<IpAnswer> seen;
    answerIpDialogs(&seen, actions);

    app.action(ActionUpdateIPAddresses)->trigger();
    QCOMPARE(seen.size(), actions.size());
    // The design's name contains markup, and the line edit has to show it as typed.
    QCOMPARE(seen.at(0).name, QStringLiteral("<b>A</b>"));
    QCOMPARE(seen.at(0).shown, QList<int>({127, 0, 0, 30}));
    QCOMPARE(seen.at(1).shown, QList<int>({127, 0, 0, 20}));
    // "10.0.0" and "" are no addresses: shown as 0.0.0.0.
    if (seen.size() > 2)
        QCOMPARE(seen.at(2).shown, hallAddress == QLatin1String("127.0.0.40")
                                       ? QList<int>({127, 0, 0, 40})
                                       : QList<int>({0, 0, 0, 0}));
    QStringList addresses;
    for (HChassis *c : chassis)
        addresses << c->ipAddress();
    QCOMPARE(addresses, after);
    QCOMPARE(model->isModified(), modified);
    QVERIFY(boxes.shown().isEmpty());
    // A changed device retires its transport for one at the new address and writes its
    // connection.
    const bool changed = after.at(1) != QLatin1String("127.0.0.20");
    // Null exactly where the address changed. The device must have a transport in either case,
    // which the next check covers.
    QCOMPARE(transports.at(1).isNull(), changed);
    QVERIFY(chassis.at(1)->transport());
    QCOMPARE(chassis.at(1)->hasFlags(NodeHasUsedChild), changed);
    QCOMPARE(app.dump().contains(QLatin1String("<ipaddress>127.0.0.21</ipaddress>")), changed);
    // The devices whose address did not change keep the very same transport object.
    QCOMPARE(chassis.at(0)->transport(), transports.at(0).data());
    QCOMPARE(chassis.at(2)->transport(), transports.at(2).data());
}

void tst_MModelSend::changedAddressIsWhereTheDeviceGoesOnline()
{
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    // The device's old and new address, on one port number.
    ProcessorPeer oldPeer;
    ProcessorPeer newPeer;
    QVERIFY(oldPeer.listen(QHostAddress(QStringLiteral("127.0.0.20"))));
    // The old peer has to be listening by now, because its port number is handed to the new one.
    QVERIFY(newPeer.listen(QHostAddress(QStringLiteral("127.0.0.21")), oldPeer.port()));
    const QString design = m_dir.filePath(QStringLiteral("moved.tkw"));
    const QString panel = m_dir.filePath(QStringLiteral("moved.tpl"));
    // The design names the old peer as its device, so before the change the device connects there.
    QVERIFY(OnlineDesign::writeDesign(design, {&oldPeer}));
    QVERIFY(OnlineDesign::writePanel(
        panel, {OnlineDesign::muteControl(QStringLiteral("Mute"), 1, 3001, 10, 10)}));
    StartedApp app;
    MModel *model = app.model.get();
    files.answer(design);
    app.action(ActionOpenTKW)->trigger();
    // The panel of the fixture design, saved and opened again as a user does.
    QVERIFY(app.replaceHomePanel(panel));
    const QString cpz = m_dir.filePath(QStringLiteral("moved.cpz"));
    // The same path is answered twice, once for the save and once for the open that follows.
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    QVERIFY(model->currentPanel() && model->currentPanel()->findByName(QStringLiteral("Mute")));
    QAction *goOnline = app.action(ActionGoOnline);
    QVERIFY(goOnline->isEnabled());

    // Once online and offline at the old address: the device keeps a transport to it.
    goOnline->trigger();
    // The connection is made and closed while events are handled, so the peer's count is waited
    // for and not read once.
    QTRY_COMPARE(oldPeer.openConnections(), 1);
    // The same action goes offline again when the model is online.
    goOnline->trigger();
    QTRY_COMPARE(oldPeer.openConnections(), 0);
    QVERIFY(!model->isOnline());
    HChassis *chassis = chassisOf(model).value(0);
    QVERIFY(chassis);
    // Watched by a QPointer, since the old transport has to disappear once the address is changed.
    QPointer<IInterface> retired = chassis->transport();
    QVERIFY(retired);
    // Emptied after the first time online, so the zeros at the end mean that nothing reached the
    // old address since the change.
    oldPeer.clearCounters();
    model->setModified(false);
    boxes.clear();

    QList<IpAnswer> seen;
    answerIpDialogs(&seen, {setLastOctetAndOk(21)});
    app.action(ActionUpdateIPAddresses)->trigger();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).shown, QList<int>({127, 0, 0, 20}));
    QCOMPARE(chassis->ipAddress(), QStringLiteral("127.0.0.21"));
    QVERIFY(model->isModified());
    QVERIFY(chassis->hasFlags(NodeHasUsedChild));
    QVERIFY(app.dump().contains(QLatin1String("<ipaddress>127.0.0.21</ipaddress>")));
    QVERIFY(chassis->transport() && chassis->transport() != retired.data());
    // The old transport may go a little after its replacement is in place, so its end is waited
    // for.
    QTRY_VERIFY(retired.isNull());

    // The next Go Online reaches the new address only, and polls the device there.
    goOnline->trigger();
    QVERIFY(model->isOnline());
    QTRY_COMPARE(newPeer.openConnections(), 1);
    // A connection alone would not show that the device is in use, so a request has to arrive as
    // well.
    QTRY_VERIFY(newPeer.count("GA\"Gain 1\">2") >= 1);
    goOnline->trigger();
    QTRY_COMPARE(newPeer.openConnections(), 0);
    QVERIFY(!model->isOnline());
    QCOMPARE(newPeer.connectionCount(), 1);
    // No connection and no byte at the old address: the retired transport was not used again.
    QCOMPARE(oldPeer.connectionCount(), 0);
    QCOMPARE(oldPeer.bytesReceived(), 0);
    QVERIFY(boxes.shown().isEmpty());
}

// No dialog answer is queued, because no dialog may open: each device that is online is reported
// in a box of its own.
void tst_MModelSend::onlineDevicesAreNotOffered()
{
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    files.answer(designCopy(m_dir));
    app.action(ActionOpenTKW)->trigger();
    for (HChassis *c : chassisOf(app.model.get()))
        c->setTransport(new ConnectedTransport(true));
    boxes.clear();
    app.action(ActionUpdateIPAddresses)->trigger();
    QStringList texts;
    for (const UMessageBox::Shown &shown : boxes.shown()) {
        QCOMPARE(shown.title, QStringLiteral("IP Address Updater"));
        texts << shown.text;
    }
    // Three boxes in the order of the devices, then a fourth because none was left to offer. The
    // name A keeps its markup in the text.
    QCOMPARE(texts, QStringList({"<b>A</b> is online, so its IP address cannot be updated.",
                                 "Stage is online, so its IP address cannot be updated.",
                                 "Hall is online, so its IP address cannot be updated.",
                                 "No items with IP addresses found.  Is a Remote App loaded?"}));
}

void tst_MModelSend::exitPinMaskedStoredAndSaved()
{
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    // Restores the handler also when a failed check leaves the test early.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    // Debug output is switched on so that a PIN written at that level would be caught too.
    QLoggingCategory::setFilterRules(QStringLiteral("builder.*.debug=true"));
    // A marker looked for at the end: without it, a capture that recorded nothing would pass as a
    // log without the PIN.
    qInfo("log captured");
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    MModel *model = app.model.get();
    QAction *setPin = actionByText(app.main, QStringLiteral("Set E&xit PIN Code..."));
    QVERIFY(setPin);
    model->setModified(false);

    // Masked; letters refused; a tenth digit refused; OK stores and marks modified.
    bool masked = false;
    QString typed;
    // Runs while the action below is blocked in the dialog, so the locals it refers to are still
    // alive.
    ModalDriver::whenAnyOpen([&](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("m_pExitPinEdit"));
        masked = edit->echoMode() == QLineEdit::Password;
        // Without the letters this is 1234567890, ten digits. The field takes nine, so 123456789
        // remains.
        QTest::keyClicks(edit, QStringLiteral("12ab34567890"));
        typed = edit->text();
        d->findChild<QCheckBox *>()->setChecked(true);
        // True only if the field was masked at first and the check box then made it readable.
        masked = masked && edit->echoMode() == QLineEdit::Normal;
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("1234"));
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    setPin->trigger();
    QVERIFY(masked);
    QCOMPARE(typed, QStringLiteral("123456789"));
    QCOMPARE(MProject::exitPin(), QStringLiteral("1234"));
    QVERIFY(model->isModified());
    // The PIN has to be in the panel file as well as in the static value, or it would be lost on
    // reopening.
    QVERIFY(app.dump().contains(QLatin1String("<exitPIN>1234</exitPIN>")));
    const QString cpz = m_dir.filePath(QStringLiteral("pin.cpz"));
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    QVERIFY(!model->isModified());

    // OK without touching the field keeps the PIN; Cancel after editing changes nothing.
    QString shown;
    ModalDriver::whenAnyOpen([&](QDialog *d) {
        shown = d->findChild<QLineEdit *>()->text();
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    setPin->trigger();
    QCOMPARE(shown, QStringLiteral("1234"));
    QCOMPARE(MProject::exitPin(), QStringLiteral("1234"));
    model->setModified(false);
    ModalDriver::whenAnyOpen([](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("9"));
        // Sent by hand, as leaving the field would do. A finished edit must not store the PIN by
        // itself; that takes OK.
        emit edit->editingFinished();
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    setPin->trigger();
    QCOMPARE(MProject::exitPin(), QStringLiteral("1234"));
    QVERIFY(!model->isModified());

    // The field opens with the PIN of the panel file opened.
    MProject::setExitPin(QString());
    // The static PIN is empty at this point, so the 1234 expected after opening has to come from
    // the file saved earlier.
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    QCOMPARE(MProject::exitPin(), QStringLiteral("1234"));
    shown.clear();
    // Erased, edit finished, OK: the empty PIN.
    ModalDriver::whenAnyOpen([&](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>();
        shown = edit->text();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        emit edit->editingFinished();
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    setPin->trigger();
    QCOMPARE(shown, QStringLiteral("1234"));
    // An empty PIN is a valid choice and replaces the old one; it is not taken as a field left
    // alone.
    QCOMPARE(MProject::exitPin(), QString());
    QVERIFY(model->isModified());

    QLoggingCategory::setFilterRules(QString());
    // Shows that the handler was at work before its messages are searched.
    QVERIFY(messages.contains(QStringLiteral("log captured")));
    for (const QString &message : std::as_const(messages))
        QVERIFY2(!message.contains(QLatin1String("1234")), qPrintable(message));
    // The boxes shown to the user are held to the same rule as the log.
    for (const UMessageBox::Shown &box : boxes.shown())
        QVERIFY(!box.text.contains(QLatin1String("1234")));
}

QTEST_MAIN(tst_MModelSend)
#include "tst_MModelSend.moc"
