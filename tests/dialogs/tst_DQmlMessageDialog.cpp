/*
 * Checks the message box that showMessageBox puts up: plain text, no icon, one OK button, closed
 * by OK or Escape. The call blocks while the box is open, so a timer queued beforehand runs
 * answerBox inside the box's own event loop. That function copies the box's properties into a
 * SeenBox and closes it, and the test compares the copy afterwards.
 */
#include <QtTest>
#include <QMessageBox>
#include <QPushButton>

#include "DQmlMessageDialog.h"

class tst_DQmlMessageDialog : public QObject
{
    Q_OBJECT

private slots:
    void showsPlainBoxUntilOk_data();
    void showsPlainBoxUntilOk();
    void escapeClosesBox();
};

// The icon, format, button count and flags start with values the tests do not expect, so a
// property that was never copied cannot pass by chance.
struct SeenBox
{
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    Qt::TextFormat format = Qt::RichText;
    int buttons = 0;
    bool customizedTitleBar = false;
};

// Looks at the box once it is up and closes it the way the user would.
static void answerBox(SeenBox *seen, bool withEscape)
{
    // The timer may fire before the box is up. In that case the function queues itself again 10 ms
    // later, with the pointer and the flag captured by value because this call's arguments are
    // gone by then.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(10, [=] { answerBox(seen, withEscape); });
        return;
    }
    seen->seen = true;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->format = box->textFormat();
    seen->buttons = int(box->buttons().size());
    seen->customizedTitleBar = box->windowFlags().testFlag(Qt::CustomizeWindowHint);
    if (withEscape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->button(QMessageBox::Ok)->click();
}

void tst_DQmlMessageDialog::showsPlainBoxUntilOk_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("project information") << QStringLiteral("Project Information...")
                                         << QStringLiteral("Facility: <b>Hall</b>\nDesigner: A & B");
    // An empty text must still bring up the box.
    QTest::newRow("empty text") << QStringLiteral("Network Status...") << QString();
}

void tst_DQmlMessageDialog::showsPlainBoxUntilOk()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    DQmlMessageDialog dialog;
    SeenBox seen;
    // Has to be queued before showMessageBox, which does not return until the box is closed.
    // Capturing seen by reference works because it outlives that call.
    QTimer::singleShot(0, [&] { answerBox(&seen, false); });
    dialog.showMessageBox(title, text);

    QVERIFY(seen.seen);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(seen.customizedTitleBar);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_DQmlMessageDialog::escapeClosesBox()
{
    DQmlMessageDialog dialog;
    SeenBox seen;
    QTimer::singleShot(0, [&] { answerBox(&seen, true); });
    dialog.showMessageBox(QStringLiteral("Title"), QStringLiteral("Text"));
    QVERIFY(seen.seen);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(tst_DQmlMessageDialog)
#include "tst_DQmlMessageDialog.moc"
