/*
 * Exercises the two ways DQmlMessageDialog shows a message: showMessageBox, which puts up a
 * QMessageBox, and doModal, which shows a QML item inside the canvas held by VModeManager. Both
 * calls block until the message is closed, so a zero timer is queued first and its callback
 * inspects and closes the message from inside the running event loop. What the callback saw is
 * kept in locals of the test and compared once the call has returned.
 */
#include <QtTest>
#include <QMessageBox>
#include <QPushButton>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include "DQmlMessageDialog.h"
#include "MQmlInterface.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include "support/QmlWarnings.h"

class tst_DQmlMessageDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QmlWarnings::install(); }
    // QtTest runs this after every data row, so a recorded QML warning fails the row during which
    // it came up.
    void cleanup()
    {
        QVERIFY2(QmlWarnings::recorded().isEmpty(),
                 qPrintable(QmlWarnings::recorded().join(QLatin1Char('\n'))));
        QmlWarnings::recorded().clear();
    }
    void showsPlainBoxUntilOk_data();
    void showsPlainBoxUntilOk();
    void escapeClosesBox();
    void qmlBoxClosesOnButtonOrCancel_data();
    void qmlBoxClosesOnButtonOrCancel();
    void qmlBoxNeedsCanvas();
};

// The defaults differ from what the plain box must show (Information against NoIcon, RichText
// against PlainText, 0 buttons against 1), so a field that was never filled in cannot pass a
// comparison.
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
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        // The timer can fire before the box is up, so it tries again every 10 ms. The pointer is
        // captured by value because these parameters are gone by then; the SeenBox itself must
        // outlive the retries.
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
    // Everything is read before this point, since closing the box ends the blocking call that
    // shows it.
    if (withEscape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->button(QMessageBox::Ok)->click();
}

void tst_DQmlMessageDialog::showsPlainBoxUntilOk_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Markup, a line break and an ampersand in one text: as plain text they must come through
    // unchanged.
    QTest::newRow("project information")
        << QStringLiteral("Project Information...")
        << QStringLiteral("Facility: <b>Hall</b>\nDesigner: A & B");
    QTest::newRow("empty text") << QStringLiteral("Network Status...") << QString();
}

void tst_DQmlMessageDialog::showsPlainBoxUntilOk()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    DQmlMessageDialog dialog;
    SeenBox seen;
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
    // With OK as its single button, QMessageBox takes Escape as that button.
    QTimer::singleShot(0, [&] { answerBox(&seen, true); });
    dialog.showMessageBox(QStringLiteral("Title"), QStringLiteral("Text"));
    QVERIFY(seen.seen);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_DQmlMessageDialog::qmlBoxClosesOnButtonOrCancel_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("button") << true;
    QTest::newRow("cancel") << false;
}

void tst_DQmlMessageDialog::qmlBoxClosesOnButtonOrCancel()
{
    QFETCH(bool, byButton);
    VQmlFrame frame;
    frame.registerTypes();
    // Set before setSource, which loads the QML and evaluates its bindings.
    frame.setSetupMenu(QStringLiteral("About,Project Information...,Network Status..."));
    frame.setSource(QUrl(QStringLiteral("qrc:/qml/QmlDesktop.qml")));
    QCOMPARE(frame.status(), QQuickView::Ready);
    frame.resize(400, 700);
    frame.rootObject()->setSize(QSizeF(400, 700));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // doModal needs this canvas; without one it returns 0, as qmlBoxNeedsCanvas checks.
    QCOMPARE(VModeManager::instance()->canvasObject(), frame.rootObject());

    DQmlMessageDialog dialog;
    dialog.setContext(frame.engine()->rootContext());
    dialog.setQmlFile(QUrl(QStringLiteral("qrc:/qml/objects/QmlMessageDialog.qml")));
    dialog.setButtonText(QStringLiteral("OK"));
    dialog.setTitle(QStringLiteral("Network Status..."));
    dialog.setText(QStringLiteral("<b>Processor</b> - Online - Running"));

    // Becomes null by itself when the item is deleted, which the last check waits for.
    QPointer<QQuickItem> shown;
    QString seenText;
    QQuickItem *seenParent = nullptr;
    QTimer::singleShot(0, this, [&] {
        shown = qobject_cast<QQuickItem *>(VModeManager::instance()->modalObject());
        if (!shown)
            return;
        seenText = shown->property("text").toString();
        seenParent = shown->parentItem();
        if (byButton) {
            auto *button = shown->findChild<QQuickItem *>(QStringLiteral("messageButton"));
            // The click is sent to the window, so the button's centre is converted from item to
            // scene coordinates.
            const QPointF centre =
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            QTest::mouseClick(&frame, Qt::LeftButton, {}, centre.toPoint());
        } else {
            VModeManager::instance()->cancel();
        }
    });
    // Both ways of closing give 1, so the result does not tell the button from a cancel.
    QCOMPARE(dialog.doModal(), 1);
    QCOMPARE(seenParent, frame.rootObject());
    QCOMPARE(seenText, QStringLiteral("<b>Processor</b> - Online - Running"));
    QVERIFY(!VModeManager::instance()->modalObject());
    QVERIFY(!dialog.isOpen());
    // The item may outlive doModal for a moment; this keeps events running until it is deleted.
    QTRY_VERIFY(shown.isNull());
    // The manager is shared between tests while the frame ends here, so its root must not stay
    // behind as the canvas.
    VModeManager::instance()->setCanvasObject(nullptr);
}

void tst_DQmlMessageDialog::qmlBoxNeedsCanvas()
{
    DQmlMessageDialog dialog;
    VModeManager::instance()->setCanvasObject(nullptr);
    // No timer is queued to close anything: the call has to return at once.
    QCOMPARE(dialog.doModal(), 0);
}

QTEST_MAIN(tst_DQmlMessageDialog)
#include "tst_DQmlMessageDialog.moc"
