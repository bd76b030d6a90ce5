// Drop lists: every source of entries and values, the alignment, choosing
// through the pop-up, sending, replies, parameter-set lists, edit mode, the
// pop-up outliving no list, and the element written back.
#include <QtTest>

#include "ChoiceFixture.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WDropList.h"

using WidgetTest::Elements;

namespace {
// A node that answers a label list or a parameter-set list.
class ListNode : public HNode
{
public:
    // An empty label list answers false, so a node whose labels were not set counts as having no
    // list.
    bool getLabelList(QStringList &list) override
    {
        list = labels;
        return !labels.isEmpty();
    }
    // The names alone decide the answer. The numbers are passed on unchecked, so a test sets both
    // lists to the same length itself.
    bool getParameterSetList(QStringList &names, QList<int> &numbers) override
    {
        names = setNames;
        numbers = setNumbers;
        return !setNames.isEmpty();
    }
    QStringList labels;
    QStringList setNames;
    QList<int> setNumbers;
};

// Put in front of each list's own elements by make(), so a test names only what it is about.
const Elements kRect = {{"width", "200"}, {"height", "40"}};
} // namespace

class tst_WDropList : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each data row, so no list, pop-up or
    // sent value carries over from one row to the next.
    void init();
    void cleanup();

    void sourcesFillEntriesAndValues_data();
    void sourcesFillEntriesAndValues();
    void labelListSurvivesSaveAndReopen();
    void choosingInPopupSendsAndShows();
    void repliesSelectTheirEntry();
    void parameterSetListResendsAndCountsFromOne();
    void cancelAndEditModeChangeNothing();
    void removedListClosesItsPopup();
    void entriesShowAsPlainText();
    void writesItsElements();

private:
    WDropList *make(const Elements &elements, HNode *node = nullptr)
    {
        return m_pFix->make<WDropList>(QStringLiteral("droplist"), kRect + elements, node);
    }
    // Clicks the list and then asks it for its pop-up. The result is null when the click opened
    // nothing, which the edit mode test relies on.
    QQuickItem *openPopup(WDropList *list)
    {
        m_pFix->click(m_pFix->centreOf(list));
        return qobject_cast<QQuickItem *>(list->popup());
    }
    // The centre of row i of an open pop-up.
    QPoint rowCentre(QQuickItem *popup, int i)
    {
        // The body is taken by position, as the pop-up's second child. A child put before it in
        // the QML would send the clicks to the wrong item.
        QQuickItem *body = popup->childItems().at(1);
        // Rows are three text sizes high and must stay in step with the pop-up's QML. With a text
        // size of 10 a row is 30 high, and row 1 has its centre at 1.5 * 30 = 45 from the top of
        // the body.
        const qreal rowHeight = m_pFix->pCanvas->intrf()->property("menuTextSize").toReal() * 3;
        return body->mapToScene(QPointF(body->width() / 2, (i + 0.5) * rowHeight)).toPoint();
    }

    WidgetTest::ChoiceFixture *m_pFix = nullptr;
    // The item belongs to the frame's content item through its constructor. The guarded pointer
    // turns null when that parent takes the item with it, so it is not deleted here.
    QPointer<QQuickItem> m_pCanvasItem;
};

void tst_WDropList::init()
{
    // The warnings gather in one list shared by all tests. Emptying it first lets cleanup() judge
    // this test alone.
    WidgetTest::qmlWarnings().clear();
    m_pFix = new WidgetTest::ChoiceFixture;
    // Clicks need a window that is on screen. On failure QVERIFY returns from here at once, before
    // a canvas is set.
    QVERIFY(QTest::qWaitForWindowExposed(&m_pFix->pCanvas->env.frame));
    // The canvas the running view hands the mode manager, over the whole view.
    m_pCanvasItem = new QQuickItem(m_pFix->pCanvas->env.frame.contentItem());
    m_pCanvasItem->setSize(QSizeF(400, 400));
    // Raised above siblings of a lower z, so that a pop-up put on this item is drawn over the
    // widgets and gets the clicks first.
    m_pCanvasItem->setZ(5);
    VModeManager::instance()->setCanvasObject(m_pCanvasItem);
}

void tst_WDropList::cleanup()
{
    // The mode manager and the delegate are reached through instance() and stay on after the
    // fixture, so the canvas and the project path set during a test are taken back by hand.
    delete m_pFix;
    m_pFix = nullptr;
    VModeManager::instance()->setCanvasObject(nullptr);
    WDelegate::instance()->setProjectPath(QString());
    // Checked last, so that QML warnings raised while the fixture is torn down also fail the test.
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WDropList::sourcesFillEntriesAndValues_data()
{
    QTest::addColumn<Elements>("elements");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("values");
    // Whether making the list must log that its file was ignored.
    QTest::addColumn<bool>("warns");
    QTest::newRow("msg") << Elements{{"msg", "BGM source 1,BGM source 2"}}
                         << QStringList{"BGM source 1", "BGM source 2"} << QList<int>{1, 2}
                         << false;
    // An empty section ends the list: "b" is dropped, not moved up to second place.
    QTest::newRow("msg stops at empty section")
        << Elements{{"msg", "a,,b"}} << QStringList{"a"} << QList<int>{1} << false;
    // An index that starts at 0 is shifted by one, so 0,1,2 gives the values 1,2,3. The next row,
    // starting at 5, is taken as it stands.
    QTest::newRow("zero-based index") << Elements{{"msg", "a,b,c"}, {"index", "0,1,2"}}
                                      << QStringList{"a", "b", "c"} << QList<int>{1, 2, 3} << false;
    QTest::newRow("index kept") << Elements{{"msg", "a,b"}, {"index", "5,7"}}
                                << QStringList{"a", "b"} << QList<int>{5, 7} << false;
    // A blank line in the file stays as an empty entry with a value of its own, here 2. This
    // differs from "msg", where an empty section ends the list.
    QTest::newRow("file beside panel")
        << Elements{{"file", "droplist-lines.txt"}} << QStringList{"first", "", "third"}
        << QList<int>{1, 2, 3} << false;
    // Only a plain name beside the panel is read. Names with a folder, a way up, a root, a
    // backslash or a drive prefix leave the list empty, and the last forms must be refused on
    // every platform.
    for (const char *name : {"../droplist-lines.txt", "/etc/hostname", "data/droplist-lines.txt",
                             "..\\droplist-lines.txt", "C:droplist-lines.txt", ".."})
        QTest::newRow(name) << Elements{{"file", name}} << QStringList{} << QList<int>{} << true;
}

void tst_WDropList::sourcesFillEntriesAndValues()
{
    QFETCH(Elements, elements);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, values);
    QFETCH(bool, warns);
    // Read as from a panel file in the fixtures' folder.
    WDelegate::instance()->setProjectPath(QFINDTESTDATA("data/droplist-lines.txt"));
    // The expected message has to be announced before make(), which reads the file and logs it. Qt
    // Test also fails the row if the message never comes.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("list file .* ignored"));
    WDropList *list = make(elements);
    QVERIFY(list);
    QCOMPARE(list->entries(), entries);
    QCOMPARE(list->values(), values);
}

void tst_WDropList::labelListSurvivesSaveAndReopen()
{
    auto *node = new ListNode;
    node->labels = {"Room A", "Room B"};
    WDropList *list = make({{"sourceList", "1"}, {"align", "CENTER"}}, node);
    // Values of a label list count from 0, while those of "msg" count from 1.
    QCOMPARE(list->values(), (QList<int>{0, 1}));
    // The element said "CENTER". The property gives back the one spelling that is also saved.
    QCOMPARE(list->propertyValue(PropertyIds::Alignment).toString(), QStringLiteral("Center"));
    QCOMPARE(list->rootProperty("horizontalAlignment").toInt(), int(Qt::AlignHCenter));

    const QByteArray xml = WidgetTest::widgetXml(list);
    QCOMPARE(WidgetTest::elementTexts(xml, "sourceList"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "align"), QStringList{"Center"});
    // Read back: "index" makes the values one-based, "sourceList" reads them again.
    Elements again;
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    // readElementText() moves past the closing tag, so each turn starts at the next sibling. The
    // pairs keep the order of the file, which matters because a later element can override an
    // earlier one.
    while (reader.readNextStartElement())
        again.append({reader.name().toString(), reader.readElementText()});
    // Calls the fixture directly, not make(), so that kRect is not added to the elements just read
    // back.
    WDropList *reopened = m_pFix->make<WDropList>(QStringLiteral("droplist"), again, node, false);
    QCOMPARE(reopened->entries(), node->labels);
    // Values of 1 and 2 here would mean that "index" had the last word over the node's own list.
    QCOMPARE(reopened->values(), (QList<int>{0, 1}));
    QCOMPARE(reopened->alignmentText(), QStringLiteral("Center"));
}

void tst_WDropList::choosingInPopupSendsAndShows()
{
    WDropList *list = make({{"msg", "One,Two,Three"}});
    QQuickItem *popup = openPopup(list);
    QVERIFY(popup);
    QCOMPARE(VModeManager::instance()->modalObject(), popup);
    QCOMPARE(popup->property("model").toStringList(), list->entries());
    // Choosing destroys the pop-up, so the plain pointer must not be used after the click. The
    // guard shows when it is gone.
    QPointer<QQuickItem> guard = popup;
    // It is put on the canvas, whatever the list's own parent.
    QCOMPARE(popup->parentItem(), m_pCanvasItem.data());
    // Row 1 is "Two". Its value, 2, is what gets sent, while currentIndex counts from 0 and
    // becomes 1.
    m_pFix->click(rowCentre(popup, 1));
    QCOMPARE(m_pFix->protocol.sent, QList<int>{2});
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("Two"));
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    // The manager lets go of the pop-up at once, but the item itself goes later, so the event loop
    // has to run before the guard turns null.
    QTRY_VERIFY(guard.isNull());

    // The entry already shown is not sent again.
    popup = openPopup(list);
    m_pFix->click(rowCentre(popup, 1));
    QCOMPARE(m_pFix->protocol.sent, QList<int>{2});
}

void tst_WDropList::repliesSelectTheirEntry()
{
    WDropList *list = make({{"msg", "a,b,c"}, {"index", "10,20,30"}});
    // A reply is looked up among the values, not used as a position: 30 stands third in 10,20,30,
    // which gives index 2.
    m_pFix->transform.answer(30);
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("c"));
    // No position holds 40: the text stays, the index is none.
    m_pFix->transform.answer(40);
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("c"));
    // Selecting by a reply must not send, or every answer would be echoed back as a new command.
    QVERIFY(m_pFix->protocol.sent.isEmpty());
}

void tst_WDropList::parameterSetListResendsAndCountsFromOne()
{
    auto *node = new ListNode;
    node->setTitle(QStringLiteral("PSetList"));
    node->setNames = {"Day", "Night", "Party"};
    // Numbers that differ from the positions show which of the two is sent: the third entry sends
    // 3, not 12.
    node->setNumbers = {4, 9, 12};
    WDropList *list = make({{"node", "ItemAndIndexes"}, {"index1ForQuery", "2"}}, node);
    QCOMPARE(list->entries(), node->setNames);
    QCOMPARE(m_pFix->transform.index1(), 2);
    list->listSelect(2);
    // Unlike a "msg" list, a parameter-set list sends the entry already shown once more, so two
    // equal choices give two values.
    list->listSelect(2);
    QCOMPARE(m_pFix->protocol.sent, (QList<int>{3, 3}));
    // Moves off the third entry, so that the reply of 3 has to select it again for the checks
    // below to hold.
    list->listSelect(0);
    m_pFix->transform.answer(3);
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("Party"));
}

void tst_WDropList::cancelAndEditModeChangeNothing()
{
    WDropList *list = make({{"msg", "a,b"}});
    // Gives the list a selection first, so that a cancel that disturbed it would show.
    m_pFix->transform.answer(1);
    QQuickItem *popup = openPopup(list);
    QVERIFY(popup);
    // A click in the corner of the view, off the list's rows, closes the pop-up without choosing.
    // Cancelling through the mode manager is tried next.
    m_pFix->click(QPoint(2, 2));
    QCOMPARE(list->popup(), nullptr);
    popup = openPopup(list);
    VModeManager::instance()->cancel();
    QCOMPARE(list->popup(), nullptr);
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("a"));
    QVERIFY(m_pFix->protocol.sent.isEmpty());

    m_pFix->pCanvas->setEditMode(true);
    QCOMPARE(openPopup(list), nullptr);
}

void tst_WDropList::removedListClosesItsPopup()
{
    WDropList *list = make({{"msg", "a,b"}});
    QPointer<QQuickItem> popup = openPopup(list);
    QVERIFY(popup);
    // make() added the list last, so its control is the last child of home.
    CControl *control = m_pFix->pCanvas->home->at(m_pFix->pCanvas->home->count() - 1);
    // Hidden, as an undone drop leaves it for redo.
    control->setVisible(false);
    QTRY_VERIFY(popup.isNull());
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    // Shown again, the list must be able to open a new pop-up, so closing the first may leave
    // nothing behind that blocks it.
    control->setVisible(true);
    popup = openPopup(list);
    QVERIFY(popup);
    m_pFix->pCanvas->home->removeChild(control, true);
    // Objects given to deleteLater() go only when their deferred delete event is handled. Sending
    // these events here removes the control without waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(popup.isNull());
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    // Nothing is modal any more. This call has no check after it and only has to get by without
    // touching the deleted pop-up or list.
    VModeManager::instance()->cancel();
}

void tst_WDropList::entriesShowAsPlainText()
{
    WDropList *list = make({{"msg", "<b>x</b>"}});
    list->listSelect(0);
    auto *root = qobject_cast<QQuickItem *>(list->rootItem());
    // Found by the objectName in the list's QML. Renaming it there gives null here.
    auto *shown = root->findChild<QQuickItem *>(QStringLiteral("shown"));
    // The text property holds the tags in any format, so only the format checked next proves that
    // they are shown and not interpreted.
    QCOMPARE(shown->property("text").toString(), QStringLiteral("<b>x</b>"));
    QCOMPARE(shown->property("textFormat").toInt(), 0 /* Text.PlainText */);
}

void tst_WDropList::writesItsElements()
{
    WDropList *list =
        make({{"msg", "a,b"}, {"index", "3,4"}, {"hasBorder", "1"}, {"align", "right"}});
    const QByteArray xml = WidgetTest::widgetXml(list);
    QCOMPARE(WidgetTest::elementTexts(xml, "msg"), QStringList{"a,b"});
    QCOMPARE(WidgetTest::elementTexts(xml, "index"), QStringList{"3,4"});
    QCOMPARE(WidgetTest::elementTexts(xml, "hasBorder"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "align"), QStringList{"Right"});
    // Elements the panel never gave are left out of the saved XML, not written with a default.
    QVERIFY(WidgetTest::elementTexts(xml, "index1ForQuery").isEmpty());
    QVERIFY(WidgetTest::elementTexts(xml, "sourceList").isEmpty());
}

QTEST_MAIN(tst_WDropList)
#include "tst_WDropList.moc"
