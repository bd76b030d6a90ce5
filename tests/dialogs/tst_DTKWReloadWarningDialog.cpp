/*
 * Checks the reload warning's fixed texts and settings on a dialog that is never shown, then its
 * answers by running it. For the answers, a lambda given to whenOpen before exec ticks the box if
 * asked and presses Yes or No. The result of exec must follow the button, and doNotShow must
 * follow the box.
 */
#include <QtTest>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "DTKWReloadWarningDialog.h"

#include "support/ModalDriver.h"

class tst_DTKWReloadWarningDialog : public QObject
{
    Q_OBJECT
private slots:
    void formTextsAndSettings();
    void answersFollowButtonsAndBox_data();
    void answersFollowButtonsAndBox();
};

void tst_DTKWReloadWarningDialog::formTextsAndSettings()
{
    DTKWReloadWarningDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("TKW File Reload Warning"));
    QCOMPARE(dialog.size(), QSize(400, 384));
    QCOMPARE(dialog.font().pointSize(), 7);
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.contextMenuPolicy(), Qt::PreventContextMenu);
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("label"));
    // Leaves the test here if the label is not found, before the lines below use the pointer.
    QVERIFY(label);
    QCOMPARE(
        label->text(),
        QStringLiteral("A TKW file is already loaded.  Loading an updated version of  that file is "
                       "OK, but you should not load an unrelated TKW file.\n\nAlso, you will need "
                       "to manually check and re-place parameter set controls, which may be "
                       "deleted or may not be fully updated as part of the reload process.\n\n"
                       "You should save and back up your Remote App (.cpz) File before "
                       "proceeding.\n\nDo you want to proceed?"));
    QVERIFY(label->wordWrap());
    auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("m_pDoNotShowAgainCheckbox"));
    QCOMPARE(box->text(), QStringLiteral("Do not show again"));
    QVERIFY(!box->isChecked());
    // Before any click, doNotShow agrees with the clear box.
    QVERIFY(!dialog.doNotShow());
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Yes | QDialogButtonBox::No);
    QVERIFY(buttons->centerButtons());
}

void tst_DTKWReloadWarningDialog::answersFollowButtonsAndBox_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("button");
    // The buttons travel as int so that a plain integer column can hold them; the test casts the
    // value back to StandardButton.
    QTest::newRow("yes, box ticked") << true << int(QDialogButtonBox::Yes);
    QTest::newRow("yes, box clear") << false << int(QDialogButtonBox::Yes);
    // Shows that the two answers are independent: No rejects the dialog, yet the ticked box is
    // still reported.
    QTest::newRow("no, box ticked") << true << int(QDialogButtonBox::No);
}

void tst_DTKWReloadWarningDialog::answersFollowButtonsAndBox()
{
    QFETCH(bool, tick);
    QFETCH(int, button);
    DTKWReloadWarningDialog dialog;
    // The lambda refers to locals of this function, which stay alive because exec does not return
    // before the dialog closes.
    ModalDriver::whenOpen(&dialog, [&] {
        if (tick)
            dialog.findChild<QCheckBox *>(QStringLiteral("m_pDoNotShowAgainCheckbox"))->click();
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::StandardButton(button))
            ->click();
    });
    const int result = dialog.exec();
    // Yes must give Accepted and No must give Rejected.
    QCOMPARE(result,
             button == QDialogButtonBox::Yes ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.doNotShow(), tick);
}

QTEST_MAIN(tst_DTKWReloadWarningDialog)
#include "tst_DTKWReloadWarningDialog.moc"
