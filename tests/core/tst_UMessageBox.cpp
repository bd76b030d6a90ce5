/*
 * Tests message boxes mostly without showing any. While a TestHook exists, calls to UMessageBox
 * are recorded and answered at once, first from the answers queued on the hook and then with a
 * fallback chosen from the buttons. The last test uses no hook and drives a real modal box from
 * the event loop.
 */
#include <QtTest>

#include "UMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

class tst_UMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void hookRecordsWhatWouldBeShown();
    void scriptedAnswersComeInOrder();
    void unscriptedBoxGetsTheCloseAnswer_data();
    void unscriptedBoxGetsTheCloseAnswer();
    void customBoxAnswersButtonIndex();
    void realBoxShowsPlainTextAndAnswersClick();
};

void tst_UMessageBox::hookRecordsWhatWouldBeShown()
{
    UMessageBox::TestHook hook;
    UMessageBox::warning(nullptr, QStringLiteral("Exit"), QStringLiteral("<b>unsaved</b>"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // No buttons are passed, so the box gets the default, a single Ok, as checked below.
    UMessageBox::information(nullptr, QStringLiteral("Info"), QStringLiteral("done"));

    const auto shown = hook.shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QCOMPARE(shown[0].title, QStringLiteral("Exit"));
    QCOMPARE(shown[0].text, QStringLiteral("<b>unsaved</b>"));
    // The inner parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    QCOMPARE(shown[0].buttons, (QStringList{"Yes", "No", "Cancel"}));
    QCOMPARE(shown[1].icon, QMessageBox::Information);
    QCOMPARE(shown[1].buttons, QStringList{"Ok"});
}

void tst_UMessageBox::scriptedAnswersComeInOrder()
{
    UMessageBox::TestHook hook;
    hook.answer(QMessageBox::Yes);
    hook.answer(QMessageBox::No);
    const auto all = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QCOMPARE(UMessageBox::question(nullptr, {}, {}, all), QMessageBox::Yes);
    QCOMPARE(UMessageBox::question(nullptr, {}, {}, all), QMessageBox::No);
    // Both scripted answers are used up by now, so this third call falls back to Cancel.
    QCOMPARE(UMessageBox::question(nullptr, {}, {}, all), QMessageBox::Cancel);
    QCOMPARE(hook.shown().size(), 3);
    QCOMPARE(hook.shown().last().icon, QMessageBox::Question);
}

void tst_UMessageBox::unscriptedBoxGetsTheCloseAnswer_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("expected");
    // The fallback is Cancel where there is one, otherwise No, and Ok when it stands alone.
    QTest::newRow("yes-no-cancel") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                   << int(QMessageBox::Cancel);
    QTest::newRow("yes-no") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("ok") << int(QMessageBox::Ok) << int(QMessageBox::Ok);
}

void tst_UMessageBox::unscriptedBoxGetsTheCloseAnswer()
{
    QFETCH(int, buttons);
    QFETCH(int, expected);
    UMessageBox::TestHook hook;
    const auto answer = UMessageBox::critical(nullptr, {}, {}, UMessageBox::Buttons(buttons));
    QCOMPARE(int(answer), expected);
}

void tst_UMessageBox::customBoxAnswersButtonIndex()
{
    // Custom boxes answer with a position in the button list, not a standard button: the scripted
    // 1 picks "LevelButtons". Unscripted, two buttons give -1 for no choice, while a lone button
    // gives its own index, 0.
    UMessageBox::TestHook hook;
    const UMessageBox::CustomButtons buttons{{QStringLiteral("Slider"), QMessageBox::YesRole},
                                             {QStringLiteral("LevelButtons"), QMessageBox::NoRole}};
    hook.answerIndex(1);
    QCOMPARE(
        UMessageBox::custom(nullptr, QMessageBox::Information, {}, QStringLiteral("pick"), buttons),
        1);
    QCOMPARE(UMessageBox::custom(nullptr, QMessageBox::Information, {}, {}, buttons), -1);
    QCOMPARE(UMessageBox::custom(nullptr, QMessageBox::Information, {}, {},
                                 {{QStringLiteral("Ok"), QMessageBox::YesRole}}),
             0);
    QCOMPARE(hook.shown().first().buttons, (QStringList{"Slider", "LevelButtons"}));
    QCOMPARE(hook.shown().first().text, QStringLiteral("pick"));
}

void tst_UMessageBox::realBoxShowsPlainTextAndAnswersClick()
{
    // Without the hook a real box opens; press its No button from the event loop.
    Qt::TextFormat format = Qt::AutoText;
    // Must be queued before the call below, which blocks until the box closes; the timer fires
    // inside the box's own event loop. Capturing format by reference works because this function
    // is still waiting there.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        format = box->textFormat();
        box->button(QMessageBox::No)->click();
    });
    const auto answer =
        UMessageBox::warning(nullptr, QStringLiteral("T"), QStringLiteral("<i>device</i>"),
                             QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answer, QMessageBox::No);
    // With AutoText, Qt would detect the tags and render them as markup. As format began as
    // AutoText, this also proves the lambda reached the box.
    QCOMPARE(format, Qt::PlainText);
}

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_UMessageBox)
#include "tst_UMessageBox.moc"
