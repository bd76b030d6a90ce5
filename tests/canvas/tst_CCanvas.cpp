/*
 * Checks a canvas from its defaults through parsing, pixel size and saved settings to the XML it
 * writes and reads back. The pixel size needs a view, handed over by loadDesktop, and a dpi value
 * from a provider shared by all canvases, which init fixes at 96. The names of the top and bottom
 * row files are not kept in the canvas but as properties of a root object, here a plain QObject.
 * Since provider, root and settings store outlive a single test, init puts them back to a known
 * state each time.
 */
#include <QtTest>

#include "CCanvas.h"
#include "USettingsStores.h"
#include "XmlWriter.h"
#include "canvas/CanvasXmlFeeder.h"

#include <QQuickView>

#include <cmath>

namespace {
// The inner block ends the writer's life before the bytes are returned, so nothing can still be
// written to them.
QByteArray writeCanvas(const CCanvas &canvas)
{
    QByteArray bytes;
    {
        XmlWriter writer;
        writer.setByteArray(&bytes);
        canvas.write(&writer);
        writer.flush();
    }
    return bytes;
}

// Answers a path that begins with a colon and a slash, so a caller gets a URL by putting qrc in
// front. Empty when no QML file is compiled into the test program.
QString firstQmlResource()
{
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}
} // namespace

class tst_CCanvas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void constructsWithDefaults();
    void pixelSizeFollowsDiagonalAspectAndDpi_data();
    void pixelSizeFollowsDiagonalAspectAndDpi();
    void pixelSizeIsZeroWithoutView();
    void writesCanvasElementInOrder();
    void writeAnswersFalseWithoutWriter();
    void readsBackWhatItWrote();
    void parsesAttributes_data();
    void parsesAttributes();
    void deviceResetsSkinAndAccentBeforeTheirElements();
    void rowFilesOnlyFromApplicationQml_data();
    void rowFilesOnlyFromApplicationQml();
    void resetForLoadKeepsSkinTextAndPixels();
    void scaleMultiplyAfterSetup_data();
    void scaleMultiplyAfterSetup();
    void defaultsComeFromSettings();
    void loadDesktopNeedsView();

private:
    // Stands in for the QML root item. topRow and bottomRow are dynamic properties on it, set in
    // init.
    QObject m_root;
};

void tst_CCanvas::init()
{
    // The question mark is the value for no row file. A refused file leaves it standing, which the
    // tests rely on.
    m_root.setProperty("topRow", QStringLiteral("?"));
    m_root.setProperty("bottomRow", QStringLiteral("?"));
    CCanvas::setDpiProvider([](QWindow *) { return 96.0f; });
    // Cleared so that defaults saved by one test are not loaded by another.
    USettingsStores::mainStore()->clear();
}

void tst_CCanvas::cleanup()
{
    // The provider is static and would otherwise stay in force after the test that set it.
    CCanvas::setDpiProvider(nullptr);
}

void tst_CCanvas::constructsWithDefaults()
{
    // The device name is empty here, whereas reset fills in a default name. Width 200 and height
    // 300 are fixed starting values, not computed from size and aspect.
    CCanvas canvas;
    QVERIFY(canvas.device().isEmpty());
    QCOMPARE(canvas.size(), 6.0f);
    QCOMPARE(canvas.aspect(), 1.7777778f);
    QCOMPARE(canvas.orientation(), 1);
    QCOMPARE(canvas.width(), 200);
    QCOMPARE(canvas.height(), 300);
    QVERIFY(canvas.horizcenter());
    QCOMPARE(canvas.skin(), QStringLiteral("Light"));
    QCOMPARE(canvas.accent(), QStringLiteral("Blue"));
    QVERIFY(canvas.multiplyScaleFactor());
    QVERIFY(!canvas.knownDevice());
    QVERIFY(!canvas.view());
}

// Size is the diagonal in inches. At 96 dpi 6 inches are 576 pixels; divided by the root of 1 +
// 1.7778 squared, about 2.04, that gives a short side of 282.4 and a long side of 502.0. Fractions
// are cut off, not rounded: at 72 dpi the short side is 211.8 and becomes 211.
void tst_CCanvas::pixelSizeFollowsDiagonalAspectAndDpi_data()
{
    QTest::addColumn<float>("dpi");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("96 dpi portrait") << 96.0f << "1" << 282 << 502;
    QTest::newRow("72 dpi portrait") << 72.0f << "1" << 211 << 376;
    QTest::newRow("96 dpi landscape") << 96.0f << "2" << 502 << 282;
    // A text that is no number is read as 0. Only 1 is portrait in these rows, so 0 lands with 2
    // in landscape.
    QTest::newRow("orientation no number is landscape") << 96.0f << "up" << 502 << 282;
}

void tst_CCanvas::pixelSizeFollowsDiagonalAspectAndDpi()
{
    QFETCH(float, dpi);
    QFETCH(QString, orientation);
    CCanvas::setDpiProvider([dpi](QWindow *) { return dpi; });
    QQuickView view;
    CCanvas canvas;
    // Called for the view it gives the canvas. Its result is not checked, since that depends on
    // whether the shell file is compiled in.
    canvas.loadDesktop(&view);
    canvas.setAttribute(QStringLiteral("orientation"), orientation);
    // The answer is the height after the sides were put in place for the orientation, so it is the
    // short side in landscape.
    const int height = canvas.computePixelSize();
    QTEST(canvas.width(), "width");
    QTEST(canvas.height(), "height");
    QCOMPARE(height, canvas.height());
}

// Without a view the width is set to 0; the starting value of 200 is not kept.
void tst_CCanvas::pixelSizeIsZeroWithoutView()
{
    CCanvas canvas;
    QCOMPARE(canvas.computePixelSize(), 0);
    QCOMPARE(canvas.width(), 0);
}

void tst_CCanvas::writesCanvasElementInOrder()
{
    CCanvas canvas;
    canvas.setQmlRoot(&m_root);
    // Set on the root after it was handed over, because the canvas takes the row names from there
    // when it writes.
    m_root.setProperty("bottomRow", QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml"));
    canvas.setAttribute(QStringLiteral("text"), QStringLiteral("a<b & \"c\""));

    QFile golden(QFINDTESTDATA("data/canvas-defaults.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a change in order, indentation or escaping needs a new reference
    // file as well.
    QCOMPARE(writeCanvas(canvas), golden.readAll());
}

void tst_CCanvas::writeAnswersFalseWithoutWriter()
{
    QVERIFY(!CCanvas().write(nullptr));
}

void tst_CCanvas::readsBackWhatItWrote()
{
    CCanvas written;
    written.setQmlRoot(&m_root);
    // Quotes in the device name and the ampersand in the text must survive being escaped and read
    // again.
    written.setDevice(QStringLiteral("Tablet \"Pro\""));
    written.setAccent(QStringLiteral("Green"));
    written.setOrientation(2);
    written.setHorizcenter(false);
    // Loading begins with resetForLoad, which turns this flag on, so it can end as false only if
    // the file's own value is applied.
    written.setAttribute(QStringLiteral("multiplyScaleFactor"), QStringLiteral("0"));
    written.setAttribute(QStringLiteral("text"), QStringLiteral("x & y"));
    const QByteArray bytes = writeCanvas(written);

    CCanvas read;
    read.setQmlRoot(&m_root);
    // Changed on the shared root after writing, so that the question mark found at the end must
    // come from the file that was read.
    m_root.setProperty("topRow", QStringLiteral("qrc:/before.qml"));
    QVERIFY(feedCanvas(bytes, read));
    QCOMPARE(read.device(), written.device());
    QCOMPARE(read.skin(), written.skin());
    QCOMPARE(read.accent(), QStringLiteral("Green"));
    QCOMPARE(read.orientation(), 2);
    QCOMPARE(read.size(), 6.0f);
    // QCOMPARE allows floats a small relative difference, so digits lost in the written text do
    // not fail this.
    QCOMPARE(read.aspect(), 1.77778f);
    QCOMPARE(read.text(), QStringLiteral("x & y"));
    QVERIFY(!read.horizcenter());
    QVERIFY(!read.multiplyScaleFactor());
    QCOMPARE(m_root.property("topRow").toString(), QStringLiteral("?"));
}

// name is the attribute that is set, field the getter that is read back. They differ where an
// unknown name must leave a known field alone, and for the scale flag.
void tst_CCanvas::parsesAttributes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("size") << "size"
                          << "10.1"
                          << "size" << QVariant(10.1f);
    // A size or aspect that would make no canvas keeps the default, with a warning.
    QTest::newRow("size no number") << "size"
                                    << "big"
                                    << "size" << QVariant(6.0f);
    QTest::newRow("size inf") << "size"
                              << "inf"
                              << "size" << QVariant(6.0f);
    // A valid finite number, so it is turned down by its range and not by the parsing.
    QTest::newRow("size 1e30") << "size"
                               << "1e30"
                               << "size" << QVariant(6.0f);
    QTest::newRow("size 0") << "size"
                            << "0"
                            << "size" << QVariant(6.0f);
    QTest::newRow("size negative") << "size"
                                   << "-7"
                                   << "size" << QVariant(6.0f);
    QTest::newRow("aspect") << "aspect"
                            << "1.6"
                            << "aspect" << QVariant(1.6f);
    QTest::newRow("aspect nan") << "aspect"
                                << "nan"
                                << "aspect" << QVariant(1.7777778f);
    QTest::newRow("orientation") << "orientation"
                                 << "2"
                                 << "orientation" << QVariant(2);
    // Too large for an int, so it becomes 0 without a warning; size and aspect keep their defaults
    // instead.
    QTest::newRow("orientation too big") << "orientation"
                                         << "99999999999"
                                         << "orientation" << QVariant(0);
    QTest::newRow("horizcenter 0") << "horizcenter"
                                   << "0"
                                   << "horizcenter" << QVariant(false);
    QTest::newRow("horizcenter 2") << "horizcenter"
                                   << "2"
                                   << "horizcenter" << QVariant(true);
    QTest::newRow("horizcenter text") << "horizcenter"
                                      << "yes"
                                      << "horizcenter" << QVariant(false);
    QTest::newRow("multiplyScaleFactor 0") << "multiplyScaleFactor"
                                           << "0"
                                           << "multiply" << QVariant(false);
    QTest::newRow("multiplyScaleFactor 1") << "multiplyScaleFactor"
                                           << "1"
                                           << "multiply" << QVariant(true);
    QTest::newRow("accent") << "accent"
                            << "Pink"
                            << "accent" << QVariant(QStringLiteral("Pink"));
    // Names are matched by exact case: Accent sets nothing and accent stays Blue.
    QTest::newRow("unknown name") << "Accent"
                                  << "Pink"
                                  << "accent" << QVariant(QStringLiteral("Blue"));
}

void tst_CCanvas::parsesAttributes()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    CCanvas canvas;
    // Derived from the row instead of a column of its own: a size or aspect was refused when its
    // parsed text is not the expected value. 10.1 matches and needs no warning; big parses to 0,
    // which is not 6.
    const bool refused = (field == QLatin1String("size") || field == QLatin1String("aspect"))
                         && QVariant(text.toFloat()) != expected;
    if (refused)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^Canvas %1 .* is out of range").arg(name)));
    canvas.setAttribute(name, text);
    canvas.computePixelSize();
    QVERIFY(canvas.width() >= 0 && canvas.height() >= 0);
    // Stays invalid when a row names a field without a branch, and an invalid QVariant does not
    // equal the expected one.
    QVariant actual;
    if (field == QLatin1String("size"))
        actual = canvas.size();
    else if (field == QLatin1String("aspect"))
        actual = canvas.aspect();
    else if (field == QLatin1String("orientation"))
        actual = canvas.orientation();
    else if (field == QLatin1String("horizcenter"))
        actual = canvas.horizcenter();
    else if (field == QLatin1String("multiply"))
        actual = canvas.multiplyScaleFactor();
    else if (field == QLatin1String("accent"))
        actual = canvas.accent();
    QCOMPARE(actual, expected);
}

// Setting the device through setAttribute puts the accent back to Blue. A file must therefore name
// the device before the accent, or the accent it gives is lost.
void tst_CCanvas::deviceResetsSkinAndAccentBeforeTheirElements()
{
    CCanvas canvas;
    canvas.setAccent(QStringLiteral("Red"));
    canvas.setAttribute(QStringLiteral("device"), QStringLiteral("Phone"));
    QCOMPARE(canvas.device(), QStringLiteral("Phone"));
    QCOMPARE(canvas.accent(), QStringLiteral("Blue"));
    canvas.setAttribute(QStringLiteral("accent"), QStringLiteral("Yellow"));
    QCOMPARE(canvas.accent(), QStringLiteral("Yellow"));
}

// Accepted are the question mark and a QML file that exists among the compiled-in resources. Other
// schemes, plain paths, missing resources and paths with a step upwards are refused.
void tst_CCanvas::rowFilesOnlyFromApplicationQml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("none") << "?" << true;
    QTest::newRow("local file") << "file:///tmp/evil.qml" << false;
    QTest::newRow("plain path") << "/tmp/evil.qml" << false;
    QTest::newRow("remote") << "http://127.0.0.1/evil.qml" << false;
    QTest::newRow("missing resource") << "qrc:/qml/objects/NoSuchRow.qml" << false;
    QTest::newRow("climbing resource path")
        << "qrc:/qml/../qml/objects/QmlToolBarObject.qml" << false;
    QTest::newRow("empty") << "" << false;
    // This row depends on what is compiled in and is left out when there is no QML resource.
    const QString resource = firstQmlResource();
    if (!resource.isEmpty())
        QTest::newRow("compiled-in qml") << QStringLiteral("qrc") + resource << true;
}

void tst_CCanvas::rowFilesOnlyFromApplicationQml()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    CCanvas canvas;
    canvas.setQmlRoot(&m_root);
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Ignoring \"topRow\"")));
    canvas.setAttribute(QStringLiteral("topRow"), text);
    // An accepted name is stored as written; a refused one leaves the value from init. The static
    // check must agree with what setAttribute did.
    QCOMPARE(m_root.property("topRow").toString(), accepted ? text : QStringLiteral("?"));
    QCOMPARE(CCanvas::isAcceptedRowFile(text), accepted);
}

void tst_CCanvas::resetForLoadKeepsSkinTextAndPixels()
{
    QQuickView view;
    CCanvas canvas;
    canvas.loadDesktop(&view);
    canvas.setDevice(QStringLiteral("Tablet"));
    canvas.setSize(10.0f);
    // Set after the device, because a device change can bring the accent back to its default.
    canvas.setAccent(QStringLiteral("Pink"));
    canvas.setAttribute(QStringLiteral("text"), QStringLiteral("kept"));
    canvas.setAttribute(QStringLiteral("multiplyScaleFactor"), QStringLiteral("0"));
    canvas.setKnownDevice(true);
    // Taken after loadDesktop computed it, so it is not the starting 200. The reset must leave it
    // alone although it changes the size.
    const int width = canvas.width();

    canvas.resetForLoad();
    QVERIFY(canvas.device().isEmpty());
    // The remembered device goes too, so a later comparison of old and new device does not reach
    // back before the load.
    QVERIFY(canvas.previousDevice().isEmpty());
    QCOMPARE(canvas.size(), 6.0f);
    QVERIFY(canvas.multiplyScaleFactor());
    QVERIFY(!canvas.knownDevice());
    QCOMPARE(canvas.accent(), QStringLiteral("Pink"));
    QCOMPARE(canvas.text(), QStringLiteral("kept"));
    QCOMPARE(canvas.width(), width);
}

// For the same device the factor applies when size or aspect changed. For another device it
// depends on whether the device is known: Phone gives true when known and false when not, even
// with a changed size.
void tst_CCanvas::scaleMultiplyAfterSetup_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<float>("size");
    QTest::addColumn<float>("aspect");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("multiply");
    // Expects false although a new canvas starts with true, so the update must really set the
    // flag.
    QTest::newRow("nothing changed") << "Tablet" << 6.0f << 1.7777778f << true << false;
    QTest::newRow("size changed") << "Tablet" << 7.0f << 1.7777778f << false << true;
    QTest::newRow("aspect changed") << "Tablet" << 6.0f << 1.6f << false << true;
    // NaN is unequal to every number, so it counts as a changed aspect.
    QTest::newRow("aspect NaN") << "Tablet" << 6.0f << float(std::nan("")) << false << true;
    QTest::newRow("other known device") << "Phone" << 6.0f << 1.7777778f << true << true;
    QTest::newRow("other unknown device") << "Phone" << 7.0f << 1.7777778f << false << false;
}

void tst_CCanvas::scaleMultiplyAfterSetup()
{
    QFETCH(QString, device);
    QFETCH(float, size);
    QFETCH(float, aspect);
    QFETCH(bool, known);
    CCanvas canvas;
    // Sets the starting point. The later call with the row's device turns this name into the
    // previous one that the update compares with.
    canvas.setDevice(QStringLiteral("Tablet"));
    // What the dialog does when accepted.
    canvas.setSize(size);
    canvas.setAspect(aspect);
    canvas.setDevice(device);
    canvas.setKnownDevice(known);
    canvas.updateScaleMultiply();
    QTEST(canvas.multiplyScaleFactor(), "multiply");
}

void tst_CCanvas::defaultsComeFromSettings()
{
    CCanvas canvas;
    // The store is empty after init, so these are the built-in defaults.
    canvas.reset();
    QCOMPARE(canvas.device(), QStringLiteral("User Defined"));
    QCOMPARE(canvas.size(), 6.0f);
    QCOMPARE(canvas.aspect(), 1.7777778f);
    QCOMPARE(canvas.orientation(), 1);

    canvas.setDevice(QStringLiteral("Tablet"));
    canvas.setSize(10.1f);
    canvas.setAspect(1.6f);
    canvas.setOrientation(2);
    canvas.saveDefaults();
    const auto settings = USettingsStores::mainStore();
    // Values are stored as strings, whatever their type in the canvas. Code that reads the store
    // has to convert them.
    QCOMPARE(settings->value(QStringLiteral("Canvas/size")).typeId(), QMetaType::QString);
    QCOMPARE(settings->value(QStringLiteral("Canvas/size")).toFloat(), 10.1f);
    QCOMPARE(settings->value(QStringLiteral("Canvas/orientation")).toString(), QStringLiteral("2"));

    // A second canvas, so that the values can have come only from the store.
    CCanvas other;
    other.loadDefaults();
    QCOMPARE(other.device(), QStringLiteral("Tablet"));
    QCOMPARE(other.size(), 10.1f);
    QCOMPARE(other.aspect(), 1.6f);
    QCOMPARE(other.orientation(), 2);
}

void tst_CCanvas::loadDesktopNeedsView()
{
    CCanvas canvas;
    // Without a view the call answers false and leaves the starting width of 200 untouched.
    QVERIFY(!canvas.loadDesktop(nullptr));
    QCOMPARE(canvas.width(), 200);

    QQuickView view;
    // The shell file may or may not be compiled into the test program, so the expected answer is
    // taken from the resources.
    const bool hasShell = QFile::exists(QStringLiteral(":/qml/QmlDesktop.qml"));
    if (!hasShell)
        QTest::ignoreMessage(QtDebugMsg, "File at \":/qml/QmlDesktop.qml\" does not exist.");
    QCOMPARE(canvas.loadDesktop(&view), hasShell);
    // View and pixel size are set whether or not the shell was found: a false answer does not mean
    // that nothing happened.
    QCOMPARE(canvas.view(), &view);
    QCOMPARE(canvas.width(), 282);
}

// Makes the application object first, without which no QQuickView can be created.
QTEST_MAIN(tst_CCanvas)
#include "tst_CCanvas.moc"
