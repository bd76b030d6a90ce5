/*
 * Runs DModalDialog through a small subclass and compares what doModal returns with the status
 * left behind, for each way of closing that the table lists. A test that runs the dialog first
 * hands ModalDriver the closing steps and then calls doModal, since control comes back only when
 * the dialog has closed. ProbeDialog records its state inside initDialog, because after doModal
 * the dialog is hidden again.
 */
#include <QtTest>

#include "DModalDialog.h"

#include "support/ModalDriver.h"

// The smallest dialog that follows the base's contract: its handlers are
// wired in initDialog, and pass may refuse what was entered.
class ProbeDialog : public DModalDialog
{
    Q_OBJECT
public:
    using DModalDialog::DModalDialog;

    bool refuseInput = false;
    int initRuns = 0;
    bool visibleAtInit = false;
    Qt::WindowModality modalityAtInit = Qt::NonModal;

public slots:
    void pass() { setStatus(refuseInput ? StatusFailed : StatusPassed); }
    void fail() { setStatus(StatusFailed); }

protected:
    void initDialog() override
    {
        ++initRuns;
        visibleAtInit = isVisible();
        modalityAtInit = windowModality();
        // QDialog stores its result before it emits accepted or rejected, so these slots change
        // the status but not exec's answer.
        connect(this, SIGNAL(accepted()), this, SLOT(pass()));
        connect(this, SIGNAL(rejected()), this, SLOT(fail()));
    }
};

class tst_DModalDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls answersExecResult once for each row added here, each time with a new dialog.
    void answersExecResult_data();
    void answersExecResult();
    void fillsDialogOnceItIsShown();
    void unrunDialogStaysOpen();
};

enum class Close { Accept, Escape, CloseWindow };
// Lets the test table hold Close values; it must come before the first addColumn<Close>.
Q_DECLARE_METATYPE(Close)

void tst_DModalDialog::answersExecResult_data()
{
    QTest::addColumn<Close>("how");
    QTest::addColumn<bool>("refuseInput");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("status");
    QTest::newRow("accepted") << Close::Accept << false << true << int(DModalDialog::StatusPassed);
    // The answer comes from exec alone, even when pass refuses the input.
    QTest::newRow("accepted, input refused")
        << Close::Accept << true << true << int(DModalDialog::StatusFailed);
    QTest::newRow("escape") << Close::Escape << false << false << int(DModalDialog::StatusFailed);
    QTest::newRow("window closed")
        << Close::CloseWindow << false << false << int(DModalDialog::StatusFailed);
}

void tst_DModalDialog::answersExecResult()
{
    QFETCH(Close, how);
    QFETCH(bool, refuseInput);
    QFETCH(bool, answer);
    QFETCH(int, status);

    ProbeDialog dialog;
    dialog.refuseInput = refuseInput;
    ModalDriver::whenOpen(&dialog, [&dialog, how] {
        switch (how) {
        case Close::Accept:
            dialog.accept();
            break;
        case Close::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Close::CloseWindow:
            // QDialog turns a close into reject, so this ends like Escape: doModal gives false and
            // fail sets StatusFailed.
            dialog.close();
            break;
        }
    });

    QCOMPARE(dialog.doModal(), answer);
    QCOMPARE(dialog.status(), status);
    QVERIFY(!dialog.isVisible());
}

void tst_DModalDialog::fillsDialogOnceItIsShown()
{
    ProbeDialog dialog;
    QCOMPARE(dialog.windowType(), Qt::Tool);
    ModalDriver::whenOpen(&dialog, [&dialog] { dialog.reject(); });

    QVERIFY(!dialog.doModal());
    QCOMPARE(dialog.initRuns, 1);
    QVERIFY(dialog.visibleAtInit);
    QCOMPARE(dialog.modalityAtInit, Qt::ApplicationModal);
}

void tst_DModalDialog::unrunDialogStaysOpen()
{
    ProbeDialog dialog;
    QCOMPARE(dialog.status(), int(DModalDialog::StatusOpen));
    // No run yet, so initDialog must not have been called by the constructor.
    QCOMPARE(dialog.initRuns, 0);
}

QTEST_MAIN(tst_DModalDialog)
#include "tst_DModalDialog.moc"
