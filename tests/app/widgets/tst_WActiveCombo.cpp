// Active combination labels: the queued refresh after a combine-state reply,
// the joined names as plain text, the scale, margins and the element.
#include <QtTest>

#include "support/CanvasTestEnv.h"
#include "support/RoomNodes.h"
#include "WActiveCombo.h"

using WidgetTest::Canvas;
using WidgetTest::FakeRoom;

// Runs an active-combination label from a shipped template on a canvas that init makes anew for
// each test. A test puts names into a FakeRoom, binds it through loadLabel, and lets the label
// fetch them by the room's queued queryResponseReady signal or by a direct processQueryResponse
// call. The outcome is read back from signals, property values, the QML items and the written
// element.
class tst_WActiveCombo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesAfterAReply_data();
    void namesAfterAReply();
    void unchangedReplyEmitsNothing();
    void namesAreNeverMarkup();
    void scaleText_data();
    void scaleText();
    void elementsAndProperties();
    void autosizeNeedsTheExactWord_data();
    void autosizeNeedsTheExactWord();
    void removedLabelReceivesNoQueuedRefresh();

private:
    // Loads the control, then looks inside it for the label by its element name. Null comes back
    // when either step fails, so callers check the result first. Without a node setNode is not
    // called, which is enough for the tests of plain properties.
    WActiveCombo *loadLabel(HNode *node = nullptr)
    {
        m_pControl = m_pCanvas->load(QStringLiteral(":/data/Meridyn/RCRoom_0.xml"),
                                     QStringLiteral("Active Combination"));
        if (!m_pControl)
            return nullptr;
        auto *label =
            qobject_cast<WActiveCombo *>(m_pControl->findWidget(QStringLiteral("activeroomcombo")));
        if (label && node)
            label->setNode(node);
        return label;
    }
    QQuickItem *root(WWidget *w) { return qobject_cast<QQuickItem *>(w->rootItem()); }
    QString shownText(WWidget *w)
    {
        // The sentence is split over items called name0, name1 and so on. The loop joins their
        // texts and stops at the first number with no item; if name0 is absent the result is
        // empty.
        QString text;
        for (int i = 0;; ++i) {
            auto *entry = WidgetTest::findItem(root(w), QStringLiteral("name%1").arg(i));
            if (!entry)
                return text;
            text += entry->property("text").toString();
        }
    }

    Canvas *m_pCanvas = nullptr;
    CControl *m_pControl = nullptr;
};

void tst_WActiveCombo::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
}

void tst_WActiveCombo::cleanup()
{
    // The canvas goes first so that QML warnings raised while it is torn down count too. The list
    // is shared between tests; init emptied it, so what is left belongs to this one.
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WActiveCombo::namesAfterAReply_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("shown");
    QTest::newRow("alone") << QStringList{} << QString();
    QTest::newRow("one other room") << QStringList{"Room 2"} << "Combined w/ Room 2";
    QTest::newRow("two other rooms")
        << QStringList{"Room 2", "Room 3"} << "Combined w/ Room 2, Room 3";
}

void tst_WActiveCombo::namesAfterAReply()
{
    QFETCH(QStringList, names);
    QFETCH(QString, shown);
    FakeRoom room;
    WActiveCombo *label = loadLabel(&room);
    QVERIFY(label);
    QCOMPARE(label->separator(), QStringLiteral(", "));
    QSignalSpy spy(label, &WActiveCombo::otherRoomNamesChanged);
    // Set after binding, so that these names have to reach the label through the reply signal.
    room.names = names;
    emit room.queryResponseReady();
    // Queued: the group finishes its reply first.
    QCOMPARE(spy.count(), 0);
    // The first reply always reports, even an empty list.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(label->roomNames(), names);
    QCOMPARE(label->count(), names.size());
    QTRY_COMPARE(shownText(label), shown);
}

void tst_WActiveCombo::unchangedReplyEmitsNothing()
{
    FakeRoom room;
    room.names = {QStringLiteral("Room 2")};
    WActiveCombo *label = loadLabel(&room);
    QVERIFY(label);
    // Called directly, the refresh runs at once and needs no event loop. The first call reports
    // Room 2, the second finds the same list and stays silent, so the count is 1; emptying the
    // list is a change again and makes it 2.
    QSignalSpy spy(label, &WActiveCombo::otherRoomNamesChanged);
    label->processQueryResponse();
    label->processQueryResponse();
    QCOMPARE(spy.count(), 1);
    room.names.clear();
    label->processQueryResponse();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(label->count(), 0);
    // Without a node nothing happens.
    label->setNode(nullptr);
    // A list that differs from the last one, so a refresh that still ran would raise the count to
    // 3.
    room.names = {QStringLiteral("Room 4")};
    label->processQueryResponse();
    QCOMPARE(spy.count(), 2);
}

void tst_WActiveCombo::namesAreNeverMarkup()
{
    FakeRoom room;
    room.names = {QStringLiteral("<b>A</b>")};
    WActiveCombo *label = loadLabel(&room);
    QVERIFY(label);
    label->processQueryResponse();
    QTRY_COMPARE(shownText(label), QStringLiteral("Combined w/ <b>A</b>"));
    auto *entry = WidgetTest::findItem(root(label), QStringLiteral("name0"));
    // The text property returns the tags whichever format is in use, so the comparison above
    // cannot show that they are drawn literally; the format has to be checked too.
    QCOMPARE(entry->property("textFormat").toInt(), 0 /* Text.PlainText */);
}

void tst_WActiveCombo::scaleText_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("read");
    // A whole number is written with one decimal, 2 as 2.0, and longer fractions are limited to
    // six decimals, nine threes becoming six.
    QTest::newRow("2") << "2"
                       << "2.0";
    QTest::newRow("1.25") << "1.25"
                          << "1.25";
    QTest::newRow("a third") << "0.333333333"
                             << "0.333333";
}

void tst_WActiveCombo::scaleText()
{
    QFETCH(QString, scale);
    QFETCH(QString, read);
    WActiveCombo *label = loadLabel();
    QVERIFY(label);
    label->setPropertyValue(PropertyIds::TextScale, scale);
    QCOMPARE(label->propertyValue(PropertyIds::TextScale).toString(), read);
}

void tst_WActiveCombo::elementsAndProperties()
{
    WActiveCombo *label = loadLabel();
    QVERIFY(label);
    QCOMPARE(label->sideMargins(), 10);
    QVERIFY(m_pControl->minimumHeight() >= 40);
    QSignalSpy separatorSpy(label, &WActiveCombo::separatorChanged);
    QVERIFY(label->processAttribute(QStringLiteral("color"), QStringLiteral("#ff102030")));
    QVERIFY(label->processAttribute(QStringLiteral("bordercolor"), QStringLiteral("#ff405060")));
    QVERIFY(label->processAttribute(QStringLiteral("borderwidth"), QStringLiteral("0")));
    QVERIFY(label->processAttribute(QStringLiteral("scale"), QStringLiteral("1.5")));
    // The name is known, so this counts as handled although the text is no number; the margin then
    // reads 0 instead of the 10 checked above.
    QVERIFY(label->processAttribute(QStringLiteral("sideMargins"), QStringLiteral("many")));
    label->setPropertyValue(PropertyIds::Separator, QStringLiteral(" / "));
    QCOMPARE(separatorSpy.count(), 1);
    QCOMPARE(label->propertyValue(PropertyIds::SideMargins).toInt(), 0);
    label->setPropertyValue(PropertyIds::SideMargins, QStringLiteral("20"));
    QCOMPARE(root(label)->property("anchors").value<QObject *>()->property("rightMargin").toInt(),
             20);

    const QByteArray xml = WidgetTest::widgetXml(label);
    QVERIFY(xml.startsWith("<activeroomcombo>"));
    QCOMPARE(WidgetTest::elementTexts(xml, "color"), QStringList{"#ff102030"});
    QCOMPARE(WidgetTest::elementTexts(xml, "bordercolor"), QStringList{"#ff405060"});
    QCOMPARE(WidgetTest::elementTexts(xml, "borderwidth"), QStringList{"0"});
    QCOMPARE(WidgetTest::elementTexts(xml, "separator"), QStringList{" / "});
    QCOMPARE(WidgetTest::elementTexts(xml, "sideMargins"), QStringList{"20"});
    QCOMPARE(WidgetTest::elementTexts(xml, "scale"), QStringList{"1.5"});
    // Read but never written; the names are not saved either.
    QVERIFY(WidgetTest::elementTexts(xml, "autosize").isEmpty());
    QVERIFY(!xml.contains("NOT_EMPTY"));
}

void tst_WActiveCombo::autosizeNeedsTheExactWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("autoSize");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("True") << "True" << false;
    QTest::newRow("false") << "false" << false;
}

void tst_WActiveCombo::autosizeNeedsTheExactWord()
{
    QFETCH(QString, text);
    QFETCH(bool, autoSize);
    WActiveCombo *label = loadLabel();
    QVERIFY(label);
    QVERIFY(label->processAttribute(QStringLiteral("autosize"), text));
    QCOMPARE(root(label)->property("autoSize").toBool(), autoSize);
}

void tst_WActiveCombo::removedLabelReceivesNoQueuedRefresh()
{
    FakeRoom room;
    room.names = {QStringLiteral("Room 2")};
    WActiveCombo *label = loadLabel(&room);
    QVERIFY(label);
    // Leaves a refresh waiting in the event queue while the label is removed. Nothing is compared
    // in this test: it passes if neither the pending call nor the second signal below reaches a
    // deleted label and cleanup finds no QML warning.
    emit room.queryResponseReady();
    m_pCanvas->home->removeChild(m_pControl, true);
    m_pControl = nullptr;
    // Flushes a deletion put off with deleteLater, which processEvents alone need not deliver, so
    // that the label is gone before the queued refresh gets its turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    emit room.queryResponseReady();
    QCoreApplication::processEvents();
}

QTEST_MAIN(tst_WActiveCombo)
#include "tst_WActiveCombo.moc"
