/*
 * Checks a dialog that shows a block's IP address in four spin boxes and reports both the edited
 * address and which button closed it. Text goes in through setIpAddress() and is compared with the
 * spin box values and with ipAddress(), which must agree even for malformed input. The buttons
 * test edits an octet while the dialog is open, closes it in each of four ways and then reads the
 * result, the choice and the address.
 */
#include <QtTest>

#include "DIPAddressChangeDialog.h"
#include "support/ModalDriver.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

QList<int> fieldsOf(QDialog *dialog)
{
    QList<int> values;
    for (int n = 1; n <= 4; ++n)
        values << dialog->findChild<QSpinBox *>(QStringLiteral("m_pIPAddressField%1SpinBox").arg(n))
                      ->value();
    return values;
}

} // namespace

class tst_DIPAddressChangeDialog : public QObject
{
    Q_OBJECT
private slots:
    void addressTextShownInFields_data();
    void addressTextShownInFields();
    void outOfRangeOctetsShownAsAnswered_data();
    void outOfRangeOctetsShownAsAnswered();
    void fuzzReproducersShowWhatTheyAnswer();
    void buttonsGiveChoice_data();
    void buttonsGiveChoice();
};

void tst_DIPAddressChangeDialog::addressTextShownInFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QString>("address");
    QTest::newRow("four parts") << "192.168.1.20" << QList<int>{192, 168, 1, 20} << "192.168.1.20";
    QTest::newRow("three parts") << "10.0.0" << QList<int>{0, 0, 0, 0} << "0.0.0.0";
    QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0} << "0.0.0.0";
    QTest::newRow("five parts") << "1.2.3.4.5" << QList<int>{0, 0, 0, 0} << "0.0.0.0";
    QTest::newRow("not a number") << "a.2.3.4" << QList<int>{0, 2, 3, 4} << "0.2.3.4";
    QTest::newRow("above 255") << "300.1.1.1" << QList<int>{255, 1, 1, 1} << "255.1.1.1";
}

void tst_DIPAddressChangeDialog::addressTextShownInFields()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, fields);
    QFETCH(QString, address);
    DIPAddressChangeDialog dialog;
    // A value the first fields already hold must not keep an old octet.
    dialog.setIpAddress(QStringLiteral("9.9.9.9"));
    dialog.setIpAddress(text);
    QCOMPARE(fieldsOf(&dialog), fields);
    QCOMPARE(dialog.ipAddress(), address);
}

void tst_DIPAddressChangeDialog::outOfRangeOctetsShownAsAnswered_data()
{
    QTest::addColumn<QString>("octet");
    QTest::addColumn<int>("limited");
    QTest::newRow("normal") << "17" << 17;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("256") << "256" << 255;
    QTest::newRow("300") << "300" << 255;
    // Too large for a 32-bit int, where a plain toInt() fails and yields 0. The expected 255 means
    // that overflow has to be told apart from text that is no number, such as 1e3 in the next row.
    QTest::newRow("beyond int") << "99999999999" << 255;
    QTest::newRow("exponent is no integer") << "1e3" << 0;
}

void tst_DIPAddressChangeDialog::outOfRangeOctetsShownAsAnswered()
{
    QFETCH(QString, octet);
    QFETCH(int, limited);
    // Fields that already hold the limit report no change when they are set to it.
    for (const QString &before : {QStringLiteral("0.0.0.0"), QStringLiteral("255.255.255.255")}) {
        DIPAddressChangeDialog dialog;
        dialog.setIpAddress(before);
        dialog.setIpAddress(octet + QStringLiteral(".1.") + octet + QStringLiteral(".1"));
        QCOMPARE(fieldsOf(&dialog), QList<int>({limited, 1, limited, 1}));
        // The user edits another octet, then OK answers what the fields show.
        dialog.findChild<QSpinBox *>(QStringLiteral("m_pIPAddressField4SpinBox"))->setValue(2);
        // arg() fills both %1 places, so a limit of 255 gives 255.1.255.2.
        QCOMPARE(dialog.ipAddress(), QStringLiteral("%1.1.%1.2").arg(limited));
    }
}

void tst_DIPAddressChangeDialog::fuzzReproducersShowWhatTheyAnswer()
{
    const QString folder = QFINDTESTDATA("../../fuzz/regressions/ip_address");
    // QFINDTESTDATA returns an empty string when it finds nothing. This check and the one on the
    // file list keep the test from passing without having tried a single input.
    QVERIFY(!folder.isEmpty());
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Bytes that are not valid UTF-8 become replacement characters, so any file content yields
        // some text to try.
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString &before :
             {QStringLiteral("0.0.0.0"), QStringLiteral("255.255.255.255")}) {
            DIPAddressChangeDialog dialog;
            dialog.setIpAddress(before);
            dialog.setIpAddress(text);
            QStringList shown;
            for (int octet : fieldsOf(&dialog))
                shown << QString::number(octet);
            // No expected address is known for these inputs, so the rule is agreement: ipAddress()
            // must equal the fields joined with dots, as plain decimal numbers without leading
            // zeros.
            QVERIFY2(dialog.ipAddress() == shown.join('.'),
                     qPrintable(info.fileName() + ": " + dialog.ipAddress() + " shown as "
                                + shown.join('.')));
        }
    }
}

void tst_DIPAddressChangeDialog::buttonsGiveChoice_data()
{
    // 0 is free to stand for Escape because it is the value of QDialogButtonBox::NoButton.
    QTest::addColumn<int>("button"); // a standard button, or 0 for Escape
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << 1 << int(QDialog::Accepted);
    // Cancel All sits on the NoToAll button with its text replaced. It ends in Rejected just like
    // Cancel and Escape, so only IPChoice() tells the three apart: 3, 2 and 0.
    QTest::newRow("Cancel All") << int(QDialogButtonBox::NoToAll) << 3 << int(QDialog::Rejected);
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << 2 << int(QDialog::Rejected);
    QTest::newRow("Escape") << 0 << 0 << int(QDialog::Rejected);
}

void tst_DIPAddressChangeDialog::buttonsGiveChoice()
{
    QFETCH(int, button);
    QFETCH(int, choice);
    QFETCH(int, result);
    DIPAddressChangeDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit the block's IP address as needed"));
    // Markup in a block name has to appear as typed and not as bold text.
    dialog.setBlockName(QStringLiteral("<b>A</b>"));
    dialog.setIpAddress(QStringLiteral("192.168.1.20"));
    auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("m_pButtonBox"));
    QStringList texts;
    // Button texts may carry an & that marks the shortcut key, and the order of the buttons varies
    // by platform. Stripping the one and sorting the rest leaves a list that can be compared.
    for (QAbstractButton *b : box->buttons())
        texts << b->text().remove(QLatin1Char('&'));
    texts.sort();
    QCOMPARE(texts, QStringList({"Cancel", "Cancel All", "OK"}));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("m_pBlockNameLineEdit"));
    QCOMPARE(name->text(), QStringLiteral("<b>A</b>"));
    QVERIFY(name->isReadOnly() && !name->isEnabled());
    ModalDriver::whenOpen(&dialog, [&] {
        dialog.findChild<QSpinBox *>(QStringLiteral("m_pIPAddressField4SpinBox"))->setValue(21);
        if (button)
            box->button(QDialogButtonBox::StandardButton(button))->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(dialog.IPChoice(), choice);
    // The edited octet is reported after Cancel and Escape as well, so a caller must look at the
    // result or at IPChoice() before using the address.
    QCOMPARE(dialog.ipAddress(), QStringLiteral("192.168.1.21"));
}

QTEST_MAIN(tst_DIPAddressChangeDialog)
#include "tst_DIPAddressChangeDialog.moc"
