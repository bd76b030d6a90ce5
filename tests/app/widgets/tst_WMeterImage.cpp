// Image meters: the picture of each band on screen, opacity limits, pictures
// only from local places, polling once online, and the elements written back.
#include <QtTest>

#include "app/widgets/LevelFixture.h"
#include "WMeterImage.h"

#include <QQuickItem>

using LevelFixture::Block;

namespace {
// Input module for the tests that go through Block. The rows of pictureOfBand() rest on its break
// values, -20 dB and -6 dB.
const QString kInputModule = QStringLiteral(":/data/NVA/In_01.xml");

// A null control and a failed cast both come back as null, so one QVERIFY(meter) in the caller
// covers a failed load as well.
WMeterImage *meterOf(CControl *control)
{
    return control ? qobject_cast<WMeterImage *>(control->findWidget(QStringLiteral("meterimage")))
                   : nullptr;
}
} // namespace

class tst_WMeterImage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pictureOfBand_data();
    void pictureOfBand();
    void opacityIsClamped_data();
    void opacityIsClamped();
    void picturesComeOnlyFromLocalPlaces_data();
    void picturesComeOnlyFromLocalPlaces();
    void pollsOnceOnlineEvenHidden();
    void elementsAndPlaceholder();

private:
    // Made by init() and deleted by cleanup(), which Qt Test runs around each test function and
    // each data row, so no row sees the window of another.
    WidgetTest::Env *m_pEnv = nullptr;
};

void tst_WMeterImage::init()
{
    // The list of warnings outlives a test, so it is emptied here; otherwise cleanup() would blame
    // this row for what an earlier one logged.
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_WMeterImage::cleanup()
{
    // Deleted before the check below, so that QML warnings raised while the environment goes down
    // fail the test too.
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WMeterImage::pictureOfBand_data()
{
    QTest::addColumn<QString>("reply"); // level codes: 120 + 2 x dB
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("colour");
    // By the formula FF, 255, would be 67.5 dB; the meter must take it as below the scale and not
    // as the loudest band.
    QTest::newRow("below the minimum") << "FF"
                                       << "../images/meterGrey.png"
                                       << "#c3c3c3";
    QTest::newRow("at the minimum") << "0"
                                    << "../images/meterGrey.png"
                                    << "#c3c3c3";
    // Hex 50 is 80, and (80 - 120) / 2 gives -20 dB. A level equal to a break still belongs to the
    // band below it.
    QTest::newRow("at break 1") << "50"
                                << "../images/meterGreen.png"
                                << "#21f321";
    // One code higher is half a dB: hex 51 is 81, so -19.5 dB, enough to change the band.
    QTest::newRow("just above break 1") << "51"
                                        << "../images/meterYellow.png"
                                        << "#fff780";
    QTest::newRow("at break 2") << "6c"
                                << "../images/meterYellow.png"
                                << "#fff780";
    QTest::newRow("above break 2") << "6d"
                                   << "../images/meterOrange.png"
                                   << "#ff8000";
}

void tst_WMeterImage::pictureOfBand()
{
    QFETCH(QString, reply);
    QFETCH(QString, picture);
    QFETCH(QString, colour);
    Block block;
    WMeterImage *meter = meterOf(block.load(kInputModule, QStringLiteral("MeterImage")));
    QVERIFY(meter);
    auto *item = qobject_cast<QQuickItem *>(meter->rootItem());
    QCOMPARE(item->property("path").toString(), QStringLiteral("../images/meterGrey.png"));
    meter->transform()->receiveReply(reply);
    QCOMPARE(item->property("path").toString(), picture);

    item->setVisible(true);
    m_pEnv->frame.resize(200, 200);
    m_pEnv->frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_pEnv->frame));
    auto *image = item->findChild<QQuickItem *>(QStringLiteral("picture"));
    QVERIFY(image);
    QTRY_COMPARE(image->property("status").toInt(), 1 /* Image.Ready */);
    // The sample point below is counted in 49ths of the picture, so a picture of another size
    // would put it on a different spot.
    QCOMPARE(image->property("sourceSize").toSize(), QSize(49, 49));
    // Inside the tile, left of its level bars.
    const qreal side = image->property("paintedWidth").toReal();
    // The painted picture is centred in its item, so half of the space left over lies before it:
    // 60 painted in 100 gives an origin of 20.
    const QPointF origin((image->width() - side) / 2,
                         (image->height() - image->property("paintedHeight").toReal()) / 2);
    // Pixel (5, 24) of the 49 x 49 picture, scaled to the painted size: with 98 painted it lies 10
    // to the right of the origin and 48 below it.
    const QPointF at = image->mapToScene(origin + QPointF(side * 5 / 49, side * 24 / 49));
    // Grabbed afresh on each try, since the new picture may reach the window some frames later.
    // name() gives lower-case #rrggbb, the form the rows must use.
    QTRY_COMPARE(m_pEnv->frame.grabWindow().pixelColor(at.toPoint()).name(), colour);
}

void tst_WMeterImage::opacityIsClamped_data()
{
    QTest::addColumn<bool>("asElement");
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<double>("stored");
    QTest::newRow("element 0.001") << true << "0.001" << 0.01;
    QTest::newRow("element 0.5") << true << "0.5" << 0.5;
    QTest::newRow("property 0") << false << "0" << 0.01;
    QTest::newRow("property 2") << false << "2" << 1.0;
}

void tst_WMeterImage::opacityIsClamped()
{
    QFETCH(bool, asElement);
    QFETCH(QString, opacity);
    QFETCH(double, stored);
    CControl control;
    auto *meter = qobject_cast<WMeterImage *>(WidgetTest::feedWidget(
        control, "meterimage", {{"imageOpacity", asElement ? opacity : QStringLiteral("1")}}));
    QVERIFY(meter);
    // The property rows were fed an opacity of 1 first, so a stored 0.01 can come from this call
    // alone.
    if (!asElement)
        meter->setPropertyValue(PropertyIds::Opacity, opacity.toDouble());
    QCOMPARE(meter->propertyValue(PropertyIds::Opacity).toDouble(), stored);
}

void tst_WMeterImage::picturesComeOnlyFromLocalPlaces_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("taken");
    QTest::newRow("resource") << ":/images/meterGreen.png"
                              << true; // shown as qrc:/images/meterGreen.png
    QTest::newRow("qrc url") << "qrc:/images/meterGreen.png" << true;
    QTest::newRow("beside the QML files") << "../images/meterYellow.png" << true;
    QTest::newRow("local file url") << "file:///tmp/level.png" << true;
    QTest::newRow("web") << "http://192.168.0.1/level.png" << false;
    QTest::newRow("secure web") << "HTTPS://example.com/level.png" << false;
    QTest::newRow("file transfer") << "ftp://example.com/level.png" << false;
}

void tst_WMeterImage::picturesComeOnlyFromLocalPlaces()
{
    QFETCH(QString, path);
    QFETCH(bool, taken);
    CControl control;
    // Must be set before the widget is fed; Qt Test also fails the row if the warning does not
    // come.
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a local file")));
    auto *meter = qobject_cast<WMeterImage *>(
        WidgetTest::feedWidget(control, "meterimage", {{"path", path}}));
    QVERIFY(meter);
    QString shown = path;
    if (shown.startsWith(QLatin1String(":/")))
        shown.prepend(QLatin1String("qrc"));
    // A refused path leaves the default grey picture in place.
    QCOMPARE(meter->rootItem()->property("path").toString(),
             taken ? shown : QStringLiteral("../images/meterGrey.png"));
}

void tst_WMeterImage::pollsOnceOnlineEvenHidden()
{
    Block block;
    WMeterImage *meter = meterOf(block.load(kInputModule, QStringLiteral("MeterImage")));
    QVERIFY(meter);
    QVERIFY(!meter->pollTimer().isActive());
    // Two polls a second give the interval of 1000 / 2 = 500 ms checked below.
    meter->setPropertyValue(PropertyIds::PollRate, "2x/s");
    emit block.protocol.onlineStateChanged(true);
    QVERIFY(meter->pollTimer().isActive());
    QCOMPARE(meter->pollTimer().interval(), 500);
    meter->setRootVisible(false);
    QVERIFY(meter->pollTimer().isActive());

    // Orange first, so that the fall back to grey when the connection goes shows up.
    meter->transform()->receiveReply(QStringLiteral("6d"));
    emit block.protocol.onlineStateChanged(false);
    QCOMPARE(meter->rootItem()->property("path").toString(),
             QStringLiteral("../images/meterGrey.png"));
    QVERIFY(meter->pollTimer().isActive());
}

void tst_WMeterImage::elementsAndPlaceholder()
{
    Block block;
    CControl *control = block.load(kInputModule, QStringLiteral("MeterImage"));
    WMeterImage *meter = meterOf(control);
    QVERIFY(meter);
    QCOMPARE(meter->text(), QStringLiteral("Mic 1"));
    // The image meter turns this element down, and its fraction stays at 0.
    QVERIFY(!meter->processAttribute(QStringLiteral("xfract"), QStringLiteral("0.5")));
    QCOMPARE(meter->xFraction(), 0.0);
    // At the module's own break of -20 dB, code 50 still counts as green; with the break moved to
    // -30 dB the same code turns yellow.
    QVERIFY(meter->processAttribute(QStringLiteral("colorBreakValue1"), QStringLiteral("-30")));
    meter->transform()->receiveReply(QStringLiteral("50")); // -20 dB, above the new break 1
    QCOMPARE(meter->rootItem()->property("path").toString(),
             QStringLiteral("../images/meterYellow.png"));

    emit block.node->labelChangedByReload(QStringLiteral("Mic 1"), QStringLiteral("Lectern"));
    QCOMPARE(meter->text(), QStringLiteral("Lectern"));

    // The path written is that of the picture shown at the moment, yellow after the reply above.
    const QByteArray xml = WidgetTest::widgetXml(meter);
    QCOMPARE(WidgetTest::elementTexts(xml, "path"), QStringList{"../images/meterYellow.png"});
    QCOMPARE(WidgetTest::elementTexts(xml, "colorBreakValue1"), QStringList{"-30"});
    QCOMPARE(WidgetTest::elementTexts(xml, "text"), QStringList{"Lectern"});
    QCOMPARE(WidgetTest::elementTexts(xml, "meterRate"), QStringList{"4x/s"});
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_WMeterImage)
#include "tst_WMeterImage.moc"
