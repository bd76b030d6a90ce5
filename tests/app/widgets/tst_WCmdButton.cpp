// Command buttons: a press only flashes and keeps the command; text sizes,
// images by name, archive or file and refused addresses, the modes through
// the property ids, and the element written back.
#include <QtTest>

#include "app/widgets/ChoiceFixture.h"
#include "WCmdButton.h"

using WidgetTest::Elements;

namespace {
// Size given to each button that make() builds. The height matters to textSizeFollowsLength(): 40
// * 0.5625 is 22.5, which the int conversion cuts to 22.
const Elements kRect = {{"width", "80"}, {"height", "40"}};
}

class tst_WCmdButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pressFlashesAndSendsNothing();
    void textSizeFollowsLength_data();
    void textSizeFollowsLength();
    void imagesResolveLocally_data();
    void imagesResolveLocally();
    void modesThroughPropertyIds();
    void captionShowsAsPlainText();
    void writesItsElements();

private:
    // The element starts with kRect and then carries the caller's pairs in their order. A name may
    // come twice, as "onimage" does in imagesResolveLocally(), so the pairs must stay a list and
    // not become a map.
    WCmdButton *make(const Elements &elements)
    {
        return m_pFix->make<WCmdButton>(QStringLiteral("cmdbutton"), kRect + elements);
    }
    // Searches the tree under the button's root item by object name. findChild() gives null for an
    // unknown name and the callers use the result directly, so a name passed here must exist in
    // the button's QML.
    QQuickItem *child(WCmdButton *button, const char *name)
    {
        return qobject_cast<QQuickItem *>(button->rootItem())
            ->findChild<QQuickItem *>(QLatin1String(name));
    }

    WidgetTest::ChoiceFixture *m_pFix = nullptr;
};

void tst_WCmdButton::init()
{
    // Cleared before the fixture is built, so that warnings raised while it loads still count in
    // cleanup().
    WidgetTest::qmlWarnings().clear();
    m_pFix = new WidgetTest::ChoiceFixture;
    QVERIFY(QTest::qWaitForWindowExposed(&m_pFix->pCanvas->env.frame));
}

void tst_WCmdButton::cleanup()
{
    // The fixture goes before the check, so that warnings raised during its destruction fail the
    // test too.
    delete m_pFix;
    m_pFix = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WCmdButton::pressFlashesAndSendsNothing()
{
    WCmdButton *button = make({{"title", "Go"}, {"command", "recall 3"}});
    QTRY_COMPARE(button->rootProperty("flash").toBool(), false);
    // Started before the press, so the measured time cannot come out shorter than the flash
    // itself.
    QElapsedTimer clock;
    clock.start();
    m_pFix->press(m_pFix->centreOf(button));
    QCOMPARE(button->rootProperty("flash").toBool(), true);
    QCOMPARE(child(button, "frame")->property("color").value<QColor>(),
             m_pFix->pCanvas->intrf()->property("accentColor").value<QColor>());
    // The mouse button is still down here: the flash ends on its own, not through the release, and
    // must have lasted at least 190 ms.
    QTRY_COMPARE(button->rootProperty("flash").toBool(), false);
    QVERIFY(clock.elapsed() >= 190);
    m_pFix->release(m_pFix->centreOf(button));
    QVERIFY(m_pFix->protocol.sent.isEmpty());
    QCOMPARE(button->command(), QStringLiteral("recall 3"));
}

void tst_WCmdButton::textSizeFollowsLength_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("factor");
    QTest::newRow("one character") << "X" << 1.0;
    // With the text size of 22 this gives 22 * 0.625 = 13.75, rounded to a font of 14 pixels; a
    // single character keeps the full 22.
    QTest::newRow("longer") << "Start" << 0.625;
}

void tst_WCmdButton::textSizeFollowsLength()
{
    QFETCH(QString, title);
    QFETCH(double, factor);
    WCmdButton *button = make({{"title", title}});
    const int size = button->rootProperty("textSize").toInt();
    QCOMPARE(size, int(40 * 0.5625));
    QFont font = child(button, "caption")->property("font").value<QFont>();
    QCOMPARE(font.pixelSize(), qRound(size * factor));
}

void tst_WCmdButton::imagesResolveLocally_data()
{
    QTest::addColumn<QString>("onimage");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("hasImage");
    QTest::newRow("program picture") << "ledOn"
                                     << "../images/ledOn.png" << true;
    QTest::newRow("empty turns off") << ""
                                     << "" << false;
    // A refused address still counts as an image, so hasImage is true while the source stays
    // empty.
    QTest::newRow("network refused") << "http://127.0.0.1:1/x.png"
                                     << "" << true;
}

void tst_WCmdButton::imagesResolveLocally()
{
    QFETCH(QString, onimage);
    QFETCH(QString, source);
    QFETCH(bool, hasImage);
    // The warning comes while the element is read, so it has to be announced before make(). An
    // announced message that does not come fails the test.
    if (onimage.startsWith("http"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("image ignored"));
    // "onimage" is given twice and the later one decides. That is how the empty row shows an image
    // being turned off and not merely missing.
    WCmdButton *button = make({{"onimage", "ledOn"}, {"onimage", onimage}});
    QCOMPARE(button->rootProperty("hasImage").toBool(), hasImage);
    if (hasImage) {
        QCOMPARE(button->rootProperty("image").toString(), source);
        QQuickItem *picture = child(button, "picture");
        // 1 is Image.Ready; an empty source stays Null (0).
        QTRY_COMPARE(picture->property("status").toInt(), source.isEmpty() ? 0 : 1);
    }
}

void tst_WCmdButton::modesThroughPropertyIds()
{
    WCmdButton *button = make({{"title", "A"}, {"onimage", "ledOn"}});
    // Both shown: the button reports "Text".
    QCOMPARE(button->propertyValue(PropertyIds::DisplayMode).toString(), QStringLiteral("Text"));
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Image"));
    QCOMPARE(button->rootProperty("hasText").toBool(), false);
    QCOMPARE(button->rootProperty("hasImage").toBool(), true);
    // Asking for both after "Image" does not bring the text back: hasText stays false, and the
    // mode reads back as "Image".
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Text+Image"));
    QCOMPARE(button->rootProperty("hasText").toBool(), false);
    QCOMPARE(button->rootProperty("hasImage").toBool(), true);
    QCOMPARE(button->propertyValue(PropertyIds::DisplayMode).toString(), QStringLiteral("Image"));
}

void tst_WCmdButton::captionShowsAsPlainText()
{
    WCmdButton *button = make({{"title", "<b>x</b>"}});
    QQuickItem *caption = child(button, "caption");
    QCOMPARE(caption->property("text").toString(), QStringLiteral("<b>x</b>"));
    QCOMPARE(caption->property("textFormat").toInt(), 0 /* Text.PlainText */);
}

void tst_WCmdButton::writesItsElements()
{
    WCmdButton *button = make({{"title", "Go"},
                               {"onimage", "ledOn"},
                               {"imagesize", "0.5"},
                               {"hasBorder", "1"},
                               {"command", "recall 3"}});
    const QByteArray xml = WidgetTest::widgetXml(button);
    QCOMPARE(WidgetTest::elementTexts(xml, "title"), QStringList{"Go"});
    // The picture is written as its resolved path, not as the name "ledOn" that was read.
    QCOMPARE(WidgetTest::elementTexts(xml, "onimage"), QStringList{"../images/ledOn.png"});
    QCOMPARE(WidgetTest::elementTexts(xml, "imagesize"), QStringList{"0.5"});
    QCOMPARE(WidgetTest::elementTexts(xml, "hasBorder"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "command"), QStringList{"recall 3"});
    // The order of the elements is part of what is checked. indexOf() gives -1 for a missing tag,
    // but the comparisons above have already shown that both are there.
    QCOMPARE(QString::fromUtf8(xml).indexOf("<command>")
                 > QString::fromUtf8(xml).indexOf("<hasBorder>"),
             true);
}

QTEST_MAIN(tst_WCmdButton)
#include "tst_WCmdButton.moc"
