// Text links: the parameter-set template's elements, click and reply paths
// without the button's reply window, the lit colours, label reload, the
// button mode and the element written back.
#include <QtTest>

#include "app/widgets/ChoiceFixture.h"
#include "WTextLink.h"

using WidgetTest::Elements;

namespace {
// Sets the label and index straight on the node, so a test can supply the two values that "?"
// elements are filled from.
class SetNode : public HNode
{
public:
    SetNode(const QString &label, int index)
    {
        setLabel(label);
        m_index = index;
    }
};

const Elements kRect = {{"width", "80"}, {"height", "40"}};
} // namespace

class tst_WTextLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parameterSetTemplateTakesLabelAndIndex();
    void withoutNodeOnlyParamidxCounts();
    void clickSendsIndexAndRepliesLightIt();
    void clickSendsNothingInEditModeOrUnbound();
    void labelReloadRenamesOnlyOldLabel();
    void writesTextIndexButtonThenMode();
    void textShowsAsPlainText();

private:
    WTextLink *make(const Elements &elements, HNode *node = nullptr, bool bind = true)
    {
        return m_pFix->make<WTextLink>(QStringLiteral("textlink"), kRect + elements, node, bind);
    }
    // Looks the item up by its QML objectName. findChild gives null for an unknown name, and the
    // callers use the result unchecked, so a renamed item in the QML file must be renamed here as
    // well.
    QQuickItem *child(WTextLink *link, const char *name)
    {
        return qobject_cast<QQuickItem *>(link->rootItem())
            ->findChild<QQuickItem *>(QLatin1String(name));
    }
    // Both colours are read from the canvas interface, so the tests follow the palette instead of
    // repeating its values.
    QColor accent() { return m_pFix->pCanvas->intrf()->property("accentColor").value<QColor>(); }
    QColor inactive() { return m_pFix->pCanvas->intrf()->property("linkInActive").value<QColor>(); }

    WidgetTest::ChoiceFixture *m_pFix = nullptr;
};

void tst_WTextLink::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pFix = new WidgetTest::ChoiceFixture;
    // Clicks need a window that is on screen. A failure here makes QtTest skip the test function
    // instead of running it without one.
    QVERIFY(QTest::qWaitForWindowExposed(&m_pFix->pCanvas->env.frame));
}

void tst_WTextLink::cleanup()
{
    delete m_pFix;
    m_pFix = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WTextLink::parameterSetTemplateTakesLabelAndIndex()
{
    // Both "?" elements take their value from the node: the text becomes "Evening" and the index
    // 3.
    WTextLink *link =
        make({{"text", "?"}, {"index", "?"}, {"scale", "1.5"}}, new SetNode("Evening", 3));
    QVERIFY(link);
    QCOMPARE(link->rootProperty("text").toString(), QStringLiteral("Evening"));
    QCOMPARE(link->index(), 3);
    QCOMPARE(link->rootProperty("index").toInt(), 3);
    QCOMPARE(link->rootProperty("hasText").toBool(), true);
    QCOMPARE(link->rootProperty("hasImage").toBool(), false);
}

void tst_WTextLink::withoutNodeOnlyParamidxCounts()
{
    // Without a node even the literal text "Day" is dropped, and the "?" index stays at -1.
    WTextLink *link = make({{"text", "Day"}, {"index", "?"}});
    QCOMPARE(link->rootProperty("text").toString(), QString());
    QCOMPARE(link->index(), -1);
    link = make({{"paramidx", "7"}});
    QCOMPARE(link->index(), 7);
    QCOMPARE(link->rootProperty("index").toInt(), 7);
}

void tst_WTextLink::clickSendsIndexAndRepliesLightIt()
{
    // The explicit paramidx wins over the node's index, so the click below sends 2 and not 9.
    WTextLink *link = make({{"text", "?"}, {"paramidx", "2"}}, new SetNode("Two", 9));
    QQuickItem *caption = child(link, "caption");
    QCOMPARE(caption->property("color").value<QColor>(), inactive());
    m_pFix->click(m_pFix->centreOf(link));
    QCOMPARE(m_pFix->protocol.sent, QList<int>{2});
    QCOMPARE(link->rootProperty("flash").toBool(), true);
    // The flash ends by itself some time after the click, so this polls while the event loop runs.
    QTRY_COMPARE(link->rootProperty("flash").toBool(), false);
    // Right after the click the reply is shown: no reply window.
    m_pFix->transform.answer(2);
    QCOMPARE(link->current(), 2);
    QCOMPARE(caption->property("color").value<QColor>(), accent());
    // The border is a grouped QML property: it is fetched as an object first, and its colour is
    // read from that.
    QCOMPARE(child(link, "frame")
                 ->property("border")
                 .value<QObject *>()
                 ->property("color")
                 .value<QColor>(),
             accent());
    // A reply of 3 differs from the link's index 2, so the caption goes back to the inactive
    // colour.
    m_pFix->transform.answer(3);
    QCOMPARE(caption->property("color").value<QColor>(), inactive());
    // The reply is not sent back.
    QCOMPARE(m_pFix->protocol.sent, QList<int>{2});
}

void tst_WTextLink::clickSendsNothingInEditModeOrUnbound()
{
    WTextLink *link = make({{"paramidx", "2"}});
    m_pFix->pCanvas->setEditMode(true);
    m_pFix->click(m_pFix->centreOf(link));
    // Edit mode must be off before the next click, or that click would show nothing about the
    // missing binding.
    m_pFix->pCanvas->setEditMode(false);
    // With y at 100 this link lies clear of the first one, which is 40 high, so the click can only
    // hit this one.
    WTextLink *unbound = make({{"paramidx", "4"}, {"y", "100"}}, nullptr, false);
    m_pFix->click(m_pFix->centreOf(unbound));
    // The flash proves that the click arrived, so the empty send list is due to the missing
    // binding and not to a missed click.
    QCOMPARE(unbound->rootProperty("flash").toBool(), true);
    QVERIFY(m_pFix->protocol.sent.isEmpty());
}

void tst_WTextLink::labelReloadRenamesOnlyOldLabel()
{
    auto *node = new SetNode("Evening", 1);
    WTextLink *shown = make({{"text", "?"}}, node);
    WTextLink *edited = make({{"text", "My own"}}, node);
    // Both links share the node. Only the one whose text still equals the old label "Evening"
    // takes "Night"; a text of its own is kept.
    emit node->labelChangedByReload(QStringLiteral("Evening"), QStringLiteral("Night"));
    QCOMPARE(shown->rootProperty("text").toString(), QStringLiteral("Night"));
    QCOMPARE(edited->rootProperty("text").toString(), QStringLiteral("My own"));
}

void tst_WTextLink::writesTextIndexButtonThenMode()
{
    WTextLink *link =
        make({{"text", "?"}, {"paramidx", "5"}, {"buttonmode", "Blank"}}, new SetNode("Set", 1));
    QCOMPARE(link->propertyValue(PropertyIds::ButtonMode).toString(), QStringLiteral("Blank"));
    const QByteArray xml = WidgetTest::widgetXml(link);
    QCOMPARE(WidgetTest::elementTexts(xml, "text"), QStringList{"Set"});
    QCOMPARE(WidgetTest::elementTexts(xml, "paramidx"), QStringList{"5"});
    // One empty string means that the element is written without content; a missing element would
    // give an empty list.
    QCOMPARE(WidgetTest::elementTexts(xml, "ontext"), QStringList{""});
    QCOMPARE(WidgetTest::elementTexts(xml, "buttonmode"), QStringList{"Blank"});
    // The button's elements come between the link's and the mode.
    const QString text = QString::fromUtf8(xml);
    QVERIFY(text.indexOf("<paramidx>") < text.indexOf("<ontext>"));
    QVERIFY(text.indexOf("<index1ForQuery>") < text.indexOf("<buttonmode>"));
    // The last closing tag is used, so the mode must follow the final query index even if that
    // element occurs more than once.
    QVERIFY(text.indexOf("<buttonmode>") > text.lastIndexOf("</index1ForQuery>"));
}

void tst_WTextLink::textShowsAsPlainText()
{
    // The node is needed for the text to be kept at all. The markup must then reach the caption
    // unchanged and be shown as typed, not as a bold x.
    WTextLink *link = make({{"text", "<b>x</b>"}}, new SetNode("Set", 1));
    QQuickItem *caption = child(link, "caption");
    QCOMPARE(caption->property("text").toString(), QStringLiteral("<b>x</b>"));
    QCOMPARE(caption->property("textFormat").toInt(), 0 /* Text.PlainText */);
}

QTEST_MAIN(tst_WTextLink)
#include "tst_WTextLink.moc"
