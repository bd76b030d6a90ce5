// Frames and bounds: their elements, how the frame draws its border, and
// what both write back.
#include <QtTest>
#include <QQmlComponent>
#include <QQuickItem>

#include <memory>

#include "WFrame.h"
#include "support/WidgetTestEnv.h"

using WidgetTest::Elements;

// Frames are built by feeding elements to a control, then looked at from two sides: the properties
// of the drawn QML item, and the XML that is written back. The interface object supplies colours,
// corner radius and pixel scale, and several tests change it to see which values win.
class tst_WFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void borderFollowsWidthAndPixelScale_data();
    void borderFollowsWidthAndPixelScale();
    void noBorderKeepsFill();
    void lookFollowsInterface();
    void fileValuesMakeTheLookAndItFollows_data();
    void fileValuesMakeTheLookAndItFollows();
    void leftPressesStopAtTheFrame_data();
    void leftPressesStopAtTheFrame();
    void savesShapeShadowAndColours();
    void boundsSavesNeutralLook();
    void elementNamesAreCaseSensitive();

private:
    // The caller owns the control and must keep it alive while the frame is used. The result is
    // null if the key makes something other than a WFrame; "frame" and "bounds" both make one.
    WFrame *makeFrame(CControl &control, const QString &key, const Elements &elements)
    {
        return qobject_cast<WFrame *>(WidgetTest::feedWidget(control, key, elements));
    }

    // Made anew for each test, because the tests overwrite the interface's colours, radius and
    // scale.
    WidgetTest::Env *m_pEnv = nullptr;
};

void tst_WFrame::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_WFrame::cleanup()
{
    // Deleted before the warnings are checked, so that those from tearing down the items are
    // caught too.
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WFrame::borderFollowsWidthAndPixelScale_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<double>("pixelScale");
    QTest::addColumn<double>("drawn");
    // The drawn width is the file's width times the pixel scale, so the row below gives 2 * 1.5 =
    // 3.
    QTest::newRow("2 at scale 1") << "2" << 1.0 << 2.0;
    QTest::newRow("2 at scale 1.5") << "2" << 1.5 << 3.0;
    // 0.1 would vanish; the drawn width does not fall below one pixel.
    QTest::newRow("thin is one pixel") << "0.1" << 1.0 << 1.0;
    // Text that is not a number also ends at the one-pixel minimum instead of dropping the border.
    QTest::newRow("not a number") << "wide" << 1.0 << 1.0;
}

void tst_WFrame::borderFollowsWidthAndPixelScale()
{
    QFETCH(QString, width);
    QFETCH(double, pixelScale);
    QFETCH(double, drawn);

    // Set before the frame is made, so the first evaluation of the width already uses it.
    m_pEnv->intrf()->setProperty("pixelScale", pixelScale);
    CControl control;
    WFrame *frame = makeFrame(control, "frame", {{"borderwidth", width}});
    QVERIFY(frame);
    // The border is a grouped property of the QML rectangle and is reached as an object of its
    // own.
    QObject *border = frame->rootItem()->property("border").value<QObject *>();
    QVERIFY(border);
    QCOMPARE(border->property("width").toDouble(), drawn);
}

void tst_WFrame::noBorderKeepsFill()
{
    CControl control;
    WFrame *frame =
        makeFrame(control, "frame",
                  {{"fieldcolor", "#40808080"}, {"bordercolor", "#ff112233"}, {"hasBorder", "0"}});
    QVERIFY(frame);
    QObject *root = frame->rootItem();
    QObject *border = root->property("border").value<QObject *>();
    // A border that is switched off is drawn fully transparent; the fill and its own alpha are not
    // touched.
    QCOMPARE(border->property("color").value<QColor>().alpha(), 0);
    QCOMPARE(root->property("color").value<QColor>(), QColor::fromString("#40808080"));
    QCOMPARE(frame->propertyValue(PropertyIds::BorderOn).toBool(), false);

    // The file's border colour is kept while the border is off, so switching it on brings back
    // that colour and not the interface's.
    frame->setPropertyValue(PropertyIds::BorderOn, true);
    QCOMPARE(border->property("color").value<QColor>(), QColor::fromString("#ff112233"));
}

void tst_WFrame::savesShapeShadowAndColours()
{
    CControl control;
    // Shape and shadow are given values that are not kept: whatever is read here, "box" and
    // "plain" are written. The border colour comes in with capitals and goes out in lower case.
    WFrame *frame = makeFrame(control, "frame",
                              {{"x", "10"},
                               {"y", "20"},
                               {"width", "120"},
                               {"height", "30"},
                               {"z", "1"},
                               {"shape", "panel"},
                               {"shadow", "raised"},
                               {"fieldcolor", "#40808080"},
                               {"bordercolor", "#FF808080"},
                               {"borderwidth", "2"},
                               {"hasBorder", "1"}});
    QVERIFY(frame);
    // The whole text is compared, so the order of the elements, the tabs and the line ends are all
    // fixed. The four fractions are written though the input has none: 0 for the position and 1
    // for the size.
    const QString expected = QStringLiteral(
        "<frame>\n"
        "\t<x>10</x>\n\t<y>20</y>\n\t<width>120</width>\n\t<height>30</height>\n\t<z>1</z>\n"
        "\t<xfract>0</xfract>\n\t<yfract>0</yfract>\n\t<widthfract>1</"
        "widthfract>\n\t<heightfract>1</heightfract>\n"
        "\t<shape>box</shape>\n\t<shadow>plain</shadow>\n"
        "\t<fieldcolor>#40808080</fieldcolor>\n\t<bordercolor>#ff808080</bordercolor>\n"
        "\t<borderwidth>2</borderwidth>\n\t<hasBorder>1</hasBorder>\n"
        "</frame>\n");
    QCOMPARE(QString::fromUtf8(WidgetTest::widgetXml(frame)), expected);
}

void tst_WFrame::boundsSavesNeutralLook()
{
    CControl control;
    WFrame *bounds = makeFrame(control, "bounds", {{"width", "200"}});
    QVERIFY(bounds);
    // The same class serves both elements; the type key tells them apart and names the element
    // that is written.
    QCOMPARE(bounds->typeKey(), QStringLiteral("bounds"));
    const QByteArray xml = WidgetTest::widgetXml(bounds);
    QVERIFY(xml.startsWith("<bounds>\n"));
    // Bounds write opaque black, width 0 and no border, although what they draw is transparent.
    QCOMPARE(WidgetTest::elementTexts(xml, "fieldcolor"), QStringList{"#ff000000"});
    QCOMPARE(WidgetTest::elementTexts(xml, "bordercolor"), QStringList{"#ff000000"});
    QCOMPARE(WidgetTest::elementTexts(xml, "borderwidth"), QStringList{"0"});
    QCOMPARE(WidgetTest::elementTexts(xml, "hasBorder"), QStringList{"0"});
    // Bounds cannot be selected.
    QCOMPARE(bounds->rootProperty("selEnable").toBool(), false);

    // Reading a look into it changes nothing that is drawn.
    WFrame *read =
        makeFrame(control, "bounds",
                  {{"fieldcolor", "#ffffffff"}, {"hasBorder", "1"}, {"bordercolor", "#ff0000ff"}});
    QObject *root = read->rootItem();
    // Opaque white was read for the fill and an opaque blue for the border, yet both are still
    // drawn with alpha 0.
    QCOMPARE(root->property("color").value<QColor>().alpha(), 0);
    QCOMPARE(root->property("border").value<QObject *>()->property("color").value<QColor>().alpha(),
             0);
}

void tst_WFrame::elementNamesAreCaseSensitive()
{
    CControl control;
    WFrame *frame = makeFrame(control, "frame", {{"fieldcolor", "#ff0000ff"}});
    QVERIFY(frame);
    // False reports that the element was not taken. The spelling with capitals is the name of the
    // QML property, not of the file's element, and the colour checked below shows that nothing was
    // set.
    QCOMPARE(frame->processAttribute("fieldColor", "#ffff0000"), false);
    QCOMPARE(frame->processAttribute("borderWidth", "5"), false);
    // The fractions are written on saving but not read back, so xFraction() stays 0.
    QCOMPARE(frame->processAttribute("xfract", "0.5"), false);
    QCOMPARE(frame->processAttribute("id", "5"), false);
    QCOMPARE(frame->rootColorName("fieldColor"), QStringLiteral("#ff0000ff"));
    QCOMPARE(frame->xFraction(), 0.0);
    QCOMPARE(frame->widgetId(), 0u);
}

// Fill, border and corners come from the interface until the frame has its
// own, and follow the interface's changes.
void tst_WFrame::lookFollowsInterface()
{
    QObject *intrf = m_pEnv->intrf();
    intrf->setProperty("pixelScale", 1.0);
    CControl control;
    // Only the width is given, so both colours and the radius have to come from the interface.
    WFrame *frame = makeFrame(control, "frame", {{"borderwidth", "2"}});
    QVERIFY(frame);
    QObject *root = frame->rootItem();
    QObject *border = root->property("border").value<QObject *>();
    QCOMPARE(root->property("color").value<QColor>(),
             intrf->property("fieldColor").value<QColor>());
    QCOMPARE(border->property("color").value<QColor>(),
             intrf->property("borderColor").value<QColor>());
    QCOMPARE(root->property("radius").toDouble(), intrf->property("controlRadius").toDouble());

    // Changed after the frame is made: the item must follow live, not just copy the values once.
    intrf->setProperty("fieldColor", QColor(Qt::red));
    intrf->setProperty("borderColor", QColor(Qt::blue));
    intrf->setProperty("controlRadius", 9.0);
    intrf->setProperty("pixelScale", 2.0);
    QCOMPARE(root->property("color").value<QColor>(), QColor(Qt::red));
    QCOMPARE(border->property("color").value<QColor>(), QColor(Qt::blue));
    QCOMPARE(root->property("radius").toDouble(), 9.0);
    // The frame's own width 2 at the new scale 2.
    QCOMPARE(border->property("width").toDouble(), 4.0);

    frame->processAttribute("fieldcolor", "#40808080");
    frame->processAttribute("borderwidth", "1.2");
    QCOMPARE(root->property("color").value<QColor>(), QColor::fromString("#40808080"));
    // 1.2 * 2 is 2.4, and the border is drawn in whole pixels, here 2.
    QCOMPARE(border->property("width").toDouble(), 2.0);
}

void tst_WFrame::fileValuesMakeTheLookAndItFollows_data()
{
    QTest::addColumn<Elements>("elements");
    QTest::addColumn<QString>("fill");   // empty: the interface's
    QTest::addColumn<QString>("border"); // empty: the interface's
    QTest::addColumn<bool>("shown");
    QTest::newRow("no colours of its own") << Elements{{"borderwidth", "3"}} << ""
                                           << "" << true;
    QTest::newRow("fill only") << Elements{{"fieldcolor", "#40808080"}, {"borderwidth", "3"}}
                               << "#40808080"
                               << "" << true;
    QTest::newRow("border only") << Elements{{"bordercolor", "#ff112233"}, {"borderwidth", "3"}}
                                 << ""
                                 << "#ff112233" << true;
    // The border colour must be stored even when hidden, since the test switches the border on
    // later and expects this colour.
    QTest::newRow("both, border hidden") << Elements{{"fieldcolor", "#40808080"},
                                                     {"bordercolor", "#ff112233"},
                                                     {"borderwidth", "3"},
                                                     {"hasBorder", "0"}}
                                         << "#40808080"
                                         << "#ff112233" << false;
}

// The values a file gives before the item completes make its look, the
// interface's only where the file gives none; afterwards the look follows
// both the frame's values and the interface's.
void tst_WFrame::fileValuesMakeTheLookAndItFollows()
{
    QFETCH(Elements, elements);
    QFETCH(QString, fill);
    QFETCH(QString, border);
    QFETCH(bool, shown);
    QObject *intrf = m_pEnv->intrf();
    // Scale and radius are set before the frame exists, so the checks after makeFrame() concern
    // the look it starts with.
    intrf->setProperty("pixelScale", 2.0);
    intrf->setProperty("controlRadius", 5.0);
    CControl control;
    WFrame *frame = makeFrame(control, "frame", elements);
    QVERIFY(frame);
    QObject *root = frame->rootItem();
    QObject *pen = root->property("border").value<QObject *>();
    QVERIFY(pen);
    // An empty cell in the row stands for the interface's colour, read now, before the test
    // changes it.
    const QColor fillColour =
        fill.isEmpty() ? intrf->property("fieldColor").value<QColor>() : QColor::fromString(fill);
    const QColor borderColour = border.isEmpty() ? intrf->property("borderColor").value<QColor>()
                                                 : QColor::fromString(border);
    // The fieldColor property holds the value and color is what is drawn; both must agree from the
    // start.
    QCOMPARE(root->property("fieldColor").value<QColor>(), fillColour);
    QCOMPARE(root->property("color").value<QColor>(), fillColour);
    QCOMPARE(root->property("borderColor").value<QColor>(), borderColour);
    // A hidden border is transparent, while borderColor, checked just above, still holds its
    // colour.
    QCOMPARE(pen->property("color").value<QColor>(),
             shown ? borderColour : QColor(Qt::transparent));
    // Width 3 from the file at scale 2 gives 6, both in the computed property and in the pen.
    QCOMPARE(root->property("trueWidth").toDouble(), 6.0);
    QCOMPARE(pen->property("width").toDouble(), 6.0);
    QCOMPARE(root->property("radius").toDouble(), 5.0);

    // The frame's own values after it is made.
    root->setProperty("hasBorder", true);
    // Width 1 at scale 2 is drawn as 2. For the row with the hidden border, the line above has
    // just switched it on.
    root->setProperty("borderWidth", 1.0);
    QCOMPARE(pen->property("color").value<QColor>(), borderColour);
    QCOMPARE(pen->property("width").toDouble(), 2.0);
    // A radius of the frame's own takes over from the interface's 5.
    root->setProperty("frameRadius", 3.0);
    QCOMPARE(root->property("radius").toDouble(), 3.0);

    // The interface's next values replace the file's.
    intrf->setProperty("fieldColor", QColor(Qt::red));
    intrf->setProperty("borderColor", QColor(Qt::blue));
    // The interface's new radius takes over from the 3 set on the frame, just as its new colours
    // take over from the file's.
    intrf->setProperty("controlRadius", 7.0);
    intrf->setProperty("pixelScale", 3.0);
    QCOMPARE(root->property("color").value<QColor>(), QColor(Qt::red));
    QCOMPARE(pen->property("color").value<QColor>(), QColor(Qt::blue));
    QCOMPARE(root->property("radius").toDouble(), 7.0);
    // Only the scale is the interface's: the frame keeps its width 1, so 1 * 3 gives 3.
    QCOMPARE(pen->property("width").toDouble(), 3.0);
}

void tst_WFrame::leftPressesStopAtTheFrame_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("below");
    // The frame covers 20 to 100 both ways, so 60,60 is its middle. 150,150 lies outside it but
    // still on the 200 by 200 probe, which must then count the press.
    QTest::newRow("left on the frame") << QPoint(60, 60) << Qt::LeftButton << false;
    QTest::newRow("right on the frame") << QPoint(60, 60) << Qt::RightButton << true;
    QTest::newRow("left beside it") << QPoint(150, 150) << Qt::LeftButton << true;
}

// A frame is a backdrop: a left press on it goes no further, so what lies
// under it is not pressed through it; other buttons pass, as do presses
// beside it.
void tst_WFrame::leftPressesStopAtTheFrame()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, below);

    QQmlComponent probeType(m_pEnv->frame.engine());
    // The probe accepts all buttons and counts its presses, so a press that gets through the frame
    // shows up as 1.
    probeType.setData("import QtQuick\nMouseArea { width: 200; height: 200; "
                      "acceptedButtons: Qt.AllButtons; property int presses: 0; "
                      "onPressed: presses++ }",
                      QUrl());
    // The probe is destroyed when the test function returns, before cleanup() deletes the
    // environment whose engine made it.
    std::unique_ptr<QObject> probe(probeType.create());
    QVERIFY2(probe, qPrintable(probeType.errorString()));
    // This sets the visual parent only; the unique_ptr keeps the ownership. It is added before the
    // frame is made, so that it lies beneath it.
    qobject_cast<QQuickItem *>(probe.get())->setParentItem(m_pEnv->frame.contentItem());

    CControl control;
    WFrame *frame =
        makeFrame(control, "frame", {{"x", "20"}, {"y", "20"}, {"width", "80"}, {"height", "80"}});
    QVERIFY(frame);
    frame->rootItem()->setProperty("visible", true);
    // Large enough to hold both points that are pressed.
    m_pEnv->frame.resize(300, 300);
    m_pEnv->frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_pEnv->frame));

    QTest::mousePress(&m_pEnv->frame, button, {}, at);
    QTest::mouseRelease(&m_pEnv->frame, button, {}, at);
    // One press if it reached the probe, none if the frame stopped it.
    QCOMPARE(probe->property("presses").toInt(), below ? 1 : 0);
}

QTEST_MAIN(tst_WFrame)
#include "tst_WFrame.moc"
