/*
 * Checks a dialog that edits an exit PIN: it starts from the PIN held by MProject, masks it,
 * filters what is typed and reports the result through enteredPin(). The stored PIN is static
 * state shared by the tests, so each one sets it to 4711 before it builds a dialog.
 */
#include <QtTest>

#include "DExitPinDialog.h"
#include "MProject.h"
#include "support/ModalDriver.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class tst_DExitPinDialog : public QObject
{
    Q_OBJECT
private slots:
    void formShowsCurrentPinMasked();
    void enteredPinFollowsField_data();
    void enteredPinFollowsField();
};

void tst_DExitPinDialog::formShowsCurrentPinMasked()
{
    // Must come before the dialog is constructed: the field is expected to hold the PIN straight
    // away, with no load call in between.
    MProject::setExitPin(QStringLiteral("4711"));
    DExitPinDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Exit PIN Code"));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_IPAddress"))->text(),
             QStringLiteral("PIN Code"));
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("m_pExitPinEdit"));
    QCOMPARE(edit->text(), QStringLiteral("4711"));
    QCOMPARE(edit->maxLength(), 9);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.enteredPin(), QStringLiteral("4711"));
    auto *show = dialog.findChild<QCheckBox *>(QStringLiteral("m_pShowPinCheck"));
    // Switched on and off again, so that masking is shown to come back and not just to go away.
    show->setChecked(true);
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    show->setChecked(false);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->wordWrap());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("On Android devices the Setup menu contains an Exit option."));
}

void tst_DExitPinDialog::enteredPinFollowsField_data()
{
    // The marker cannot be an empty string, because the "erased" row needs that to mean a field
    // cleared and left empty.
    QTest::addColumn<QString>("typed"); // after erasing the field; "-" leaves it untouched
    QTest::addColumn<QString>("entered");
    QTest::newRow("untouched OK") << "-"
                                  << "4711";
    QTest::newRow("digits") << "1234"
                            << "1234";
    // Refused keys drop out one by one and do not spoil the rest: of 1, a, -, 2, b, + and 3, the
    // digits 1, 2 and 3 remain.
    QTest::newRow("letters and signs refused") << "1a-2b+3"
                                               << "123";
    QTest::newRow("tenth digit refused") << "1234567890"
                                         << "123456789";
    QTest::newRow("erased") << ""
                            << "";
}

void tst_DExitPinDialog::enteredPinFollowsField()
{
    QFETCH(QString, typed);
    QFETCH(QString, entered);
    MProject::setExitPin(QStringLiteral("4711"));
    DExitPinDialog dialog;
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("m_pExitPinEdit"));
    ModalDriver::whenOpen(&dialog, [&] {
        if (typed != QLatin1String("-")) {
            edit->clear();
            // Sent as single key presses, so each character meets the field's input checks as a
            // user's would; setText() is not held back by a validator.
            QTest::keyClicks(edit, typed);
        }
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // Holds for the "erased" row too: OK accepts an empty PIN, so a caller has to be ready for an
    // empty string.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.enteredPin(), entered);
    // The dialog only reports; storing is its caller's business.
    QCOMPARE(MProject::exitPin(), QStringLiteral("4711"));
}

QTEST_MAIN(tst_DExitPinDialog)
#include "tst_DExitPinDialog.moc"
