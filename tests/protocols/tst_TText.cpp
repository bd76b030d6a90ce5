/*
 * Checks a TText as a request that carries a value, a reply and an error text side by side. A
 * fresh object must be empty; after that a reply is delivered while a connected slot records what
 * it can read at that moment. The error has to be set before receiveReply, because the slot runs
 * inside that call.
 */
#include <QtTest>

#include "TText.h"

class tst_TText : public QObject
{
    Q_OBJECT
private slots:
    void freshAsksForNothing();
    void errorOfReplyIsSeenInReplySlot_data();
    void errorOfReplyIsSeenInReplySlot();
};

void tst_TText::freshAsksForNothing()
{
    TText request;
    QCOMPARE(request.requestKind(), 0);
    QVERIFY(request.requestText().isEmpty());
    QVERIFY(request.errorText().isEmpty());
    QCOMPARE(request.hasValue(), 0);
    QCOMPARE(request.typeName(), QStringLiteral("Text"));

    request.setRequestKind(2);
    request.setRequestText(QStringLiteral("GET_STATUS"));
    request.setValueText(QStringLiteral("a \"quoted\" text"));
    QCOMPARE(request.requestKind(), 2);
    QCOMPARE(request.requestText(), QStringLiteral("GET_STATUS"));
    // The count includes the two quote marks but not the backslashes of the literal: 15
    // characters.
    QCOMPARE(request.hasValue(), 15);
}

void tst_TText::errorOfReplyIsSeenInReplySlot_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("reply");
    QTest::newRow("no answer") << "IDS_NETWORK_ERROR"
                               << "";
    QTest::newRow("refused") << "IDS_NACK_RECEIVED"
                             << "";
    QTest::newRow("answered") << ""
                              << "OK 12";
}

void tst_TText::errorOfReplyIsSeenInReplySlot()
{
    QFETCH(QString, error);
    QFETCH(QString, reply);
    TText request;
    request.setValueText(QStringLiteral("value"));
    request.setReplyText(QStringLiteral("earlier reply"));
    request.setErrorText(QStringLiteral("IDS_UNKNOWN_RECEIVED"));

    QStringList seen;
    connect(&request, &TText::replyValueReady, this, [&] {
        // The start text shows that even an empty reply is written to the output.
        QString text = QStringLiteral("unset");
        request.replyText(text);
        seen << text << request.errorText();
    });
    request.setErrorText(error);
    request.receiveReply(reply);
    // Exactly two entries mean one signal. The "answered" row gives "OK 12" and an empty error,
    // with nothing left of the earlier texts.
    QCOMPARE(seen, QStringList({reply, error}));

    QString value;
    request.valueText(value);
    QCOMPARE(value, QStringLiteral("value"));
}

QTEST_GUILESS_MAIN(tst_TText)
#include "tst_TText.moc"
