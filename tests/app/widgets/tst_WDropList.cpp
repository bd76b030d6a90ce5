// Drop lists: every source of entries and values, the alignment, choosing
// through the pop-up, sending, replies, parameter-set lists, edit mode, the
// pop-up outliving no list, and the element written back.
#include <QtTest>

#include "app/widgets/ChoiceFixture.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WDropList.h"

#include <limits>

using WidgetTest::Elements;

namespace {
// A node that answers a label list or a parameter-set list.
class ListNode : public HNode
{
public:
    // The list is overwritten even when the answer is false, so a node with empty labels clears
    // what the caller passed in and reports that it has no list.
    bool getLabelList(QStringList &list) override
    {
        list = labels;
        return !labels.isEmpty();
    }
    // The result depends on the names alone; the numbers are passed on unchecked, so a test has to
    // give setNumbers the same length as setNames itself.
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

// Put in front of a test's own elements by make(), so that the list covers an area that a click
// can hit.
const Elements kRect = {{"width", "200"}, {"height", "40"}};

// The two ends of int, where counting an index up from one or a reply down by one would overflow.
// The limit tests below are built round them.
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
} // namespace

// Tests build a list with make() from element pairs or with read() from panel XML, then drive it
// by clicks, by listSelect() or by transform.answer(), which plays a reply. What the list sends is
// collected in protocol.sent, in order. The mode manager and the delegate are single instances
// shared by the tests, so init() and cleanup() set and reset what the tests change in them.
class tst_WDropList : public QObject
{
    Q_OBJECT

private slots:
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
    void indexListAtTheIntLimits_data();
    void indexListAtTheIntLimits();
    void repliesAtTheIntLimits_data();
    void repliesAtTheIntLimits();

private:
    // The size comes first and the test's elements follow in the order given. The node stays null
    // for lists that take their entries from msg or file.
    WDropList *make(const Elements &elements, HNode *node = nullptr)
    {
        return m_pFix->make<WDropList>(QStringLiteral("droplist"), kRect + elements, node);
    }
    // A drop list "D" read from a panel file onto the panel, bound as make() binds.
    WDropList *read(const QByteArray &elements)
    {
        // The elements are spliced in as raw markup, so the caller must pass well-formed, already
        // escaped XML. The size repeats kRect, since this path does not go through make().
        const QByteArray xml =
            "<QVX><Controls><Control name=\"D\" type=\"DropList\"><Property name=\"widget\">"
            "<droplist><width>200</width><height>40</height>"
            + elements
            + "</droplist></Property><Property name=\"attributes\"></Property></Control>"
              "</Controls></QVX>";
        CControl *control = m_pFix->pCanvas->home->pasteXml(nullptr, xml);
        if (!control)
            return nullptr;
        control->setVisible(true);
        // Null when the control has no such widget; the binding below is then skipped and null is
        // returned, which callers must check.
        auto *list = qobject_cast<WDropList *>(control->findWidget(QStringLiteral("droplist")));
        if (list) {
            // The binding is done by hand because the list comes from the panel reader: answers
            // given to the fixture's transform then reach this list, and its sends land in
            // protocol.sent.
            m_pFix->transform.setAttributes(&control->attributes());
            list->setTransform(&m_pFix->transform);
            list->setProtocol(&m_pFix->protocol);
        }
        return list;
    }
    // Opens the pop-up as a user would, by a click on the list, and reads back what the list
    // holds. A null result means that the click opened nothing, which the edit mode test relies
    // on.
    QQuickItem *openPopup(WDropList *list)
    {
        m_pFix->click(m_pFix->centreOf(list));
        return qobject_cast<QQuickItem *>(list->popup());
    }
    // The centre of row i of an open pop-up.
    QPoint rowCentre(QQuickItem *popup, int i)
    {
        // The rows are in the pop-up's second child item, so this depends on the order in which
        // the pop-up declares its children.
        QQuickItem *body = popup->childItems().at(1);
        // A row is taken as three times the menu text size. The half added below aims at the
        // middle of a row: row 1 is hit 1.5 row heights down from the top of the body.
        const qreal rowHeight = m_pFix->pCanvas->intrf()->property("menuTextSize").toReal() * 3;
        return body->mapToScene(QPointF(body->width() / 2, (i + 0.5) * rowHeight)).toPoint();
    }

    // Made in init() and deleted in cleanup(), so sent values and lists do not carry over from one
    // test to the next.
    WidgetTest::ChoiceFixture *m_pFix = nullptr;
    // A guarded pointer, because the item belongs to the frame's content item and is destroyed
    // along with it, not by this class.
    QPointer<QQuickItem> m_pCanvasItem;
};

void tst_WDropList::init()
{
    // The collected warnings are shared between tests and cleanup() fails on whatever is in them,
    // so leftovers must go before anything is built.
    WidgetTest::qmlWarnings().clear();
    m_pFix = new WidgetTest::ChoiceFixture;
    QVERIFY(QTest::qWaitForWindowExposed(&m_pFix->pCanvas->env.frame));
    // The canvas the running view hands the mode manager, over the whole view.
    m_pCanvasItem = new QQuickItem(m_pFix->pCanvas->env.frame.contentItem());
    m_pCanvasItem->setSize(QSizeF(400, 400));
    // Stacked over siblings with a lower z, so a pop-up placed on it lies above the list and gets
    // the clicks first.
    m_pCanvasItem->setZ(5);
    VModeManager::instance()->setCanvasObject(m_pCanvasItem);
}

void tst_WDropList::cleanup()
{
    // The fixture goes before the mode manager loses its canvas, so a list that is destroyed with
    // a pop-up still open finds the manager as it was during the test.
    delete m_pFix;
    m_pFix = nullptr;
    // Without this the manager would keep pointing at the canvas item of a finished test.
    VModeManager::instance()->setCanvasObject(nullptr);
    WDelegate::instance()->setProjectPath(QString());
    // Checked last, so that warnings raised while the fixture is torn down count as well.
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WDropList::sourcesFillEntriesAndValues_data()
{
    QTest::addColumn<Elements>("elements");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<bool>("warns");
    // With no index element the values count up from one.
    QTest::newRow("msg") << Elements{{"msg", "BGM source 1,BGM source 2"}}
                         << QStringList{"BGM source 1", "BGM source 2"} << QList<int>{1, 2}
                         << false;
    // The empty section ends the list: "a,,b" gives only "a", and "b" is dropped rather than moved
    // up.
    QTest::newRow("msg stops at empty section")
        << Elements{{"msg", "a,,b"}} << QStringList{"a"} << QList<int>{1} << false;
    // A 0 in the index marks it as zero-based, and every number is raised by one: 0,1,2 becomes
    // 1,2,3.
    QTest::newRow("zero-based index") << Elements{{"msg", "a,b,c"}, {"index", "0,1,2"}}
                                      << QStringList{"a", "b", "c"} << QList<int>{1, 2, 3} << false;
    // Without a 0 the numbers are taken as they stand, gaps included.
    QTest::newRow("index kept") << Elements{{"msg", "a,b"}, {"index", "5,7"}}
                                << QStringList{"a", "b"} << QList<int>{5, 7} << false;
    // Unlike an empty section in msg, an empty line in a file is an entry of its own and uses up a
    // value, so "third" gets 3.
    QTest::newRow("file beside panel")
        << Elements{{"file", "droplist-lines.txt"}} << QStringList{"first", "", "third"}
        << QList<int>{1, 2, 3} << false;
    // Names that are more than a plain file name: a parent folder, an absolute path, a subfolder,
    // a backslash, a drive prefix. Each is refused with a warning and leaves the list empty.
    for (const char *name : {"../droplist-lines.txt", "/etc/hostname", "data/droplist-lines.txt",
                             "..\\droplist-lines.txt", "C:droplist-lines.txt", ".."})
        QTest::newRow(name) << Elements{{"file", name}} << QStringList{} << QList<int>{} << true;
}

// The project path is set to the list file itself, not to its folder, so the row that names
// droplist-lines.txt finds it beside that path.
void tst_WDropList::sourcesFillEntriesAndValues()
{
    QFETCH(Elements, elements);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, values);
    QFETCH(bool, warns);
    // Read as from a panel file in the fixtures' folder.
    WDelegate::instance()->setProjectPath(QFINDTESTDATA("data/droplist-lines.txt"));
    // Must be set up before make(), since the file is read while the list is built. The test also
    // fails if the announced warning never comes.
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
    // Label lists count from zero, unlike msg lists, whose values start at one.
    QCOMPARE(list->values(), (QList<int>{0, 1}));
    // The alignment is read without regard to case and kept in one spelling, so "CENTER" comes
    // back, and is saved, as "Center".
    QCOMPARE(list->propertyValue(PropertyIds::Alignment).toString(), QStringLiteral("Center"));
    QCOMPARE(list->rootProperty("horizontalAlignment").toInt(), int(Qt::AlignHCenter));

    const QByteArray xml = WidgetTest::widgetXml(list);
    QCOMPARE(WidgetTest::elementTexts(xml, "sourceList"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "align"), QStringList{"Center"});
    // Read back: "index" makes the values one-based, "sourceList" reads them again.
    Elements again;
    // The first step enters the root element; the loop then takes its children one by one as name
    // and text. A child with elements inside it would make readElementText() fail, so this suits
    // flat widgets only.
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    while (reader.readNextStartElement())
        again.append({reader.name().toString(), reader.readElementText()});
    // Goes to the fixture directly, so that kRect is not put in front of the saved elements. The
    // same node is passed because the labels are asked from it again.
    WDropList *reopened = m_pFix->make<WDropList>(QStringLiteral("droplist"), again, node, false);
    QCOMPARE(reopened->entries(), node->labels);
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
    QPointer<QQuickItem> guard = popup;
    // It is put on the canvas, whatever the list's own parent.
    QCOMPARE(popup->parentItem(), m_pCanvasItem.data());
    // Row 1 is the second entry, so its value 2 is sent while the current index becomes 1.
    m_pFix->click(rowCentre(popup, 1));
    QCOMPARE(m_pFix->protocol.sent, QList<int>{2});
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("Two"));
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    // The manager lets go of the pop-up at once, but the item itself may be deleted only when the
    // event loop runs, so its end is waited for.
    QTRY_VERIFY(guard.isNull());

    // The entry already shown is not sent again.
    popup = openPopup(list);
    m_pFix->click(rowCentre(popup, 1));
    // Still the single 2 from the first choice: choosing the entry already shown closes the pop-up
    // without a second send.
    QCOMPARE(m_pFix->protocol.sent, QList<int>{2});
}

void tst_WDropList::repliesSelectTheirEntry()
{
    WDropList *list = make({{"msg", "a,b,c"}, {"index", "10,20,30"}});
    // The reply is looked up among the values, not used as a position: 30 is third in 10,20,30 and
    // so selects index 2.
    m_pFix->transform.answer(30);
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("c"));
    // No position holds 40: the text stays, the index is none.
    m_pFix->transform.answer(40);
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("c"));
    // A reply only changes what is shown. Sending it on would echo each answer back to where it
    // came from.
    QVERIFY(m_pFix->protocol.sent.isEmpty());
}

void tst_WDropList::parameterSetListResendsAndCountsFromOne()
{
    auto *node = new ListNode;
    node->setTitle(QStringLiteral("PSetList"));
    node->setNames = {"Day", "Night", "Party"};
    // These numbers differ from the positions on purpose of the check below: choosing entry 2 has
    // to send 3, its place counted from one, and not 12.
    node->setNumbers = {4, 9, 12};
    WDropList *list = make({{"node", "ItemAndIndexes"}, {"index1ForQuery", "2"}}, node);
    QCOMPARE(list->entries(), node->setNames);
    QCOMPARE(m_pFix->transform.index1(), 2);
    list->listSelect(2);
    // The same entry twice gives two sends. A msg list would drop the second, but a parameter set
    // can be called up again.
    list->listSelect(2);
    QCOMPARE(m_pFix->protocol.sent, (QList<int>{3, 3}));
    // Moves the selection away from "Party", so the reply 3 must bring it back: 3 less one is
    // index 2.
    list->listSelect(0);
    m_pFix->transform.answer(3);
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("Party"));
}

void tst_WDropList::cancelAndEditModeChangeNothing()
{
    WDropList *list = make({{"msg", "a,b"}});
    // Gives the list a known state, index 0 showing "a", against which both ways of leaving the
    // pop-up are compared.
    m_pFix->transform.answer(1);
    QQuickItem *popup = openPopup(list);
    QVERIFY(popup);
    // A click in the corner of the window closes the pop-up without a choice; the second way,
    // cancel() on the manager, follows.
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
    // In edit mode the same click opens no pop-up, so the helper returns null.
    QCOMPARE(openPopup(list), nullptr);
}

void tst_WDropList::removedListClosesItsPopup()
{
    WDropList *list = make({{"msg", "a,b"}});
    QPointer<QQuickItem> popup = openPopup(list);
    QVERIFY(popup);
    // The control made last is the last child of the panel, so it is the one that holds this list.
    CControl *control = m_pFix->pCanvas->home->at(m_pFix->pCanvas->home->count() - 1);
    // Hidden, as an undone drop leaves it for redo.
    control->setVisible(false);
    // Hiding the control is enough to end the pop-up; it must not stay modal over a list that
    // cannot be seen.
    QTRY_VERIFY(popup.isNull());
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    control->setVisible(true);
    popup = openPopup(list);
    QVERIFY(popup);
    m_pFix->pCanvas->home->removeChild(control, true);
    // Runs pending deferred deletions now, as the test has no event loop of its own that would
    // return and do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(popup.isNull());
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    // Called with the list gone and nothing modal, to show that the manager keeps no hold on
    // either of them.
    VModeManager::instance()->cancel();
}

void tst_WDropList::entriesShowAsPlainText()
{
    WDropList *list = make({{"msg", "<b>x</b>"}});
    // Choosing the entry puts its text into the closed list, where markup would take effect if the
    // text item interpreted it.
    list->listSelect(0);
    auto *root = qobject_cast<QQuickItem *>(list->rootItem());
    auto *shown = root->findChild<QQuickItem *>(QStringLiteral("shown"));
    QCOMPARE(shown->property("text").toString(), QStringLiteral("<b>x</b>"));
    QCOMPARE(shown->property("textFormat").toInt(), 0 /* Text.PlainText */);
}

void tst_WDropList::writesItsElements()
{
    // No 0 in the index, so 3,4 is written back unchanged; "right" is saved in its fixed spelling
    // "Right". Elements that were not given, checked at the end, are not written at all.
    WDropList *list =
        make({{"msg", "a,b"}, {"index", "3,4"}, {"hasBorder", "1"}, {"align", "right"}});
    const QByteArray xml = WidgetTest::widgetXml(list);
    QCOMPARE(WidgetTest::elementTexts(xml, "msg"), QStringList{"a,b"});
    QCOMPARE(WidgetTest::elementTexts(xml, "index"), QStringList{"3,4"});
    QCOMPARE(WidgetTest::elementTexts(xml, "hasBorder"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "align"), QStringList{"Right"});
    QVERIFY(WidgetTest::elementTexts(xml, "index1ForQuery").isEmpty());
    QVERIFY(WidgetTest::elementTexts(xml, "sourceList").isEmpty());
}

void tst_WDropList::indexListAtTheIntLimits_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("warning"); // empty: none
    // Anchored at both ends, so the whole message must match, including the control's name and the
    // number that stays.
    const QString stays = QStringLiteral("^Drop list \"D\": the index 2147483647 cannot be "
                                         "counted from one; it stays 2147483647\\.$");
    // The text is escaped so that characters with a meaning in regular expressions are matched as
    // themselves.
    const auto refused = [](const char *text) {
        return QStringLiteral("^Control \"D\": index \"%1\" not usable; defaults kept\\.$")
            .arg(QRegularExpression::escape(QLatin1String(text)));
    };
    // The 0 makes the list one-based and turns into 1, but the largest int has no successor; it
    // keeps its value and a warning says so.
    QTest::newRow("int max beside 0") << QByteArray("0,2147483647") << QList<int>{1, kMax} << stays;
    // With no 0 beside it nothing is added, so there is no overflow and no warning.
    QTest::newRow("int max") << QByteArray("2147483647") << QList<int>{kMax} << QString();
    // Adding one to the smallest int fits, so the shift goes through silently.
    QTest::newRow("int min beside 0")
        << QByteArray("-2147483648,0") << QList<int>{kMin + 1, 1} << QString();
    QTest::newRow("int min") << QByteArray("-2147483648") << QList<int>{kMin} << QString();
    // A number that does not fit reads as 0, which makes the list one-based.
    QTest::newRow("past int max") << QByteArray("5,2147483648") << QList<int>{6, 1}
                                  << refused("2147483648");
    QTest::newRow("past int min") << QByteArray("5,-2147483649") << QList<int>{6, 1}
                                  << refused("-2147483649");
    QTest::newRow("nan") << QByteArray("5,nan") << QList<int>{6, 1} << refused("nan");
    QTest::newRow("negative") << QByteArray("-3,-1") << QList<int>{-3, -1} << QString();
    // The shift is done once: -1 becomes 0, and that new 0 does not set off another round.
    QTest::newRow("negative beside 0") << QByteArray("-1,0") << QList<int>{0, 1} << QString();
}

// Every value of the list is what a choice of its entry sends.
void tst_WDropList::indexListAtTheIntLimits()
{
    QFETCH(QByteArray, index);
    QFETCH(QList<int>, values);
    QFETCH(QString, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    // The pattern matches any warning that has text. An announced one is taken out first by
    // ignoreMessage(), so only unexpected warnings fail the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // Read as a panel rather than made, because the expected warnings name the control "D".
    WDropList *list = read("<msg>a,b</msg><index>" + index + "</index>");
    QVERIFY(list);
    QCOMPARE(list->values(), values);
    // Some rows give one index for two entries; the comparison then allows a single send for the
    // whole loop.
    for (int i = 0; i < list->entries().size(); ++i)
        list->listSelect(i);
    QCOMPARE(m_pFix->protocol.sent, values);
}

void tst_WDropList::repliesAtTheIntLimits_data()
{
    QTest::addColumn<bool>("setList");
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("warns");
    // A parameter-set list counts its entries from one; "Night" is shown before.
    QTest::newRow("set list int min") << true << kMin << -1 << "Night" << true;
    // One is taken off the reply, giving an index far past the three entries; it is kept, but the
    // text stays. The smallest int, in the row above, cannot be lowered and ends at -1 with a
    // warning.
    QTest::newRow("set list int max") << true << kMax << kMax - 1 << "Night" << false;
    QTest::newRow("set list negative") << true << -1 << -2 << "Night" << false;
    QTest::newRow("set list 0") << true << 0 << -1 << "Night" << false;
    QTest::newRow("set list last") << true << 3 << 2 << "Party" << false;
    // Reply 4 gives index 3, one past the last entry, so again only the index moves.
    QTest::newRow("set list past the end") << true << 4 << 3 << "Night" << false;
    // Any other list finds the reply among its values.
    QTest::newRow("values int min") << false << kMin << 0 << "Day" << false;
    // Found as the third value, so no arithmetic is done on the reply and the limit needs no
    // special care. A reply that is not among the values gives -1.
    QTest::newRow("values int max") << false << kMax << 2 << "Party" << false;
    QTest::newRow("values negative") << false << -1 << -1 << "Night" << false;
    QTest::newRow("values 0") << false << 0 << -1 << "Night" << false;
}

void tst_WDropList::repliesAtTheIntLimits()
{
    QFETCH(bool, setList);
    QFETCH(int, reply);
    QFETCH(int, current);
    QFETCH(QString, shown);
    QFETCH(bool, warns);
    WDropList *list = nullptr;
    if (setList) {
        auto *node = new ListNode;
        node->setTitle(QStringLiteral("PSetList"));
        node->setNames = {"Day", "Night", "Party"};
        node->setNumbers = {4, 9, 12};
        list = make({{"node", "ItemAndIndexes"}, {"index1ForQuery", "2"}}, node);
        // Shows "Night", index 1, first, so a row can tell text that stayed from text that was
        // set.
        m_pFix->transform.answer(2);
    } else {
        // The index has no 0, so both int limits are kept as values.
        list = make({{"msg", "Day,Night,Party"}, {"index", "-2147483648,5,2147483647"}});
        m_pFix->transform.answer(5);
    }
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("Night"));
    if (warns)
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral(
                              "^Drop list .*: the reply -2147483648 names no parameter set\\.$")));
    // Set only after the starting reply, so both this and the expected warning concern the reply
    // under test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    m_pFix->transform.answer(reply);
    QCOMPARE(list->currentIndex(), current);
    QCOMPARE(list->rootProperty("currentText").toString(), shown);
    QVERIFY(m_pFix->protocol.sent.isEmpty());
}

QTEST_MAIN(tst_WDropList)
#include "tst_WDropList.moc"
