// The widget base: geometry from fractions, the common elements and ids,
// links between widgets, the device binding and its guards, and the
// edit-mode selection overlay.
#include <QtTest>

#include <limits>

#include "CComposite.h"
#include "HComposite.h"
#include "HRoot.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "UPictureSource.h"
#include "WLabel.h"
#include "WMeterImage.h"
#include "support/WidgetTestEnv.h"

#include "support/FakeDocument.h"

using WidgetTest::Elements;

namespace {

// Counts the send requests and reports each as successful. The transform is ignored, so the tests
// see how often a widget sends but not what.
class CountingProtocol : public PProtocol
{
public:
    bool sendValue(TTransform *) override
    {
        ++sends;
        return true;
    }
    int sends = 0;
};

// EchoItem points to a ValueWidget, and ValueWidget holds an EchoItem by value. The forward
// declaration breaks that circle, and EchoItem::setValue is defined only after both classes are
// complete.
class ValueWidget;

// Stands in for a QML item whose handler calls the output slot whenever its
// value changes, as the control files do.
class EchoItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
public:
    int value() const { return m_value; }
    void setValue(int value);
    // Set by the ValueWidget constructor. setValue uses it without a null check, so an item
    // without a widget must not be written to.
    ValueWidget *widget = nullptr;

private:
    int m_value = 0;
};

// A kind that moves one integer the way the sending kinds do.
class ValueWidget : public WWidget
{
    Q_OBJECT
public:
    ValueWidget()
    {
        // The back pointer is set before the item becomes the root, so a write to the item's value
        // finds its widget.
        m_item.widget = this;
        setRootItem(&m_item);
    }

    void onOnlineStateChanged(bool) override { ++onlineChanges; }
    // applyReply writes the item's property, and the item's setter calls outputValue in turn. The
    // reply is therefore kept from going out again by the base class guard, not by this class.
    void processQueryResponse() override { applyReply("value", replyValue); }
    void linkValue(WWidget *source) override
    {
        // Counted before the source check, so a call that is handed back to the originator and
        // ends there still shows in the count.
        ++linkCalls;
        if (source == this)
            return;
        // The cast is unchecked: the source of a chain must itself be a ValueWidget.
        const int value = static_cast<ValueWidget *>(source)->m_item.value();
        // An equal value ends the chain here too; nothing is written or passed on.
        if (value == m_shown)
            return;
        applyLinked("value", value);
        // Stored by hand, because outputValue returns early while linkUpdate() is true and so
        // leaves m_shown alone.
        m_shown = value;
        if (linkedWidget())
            linkedWidget()->linkValue(source);
    }

public slots:
    // The path of a user's change. A value written by a link update or equal to the last one stops
    // here; any other is stored, sent to the device and then handed to the linked widget with this
    // widget as the source.
    void outputValue(int value)
    {
        if (linkUpdate() || value == m_shown)
            return;
        m_shown = value;
        // The function puts the value into the transform, which the protocol is then asked to
        // send. Without a protocol nothing goes out, but the value is stored and the link still
        // runs.
        sendThroughTransform([value](TTransform *t) { t->setIntValue(value); });
        if (linkedWidget())
            linkedWidget()->linkValue(this);
    }

public:
    EchoItem m_item;
    // The last value handled, whether it came from the item or from a link. It starts at 0, so a
    // first outputValue(0) counts as unchanged and is not sent.
    int m_shown = 0;
    int replyValue = 0;
    int onlineChanges = 0;
    int linkCalls = 0;
};

// The value is stored before the widget is told, because linked widgets read it back from the item
// during that call. Equal values are reported as well; dropping repeats is left to the widget.
void EchoItem::setValue(int value)
{
    m_value = value;
    widget->outputValue(value);
}

} // namespace

class tst_WWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutPlacesItemFromFractions();
    void relayoutMovesOnlyChangedAxes_data();
    void relayoutMovesOnlyChangedAxes();
    void scaleByScalesAxes_data();
    void scaleByScalesAxes();
    void fractionEdgesKeepOppositeEdge();
    void commonElementsWrittenInOrder();
    void commonPropertyIds();
    void geometryIdsStayWithinInt_data();
    void geometryIdsStayWithinInt();
    void geometryWritesGoThroughControl();
    void linksResolveByRange();
    void protocolConnectsOnce();
    void replyIsNotEchoed();
    void linkChainStopsAtItsSource();
    void displayName_data();
    void displayName();
    void overlayFollowsEditModeAndSelection();
    void overlayOnlyWhereFileAllows();
    void picturesComeOnlyFromThisMachine_data();
    void picturesComeOnlyFromThisMachine();

private:
    // Gives null when the fed widget is not a label.
    WLabel *makeLabel(CControl &control, const Elements &elements)
    {
        return qobject_cast<WLabel *>(
            WidgetTest::feedWidget(control, QStringLiteral("label"), elements));
    }

    WidgetTest::Env *m_pEnv = nullptr;
};

void tst_WWidget::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_WWidget::cleanup()
{
    // The environment is torn down before the check, so warnings raised on the way out count, and
    // a failing check cannot skip the delete.
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WWidget::layoutPlacesItemFromFractions()
{
    CControl control;
    WLabel *label = makeLabel(
        control,
        {{"xfract", "0.25"}, {"yfract", "0.5"}, {"widthfract", "0.5"}, {"heightfract", "0.25"}});
    QVERIFY(label);
    // The fractions are taken of the control's rectangle: x is 10 + 0.25 * 200 = 60, y is 20 + 0.5
    // * 100 = 70, the width 0.5 * 200 = 100 and the height 0.25 * 100 = 25.
    control.setRect(QRectF(10, 20, 200, 100));
    QCOMPARE(label->geometry(), QRectF(60, 70, 100, 25));
    QCOMPARE(control.bounds(), QRectF(60, 70, 100, 25));
}

// Each axis is judged on its own. In "wider" only the horizontal extent changes, so x and width
// are laid out anew from the default fractions 0 and 1, while y and height keep 6 and 8.
void tst_WWidget::relayoutMovesOnlyChangedAxes_data()
{
    QTest::addColumn<QRectF>("from");
    QTest::addColumn<QRectF>("to");
    QTest::addColumn<QRectF>("expected");
    // The item starts at (5, 6, 7, 8), away from its fractions.
    QTest::newRow("wider") << QRectF(0, 0, 100, 50) << QRectF(0, 0, 200, 50)
                           << QRectF(0, 6, 200, 8);
    // Only the top edge moves, from 0 to 10. That is enough to lay out the vertical axis anew,
    // height included, while x and width keep 5 and 7.
    QTest::newRow("lower") << QRectF(0, 0, 100, 50) << QRectF(0, 10, 100, 50)
                           << QRectF(5, 10, 7, 50);
    QTest::newRow("unchanged") << QRectF(0, 0, 100, 50) << QRectF(0, 0, 100, 50)
                               << QRectF(5, 6, 7, 8);
}

void tst_WWidget::relayoutMovesOnlyChangedAxes()
{
    QFETCH(QRectF, from);
    QFETCH(QRectF, to);
    QFETCH(QRectF, expected);
    CControl control;
    WLabel *label = makeLabel(control, {{"x", "5"}, {"y", "6"}, {"width", "7"}, {"height", "8"}});
    label->relayout(from, to);
    QCOMPARE(label->geometry(), expected);
}

void tst_WWidget::scaleByScalesAxes_data()
{
    QTest::addColumn<bool>("multiply");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("multiply") << true << QRectF(20, 40, 60, 80);
    // The flag turns only the horizontal axis round: 10 and 30 are halved to 5 and 15, while 20
    // and 40 are still doubled to 40 and 80.
    QTest::newRow("divide horizontally") << false << QRectF(5, 40, 15, 80);
}

void tst_WWidget::scaleByScalesAxes()
{
    QFETCH(bool, multiply);
    QFETCH(QRectF, expected);
    CControl control;
    makeLabel(control, {{"x", "10"}, {"y", "20"}, {"width", "30"}, {"height", "40"}});
    control.scaleBy(2.0f, 0.0, multiply);
    QCOMPARE(control.widgets().first()->geometry(), expected);

    // Without a control nothing is scaled.
    WLabel *loose = qobject_cast<WLabel *>(m_pEnv->factory->create("label"));
    loose->setPixelRect(QRectF(1, 2, 3, 4));
    loose->scaleBy(2.0f, multiply);
    QCOMPARE(loose->geometry(), QRectF(1, 2, 3, 4));
    delete loose->rootItem();
}

void tst_WWidget::fractionEdgesKeepOppositeEdge()
{
    CControl control;
    // The elements are applied in the order given, and a name may come twice. After the first two
    // the right edge is at 0.1 + 0.8 = 0.9; moving the left edge to 0.3 keeps it there, so the
    // width becomes 0.6.
    WLabel *label =
        makeLabel(control, {{"xfract", "0.1"}, {"widthfract", "0.8"}, {"xfract", "0.3"}});
    QCOMPARE(float(label->xFraction()), 0.3f);
    QCOMPARE(float(label->widthFraction()), 0.6f);
    // A width moves the right edge only, so it is taken as given.
    label->processAttribute("widthfract", "0.2");
    QCOMPARE(float(label->widthFraction()), 0.2f);
    // The bottom edge starts at 1, so a top at 0.25 leaves a height of 0.75.
    label->processAttribute("yfract", "0.25");
    QCOMPARE(float(label->heightFraction()), 0.75f);
    // Names are case-sensitive.
    QCOMPARE(label->processAttribute("Width", "99"), false);
    // The refused name must leave the width as it was: 75, not 99.
    QCOMPARE(label->rootProperty("width").toDouble(), 75.0);
}

void tst_WWidget::commonElementsWrittenInOrder()
{
    CControl control;
    WLabel *label = makeLabel(control, {{"x", "1.5"},
                                        {"y", "2"},
                                        {"width", "3"},
                                        {"height", "4"},
                                        {"z", "7"},
                                        {"widthfract", "0.5"},
                                        {"text", "t"}});
    label->setWidgetId(3);
    // Written in decimal: 0x8001 appears as 32769 in the file.
    label->setLink(0x8001);
    const QString xml = QString::fromUtf8(WidgetTest::widgetXml(label));
    // The fractions that were not fed are written with their defaults, 0 for the left and top and
    // 1 for the height. The label's own text follows the common elements, although z and
    // widthfract were fed in another order.
    const QString common = QStringLiteral(
        "\t<id>3</id>\n\t<link>32769</link>\n\t<x>1.5</x>\n\t<y>2</y>\n\t<width>3</width>\n"
        "\t<height>4</height>\n\t<z>7</z>\n\t<xfract>0</xfract>\n\t<yfract>0</yfract>\n"
        "\t<widthfract>0.5</widthfract>\n\t<heightfract>1</heightfract>\n\t<text>t</text>\n");
    QVERIFY2(xml.startsWith(QStringLiteral("<label>\n") + common), qPrintable(xml));

    // Without a writer, saving reports failure.
    QVERIFY(!label->saveXml(nullptr));
}

void tst_WWidget::commonPropertyIds()
{
    CControl control;
    WLabel *label = makeLabel(
        control,
        {{"x", "10.9"}, {"y", "20"}, {"width", "30.7"}, {"height", "5"}, {"text", "Gain"}});
    // The ids answer whole pixels by cutting off the fraction: 10.9 gives 10 and 30.7 gives 30,
    // not 31.
    QCOMPARE(label->propertyValue(PropertyIds::X), QVariant(10));
    QCOMPARE(label->propertyValue(PropertyIds::Width), QVariant(30));
    QCOMPARE(label->propertyValue(PropertyIds::LabelText), QVariant(QStringLiteral("Gain")));
    QCOMPARE(label->propertyValue(PropertyIds::TextColor).value<QColor>(),
             QColor::fromString("#231F20"));

    // An id that no class answers reads as an empty text and writes nothing.
    QCOMPARE(label->propertyValue(0x4a03), QVariant(QString()));
    label->setPropertyValue(0x4a03, 5);
    // The geometry itself keeps the fraction. The positions pass through float, so the expected
    // values do as well; a plain double 10.9 is a slightly different number.
    QCOMPARE(label->geometry(), QRectF(double(10.9f), 20, double(30.7f), 5));

    label->setPropertyValue(PropertyIds::LabelText, QStringLiteral("Level"));
    QCOMPARE(label->text(), QStringLiteral("Level"));

    // Without a control the geometry ids answer 0.
    WLabel *loose = qobject_cast<WLabel *>(m_pEnv->factory->create("label"));
    QCOMPARE(loose->propertyValue(PropertyIds::X), QVariant(0));
    delete loose->rootItem();
}

// The control lies at (10, 20) and is 100 by 40. In "plain", x is 10 + 0.25 * 100 = 35 and the
// width 0.5 * 100 = 50, while the vertical axis fills the control.
void tst_WWidget::geometryIdsStayWithinInt_data()
{
    QTest::addColumn<Elements>("fractions");
    QTest::addColumn<QList<int>>("fields"); // x, y, width and height as the ids answer
    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    QTest::newRow("plain") << Elements{{"xfract", "0.25"}, {"widthfract", "0.5"}}
                           << QList<int>{35, 20, 50, 40};
    // Moving the left edge keeps the right one, which would turn the width into a huge negative
    // number. The widthfract after it sets the width back to 1, so only x is out of range.
    QTest::newRow("left 1e30") << Elements{{"xfract", "1e30"}, {"widthfract", "1"}}
                               << QList<int>{max, 20, 100, 40};
    QTest::newRow("left -1e30") << Elements{{"xfract", "-1e30"}, {"widthfract", "1"}}
                                << QList<int>{min, 20, 100, 40};
    QTest::newRow("width 1e30") << Elements{{"widthfract", "1e30"}} << QList<int>{10, 20, max, 40};
    QTest::newRow("height 1e30") << Elements{{"heightfract", "1e30"}}
                                 << QList<int>{10, 20, 100, max};
}

// The property panel shows whole pixels; a layout by fractions far past any
// panel shows the nearest number the field holds.
void tst_WWidget::geometryIdsStayWithinInt()
{
    QFETCH(Elements, fractions);
    QFETCH(QList<int>, fields);
    CControl control;
    WLabel *label = makeLabel(control, fractions);
    QVERIFY(label);
    control.setRect(QRectF(10, 20, 100, 40));
    using namespace PropertyIds;
    // Converting a double beyond the range of int is undefined in C++, so the value has to be
    // limited before the conversion. The expected max and min check that limit.
    const QList<int> answered{label->propertyValue(X).toInt(), label->propertyValue(Y).toInt(),
                              label->propertyValue(Width).toInt(),
                              label->propertyValue(Height).toInt()};
    QCOMPARE(answered, fields);
}

void tst_WWidget::geometryWritesGoThroughControl()
{
    CControl control;
    WLabel *top = makeLabel(control, {{"heightfract", "0.5"}});
    WLabel *bottom = makeLabel(control, {{"yfract", "0.5"}, {"heightfract", "0.5"}});
    control.setRect(QRectF(0, 0, 100, 40));

    // The id moves the whole control, not just this label, so the label below shifts to x 30 as
    // well.
    top->setPropertyValue(PropertyIds::X, 30);
    QCOMPARE(bottom->geometry(), QRectF(30, 20, 100, 20));
    // The new height is the control's: it grows from 40 to 80, each label takes its half of 40,
    // and the lower one moves down from 20 to 40.
    top->setPropertyValue(PropertyIds::Height, 80);
    QCOMPARE(top->geometry(), QRectF(30, 0, 100, 40));
    QCOMPARE(bottom->geometry(), QRectF(30, 40, 100, 40));
    // The minimum size holds.
    top->setPropertyValue(PropertyIds::Width, 3);
    // A width of 3 is raised to the control's minimum of 15.
    QCOMPARE(control.bounds().width(), 15.0);
}

void tst_WWidget::linksResolveByRange()
{
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    auto *first = new CControl;
    auto *second = new CControl;
    panel.addChild(first);
    panel.addChild(second);
    WLabel *a = makeLabel(*first, {{"text", "a"}});
    WLabel *b = makeLabel(*first, {{"text", "b"}});
    WLabel *wide = makeLabel(*first, {{"text", "w"}});
    WLabel *none = makeLabel(*first, {{"text", "n"}});
    WLabel *target = makeLabel(*second, {{"text", "t"}});
    a->setWidgetId(1);
    // A low number is looked up within the widget's own control: 5 finds b.
    a->setLink(5);
    b->setWidgetId(5);
    wide->setWidgetId(2);
    // This number reaches beyond the control and finds the target in its sibling under the same
    // panel.
    wide->setLink(0x8001);
    none->setWidgetId(3);
    // The bound itself, one below the id of the target, links to nothing here.
    none->setLink(0x8000);
    target->setWidgetId(0x8001);
    // A widget without id is never linked; none links to itself.
    b->setLink(5);

    // Links are resolved in this call, so the ids and link numbers of all widgets must be set
    // before it.
    panel.refresh();
    QCOMPARE(a->linkedWidget(), b);
    QCOMPARE(wide->linkedWidget(), target);
    QCOMPARE(none->linkedWidget(), nullptr);
    QCOMPARE(b->linkedWidget(), nullptr);
    QCOMPARE(target->linkedWidget(), nullptr);
}

void tst_WWidget::protocolConnectsOnce()
{
    ValueWidget widget;
    CountingProtocol protocol;
    widget.setProtocol(&protocol);
    // Setting the same protocol again must not connect a second time; a duplicate connection would
    // make one signal count twice.
    widget.setProtocol(&protocol);
    emit protocol.onlineStateChanged(true);
    QCOMPARE(widget.onlineChanges, 1);

    CountingProtocol other;
    // The change must also cut the old connection. Of the next two signals only the one from the
    // new protocol counts, so the total is 2 and not 3.
    widget.setProtocol(&other);
    emit protocol.onlineStateChanged(false);
    emit other.onlineStateChanged(true);
    QCOMPARE(widget.onlineChanges, 2);
}

void tst_WWidget::replyIsNotEchoed()
{
    ValueWidget widget;
    CountingProtocol protocol;
    TTransform transform;
    widget.setProtocol(&protocol);
    widget.setTransform(&transform);
    connect(&transform, &TTransform::replyValueReady, &widget, &WWidget::processQueryResponse);

    widget.replyValue = 7;
    emit transform.replyValueReady();
    // The reply reached the item, whose setter called outputValue, and still nothing was sent.
    // sendEnabled() then shows that the block lasts only as long as the reply.
    QCOMPARE(widget.m_item.value(), 7);
    QCOMPARE(protocol.sends, 0);
    QVERIFY(widget.sendEnabled());

    // A touch after the reply goes out once; an equal value does not.
    widget.outputValue(9);
    // The repeat is dropped by outputValue's own comparison with m_shown, before the protocol is
    // asked.
    widget.outputValue(9);
    QCOMPARE(protocol.sends, 1);

    // Without a protocol a touch only changes the item.
    widget.setProtocol(nullptr);
    widget.outputValue(11);
    QCOMPARE(protocol.sends, 1);
}

void tst_WWidget::linkChainStopsAtItsSource()
{
    ValueWidget first;
    ValueWidget second;
    // The two widgets link to each other, a ring that would run for ever without a stop.
    first.setLinkedWidget(&second);
    second.setLinkedWidget(&first);

    // The item reports 5 to first, which calls second.linkValue(first). Second takes the 5 and
    // hands first back to itself, where the source check ends the chain.
    first.m_item.setValue(5);
    QCOMPARE(second.m_item.value(), 5);
    QCOMPARE(second.linkCalls, 1);
    QCOMPARE(first.linkCalls, 1); // handed back, and stopped there
    // The flag must be down again after the chain, or second would swallow its next change as a
    // link update.
    QVERIFY(!second.linkUpdate());
}

void tst_WWidget::displayName_data()
{
    QTest::addColumn<QString>("nodeLabel");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("name");
    // The digit at the end of the control's name picks the band: 2 gives "Mid", and 3 in the next
    // row gives "High". Both spellings of the node label, with and without the underscore, are
    // accepted.
    QTest::newRow("tone eq band") << "ToneEQ 1" << true << "Level 2"
                                  << "Zone A : ToneEQ 1:Mid";
    QTest::newRow("tone eq bypass") << "Tone_EQ" << true << "Bypass 3"
                                    << "Zone A : Tone_EQ:High";
    // This name carries no band, so the node label stands without a suffix.
    QTest::newRow("tone eq other") << "ToneEQ 1" << true << "Gain"
                                   << "Zone A : ToneEQ 1";
    // Without a parent there is no zone in front, and "Level 1" adds no band because the node is
    // not a tone equaliser.
    QTest::newRow("no parent") << "Input 3" << false << "Level 1"
                               << "Input 3";
}

void tst_WWidget::displayName()
{
    QFETCH(QString, nodeLabel);
    QFETCH(bool, withParent);
    QFETCH(QString, controlName);
    QFETCH(QString, name);

    HRoot root;
    auto *zone = new HComposite;
    zone->setLabel(QStringLiteral("Zone A"));
    root.addChild(zone);
    auto *node = new HNode;
    node->setLabel(nodeLabel);
    if (withParent)
        zone->addChild(node);
    auto *control = new CControl;
    control->setName(controlName);
    control->setNode(node);
    WLabel *label = makeLabel(*control, {{"text", "x"}});
    QCOMPARE(label->toneEqDisplayName(), name);
    // The label, the control's title and the tooltip must agree; the tooltip is empty when called
    // with false.
    QCOMPARE(control->propertiesTitle(), name);
    QCOMPARE(label->getToolTip(true), name);
    QCOMPARE(label->getToolTip(false), QString());
    // Deleted before root leaves scope, while the node that the control refers to still exists.
    delete control;
}

void tst_WWidget::overlayFollowsEditModeAndSelection()
{
    // Declared before the control so that it outlives it: locals are destroyed in reverse order.
    FakeDocument model;
    model.qmlContext = m_pEnv->frame.rootContext();
    CControl control;
    control.setModel(&model);
    WLabel *label = makeLabel(control, {{"text", "x"}, {"width", "40"}});
    control.setVisible(true);

    control.setEditMode(true);
    // Switching edit mode on created the overlay as a child of the label's item, with the item's
    // width.
    QQuickItem *overlay = label->selectionOverlay();
    QVERIFY(overlay);
    QCOMPARE(overlay->parentItem(), label->rootItem());
    QCOMPARE(overlay->property("enableedit").toBool(), true);
    QCOMPARE(overlay->width(), 40.0);
    // It keeps covering the item as the item is resized.
    auto *root = qobject_cast<QQuickItem *>(label->rootItem());
    root->setSize(QSizeF(64, 33));
    QCOMPARE(overlay->size(), QSizeF(64, 33));

    control.setSelected(1);
    QCOMPARE(overlay->property("vis").toBool(), true);
    control.setSelected(0);
    QCOMPARE(overlay->property("vis").toBool(), false);

    // The label forgets the overlay at once, but the item itself may be destroyed a little later.
    // QPointer turns null when that happens, so the test can wait for it without touching freed
    // memory.
    QPointer<QQuickItem> gone = overlay;
    control.setEditMode(false);
    QCOMPARE(label->selectionOverlay(), nullptr);
    QTRY_VERIFY(gone.isNull());

    // A carried control gets no resize handles.
    CControl host;
    control.setHost(&host);
    control.setEditMode(true);
    QVERIFY(label->selectionOverlay());
    QCOMPARE(label->selectionOverlay()->property("enableedit").toBool(), false);
    // The host was declared after the control and is destroyed first, so the link to it is cut
    // before the test ends.
    control.setHost(nullptr);
}

void tst_WWidget::overlayOnlyWhereFileAllows()
{
    FakeDocument model;
    model.qmlContext = m_pEnv->frame.rootContext();
    CControl control;
    control.setModel(&model);
    // Two reasons for having no overlay are tested together: the kind of the widget, and a label
    // whose select element is false.
    WWidget *bounds = WidgetTest::feedWidget(control, QStringLiteral("bounds"), {{"width", "10"}});
    WLabel *fixed = makeLabel(control, {{"text", "x"}, {"select", "false"}});
    control.setEditMode(true);
    QCOMPARE(bounds->selectionOverlay(), nullptr);
    QCOMPARE(fixed->selectionOverlay(), nullptr);
    // Without an overlay the selection frame is the item's own.
    control.setSelected(1);
    // The item of this kind has a vis property of its own, which takes over the part the overlay
    // plays elsewhere.
    QCOMPARE(bounds->rootProperty("vis").toBool(), true);

    // Nothing in edit mode when the control's attributes forbid editing.
    CControl locked;
    locked.setModel(&model);
    locked.attributes().setAttribute(QStringLiteral("range"), QStringLiteral("enableEdit"),
                                     QStringLiteral("0"));
    WLabel *label = makeLabel(locked, {{"text", "y"}});
    // Checks that the attribute took effect, so the missing overlay below can be put down to it.
    QVERIFY(!locked.attributes().enableEdit());
    locked.setEditMode(true);
    QCOMPARE(label->selectionOverlay(), nullptr);
}

void tst_WWidget::picturesComeOnlyFromThisMachine_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("local");
    // Every spelling of a share on another host, and the network.
    QTest::newRow("file url, host in the path") << "file:////h/s/x.png" << false;
    // Here the host is in the URL's authority part; in the row before, the authority is empty and
    // the path itself starts with two slashes.
    QTest::newRow("file url with host") << "file://h/s/x.png" << false;
    QTest::newRow("share, slashes") << "//h/s/x.png" << false;
    QTest::newRow("share, backslashes") << "\\\\h\\s\\x.png" << false;
    QTest::newRow("share, mixed") << "\\/h/s/x.png" << false;
    // Behind the local-looking file prefix the path begins with two backslashes, so the prefix
    // alone must not decide.
    QTest::newRow("file url, backslash share") << "file:///\\\\h\\s\\x.png" << false;
    QTest::newRow("web") << "http://h/x.png" << false;
    QTest::newRow("relative path") << "pictures/x.png" << true;
    // The test creates none of these local files, so the answer must come from the spelling of the
    // name.
    QTest::newRow("archive member")
        << QUrl::fromLocalFile(QDir::tempPath() + "/Archive-1/Images/x.png").toString() << true;
    QTest::newRow("local absolute path") << "/local/x.png" << true;
    QTest::newRow("local file url") << "file:///local/x.png" << true;
    QTest::newRow("drive letter") << "C:\\pictures\\x.png" << true;
    QTest::newRow("resource") << ":/images/polygon.png" << true;
}

// One check for every widget that shows a picture named by a file.
void tst_WWidget::picturesComeOnlyFromThisMachine()
{
    QFETCH(QString, source);
    QFETCH(bool, local);
    QCOMPARE(UPictureSource::isLocal(source), local);
    // A refused source becomes an empty string, an accepted one does not; the picture property
    // below has to give the same verdict.
    QCOMPARE(!WWidget::localImageSource(source).isEmpty(), local);
    CControl control;
    auto *meter = qobject_cast<WMeterImage *>(
        WidgetTest::feedWidget(control, "meterimage", {{"imageOpacity", "1"}}));
    QVERIFY(meter);
    // The expected warning must be announced before the call that raises it. QtTest fails a test
    // whose announced message never comes, so this is done only for the refused sources.
    if (!local)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a local file")));
    QCOMPARE(meter->setImageProperty("path", source), local);
}

QTEST_MAIN(tst_WWidget)
#include "tst_WWidget.moc"
