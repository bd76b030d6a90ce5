// Pictures on panels: defaults, where a picture may come from, the background
// fill modes and the rectangle they remember, opacity, the measuring aid, the
// panel-file element, and a background drawn behind the other controls and
// packed into the archive.
#include <QtTest>

#include "support/CanvasTestEnv.h"
#include "MainWindow.h"
#include "UMessageBox.h"
#include "WImage.h"
#include "support/StartedApp.h"

using WidgetTest::Canvas;
using WidgetTest::Elements;

namespace {
// The resource file every loadImage() starts from, so the values newImageShowsTheDefaultPicture
// compares are what this file and the widget's own defaults give together.
const QString kImageTemplate = QStringLiteral(":/data/Graphics/Image.xml");

// Returns the path of the saved picture, or an empty string when saving fails. The 4:1 shape
// matters to the drawing test: fitted into an area of 800 by 600 it becomes a band 800 by 200,
// from y 200 to 400, which leaves the top edge uncovered.
QString writePicture(const QTemporaryDir &dir, const QString &name, QColor colour)
{
    QImage image(40, 10, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// Looks the item up by its object name among all descendants of the root item. It gives null when
// there is none, and the tests use the result without checking it.
QQuickItem *picture(WWidget *widget)
{
    return widget->rootItem()->findChild<QQuickItem *>(QStringLiteral("picture"));
}
} // namespace

class tst_WImage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function, and around each data row of the
    // driven ones, so no row sees a canvas another row has changed.
    void init();
    void cleanup();

    void newImageShowsTheDefaultPicture();
    void pictureComesOnlyFromLocalPlaces_data();
    void pictureComesOnlyFromLocalPlaces();
    void qmlLoadsNoPictureFromNetwork();
    void opacityIsKeptWithinRange_data();
    void opacityIsKeptWithinRange();
    void backgroundFillsParentAndGivesRectangleBack();
    void backgroundOfAFarPlacedPictureKeepsAnIntRectangle();
    void savedBackgroundHasNoGeometry();
    void measuringAidFollowsFileName();
    void backgroundIsDrawnBehindAndPackedInArchive();

private:
    // Gives null both when the template does not load and when its widget named "image" is not a
    // WImage, so each test verifies the pointer before using it.
    WImage *loadImage()
    {
        CControl *control = m_pCanvas->load(kImageTemplate);
        return control ? qobject_cast<WImage *>(control->findWidget(QStringLiteral("image")))
                       : nullptr;
    }

    // Lives for one test run, from init to cleanup. The archive test deletes it early and sets it
    // to null, which makes the delete in cleanup do nothing.
    Canvas *m_pCanvas = nullptr;
};

void tst_WImage::init()
{
    // The list is shared by all tests of the program. Emptying it before the canvas is made means
    // that warnings from building the canvas still count against this test.
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
}

void tst_WImage::cleanup()
{
    // The canvas goes before the warnings are checked, so those raised while its items are torn
    // down are caught as well.
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WImage::newImageShowsTheDefaultPicture()
{
    WImage *image = loadImage();
    QVERIFY(image);
    QCOMPARE(image->propertyValue(PropertyIds::ImagePath).toString(),
             QStringLiteral("../images/default.png"));
    // -1 stands for an ordinary image; the values from 0 up are the fill modes of a background.
    QCOMPARE(image->propertyValue(PropertyIds::BackgroundFillMode).toInt(), -1);
    QCOMPARE(image->propertyValue(PropertyIds::Opacity).toDouble(), 1.0);
    QCOMPARE(image->propertyValue(PropertyIds::MaxCachedWidth).toInt(), 2048);
    // -999 in all four fields marks that no rectangle is remembered. Leaving background mode must
    // bring this mark back.
    QCOMPARE(image->rememberedRect(), QRect(-999, -999, -999, -999));
    QVERIFY(image->providesName());
    QCOMPARE(picture(image)->property("fillMode").toInt(), 1 /* PreserveAspectFit */);
    // The picture may finish loading only once events are processed, so the status is polled
    // rather than compared once.
    QTRY_COMPARE(picture(image)->property("status").toInt(), 1 /* Image.Ready */);
    // An ordinary image is a control's extent like any other widget.
    QCOMPARE(image->geometry(), QRectF(0, 0, 120, 30));
}

// An empty source in a row does double duty: it is the expected property value and it tells the
// test to expect the warning and no picture.
void tst_WImage::pictureComesOnlyFromLocalPlaces_data()
{
    QTest::addColumn<QString>("text");     // "@" stands for a picture in a temporary folder
    QTest::addColumn<bool>("viaProperty"); // the property id instead of the file element
    QTest::addColumn<QString>("source");   // empty: ignored with a warning, no picture
    QTest::newRow("network address") << "http://127.0.0.1:1/x.png" << false << "";
    QTest::newRow("share on another host") << "file://host/share/x.png" << false << "";
    QTest::newRow("missing resource") << ":/images/none.png" << false << "";
    // A resource path goes in with the ":/" prefix and is read back as a qrc URL, so the two
    // columns differ on purpose.
    QTest::newRow("resource") << ":/images/polygon.png" << false << "qrc:/images/polygon.png";
    QTest::newRow("local file") << "@" << false << "file://@";
    QTest::newRow("plain path as property") << "@" << true << "file://@";
}

void tst_WImage::pictureComesOnlyFromLocalPlaces()
{
    QFETCH(QString, text);
    QFETCH(bool, viaProperty);
    QFETCH(QString, source);
    // The folder is removed when this object goes out of scope, so it has to live until the status
    // check at the end has seen the picture load.
    QTemporaryDir dir;
    const QString file = writePicture(dir, QStringLiteral("red.png"), Qt::red);
    text.replace(QLatin1Char('@'), file);
    source.replace(QLatin1Char('@'), file);
    WImage *image = loadImage();
    QVERIFY(image);
    // The expected message must be announced before the path is set. Qt Test then also fails the
    // row if the warning does not come.
    if (source.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Image picture ignored")));
    if (viaProperty)
        image->setPropertyValue(PropertyIds::ImagePath, text);
    else
        QVERIFY(image->processAttribute(QStringLiteral("path"), text));
    QCOMPARE(image->propertyValue(PropertyIds::ImagePath).toString(), source);
    // With no source nothing is being loaded, so Null is compared at once; a real picture is given
    // time to become ready.
    if (source.isEmpty())
        QCOMPARE(picture(image)->property("status").toInt(), 0 /* Image.Null */);
    else
        QTRY_COMPARE(picture(image)->property("status").toInt(), 1 /* Image.Ready */);
}

void tst_WImage::qmlLoadsNoPictureFromNetwork()
{
    WImage *image = loadImage();
    QVERIFY(image);
    // Even a path that reached the item some other way is not fetched.
    image->setRootProperty("path", QStringLiteral("http://127.0.0.1:1/x.png"));
    // The source itself must be empty, not merely fail to load: with an address set, the item
    // would already have tried to fetch it.
    QCOMPARE(picture(image)->property("source").toUrl(), QUrl());
    QCOMPARE(picture(image)->property("status").toInt(), 0 /* Image.Null */);
}

// The lowest opacity kept is 0.01, so a picture never becomes fully invisible. "x" ends there too,
// because text that is no number converts to 0.
void tst_WImage::opacityIsKeptWithinRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stored");
    QTest::newRow("almost nothing") << "0.001" << 0.01;
    QTest::newRow("zero") << "0" << 0.01;
    QTest::newRow("half") << "0.5" << 0.5;
    QTest::newRow("above one") << "1.5" << 1.0;
    QTest::newRow("not a number") << "x" << 0.01;
}

void tst_WImage::opacityIsKeptWithinRange()
{
    QFETCH(QString, text);
    QFETCH(double, stored);
    WImage *image = loadImage();
    QVERIFY(image);
    QVERIFY(image->processAttribute(QStringLiteral("imageOpacity"), text));
    QCOMPARE(image->propertyValue(PropertyIds::Opacity).toDouble(), stored);
    // Both ways of writing are tested with the same text. Going back to 1.0 first keeps the second
    // check from passing on the value the file element left behind.
    image->setPropertyValue(PropertyIds::Opacity, 1.0);
    image->setPropertyValue(PropertyIds::Opacity, text.toDouble());
    QCOMPARE(image->propertyValue(PropertyIds::Opacity).toDouble(), stored);
    QCOMPARE(picture(image)->property("opacity").toDouble(), stored);
}

// Walks through ordinary, stretched and tiled background and back, checking at each step what is
// shown and what is remembered.
void tst_WImage::backgroundFillsParentAndGivesRectangleBack()
{
    WImage *image = loadImage();
    QVERIFY(image);
    image->setPixelRect(QRectF(10, 10, 80, 40));
    auto *root = qobject_cast<QQuickItem *>(image->rootItem());
    image->setPropertyValue(PropertyIds::BackgroundFillMode, 0);
    QCOMPARE(image->rememberedRect(), QRect(10, 10, 80, 40));
    QCOMPARE(root->size(), root->parentItem()->size());
    QCOMPARE(root->z(), 0.0);
    QCOMPARE(picture(image)->property("fillMode").toInt(), 0);
    // A background adds nothing to the extent of its control, whereas the ordinary image in
    // newImageShowsTheDefaultPicture reports its own rectangle.
    QCOMPARE(image->geometry(), QRectF());
    // Another background mode keeps filling; back to an ordinary image the
    // rectangle of the last background is given back.
    image->setPropertyValue(PropertyIds::BackgroundFillMode, 3);
    QCOMPARE(picture(image)->property("fillMode").toInt(), 3);
    image->setPropertyValue(PropertyIds::BackgroundFillMode, -1);
    // The switch from mode 0 to 3 remembered the rectangle of that moment, which was the filled
    // parent's. That is why the original 10, 10, 80, 40 does not return here.
    QCOMPARE(image->pixelRect(),
             QRectF(0, 0, root->parentItem()->width(), root->parentItem()->height()));
    QCOMPARE(image->rememberedRect(), QRect(-999, -999, -999, -999));
    QCOMPARE(root->z(), 1.0);

    // With one background mode only between the two ordinary states, the picture's own rectangle
    // is the one remembered, and it comes back unchanged.
    image->setPixelRect(QRectF(10, 10, 80, 40));
    image->setBackgroundFillMode(2);
    image->setBackgroundFillMode(-1);
    QCOMPARE(image->pixelRect(), QRectF(10, 10, 80, 40));
}

// A file that places the picture beyond what an int holds: the rectangle kept
// for the background is clamped, never converted out of range.
void tst_WImage::backgroundOfAFarPlacedPictureKeepsAnIntRectangle()
{
    WImage *image = loadImage();
    QVERIFY(image);
    // A file's x that far is refused on reading; a position laid out from a
    // fraction of the panel can still put the item there.
    image->setRootProperty("x", 333333333333331.0);
    image->setBackgroundFillMode(1);
    const QRect kept = image->rememberedRect();
    // The limit is half the largest int, 1073741823, which leaves room to add a width to x without
    // overflowing.
    QCOMPARE(kept.x(), std::numeric_limits<int>::max() / 2);
    // QRect computes right as x + width - 1, so this holds only if the width stayed above 1 and
    // the sum did not wrap around.
    QVERIFY(kept.right() > kept.left());
}

void tst_WImage::savedBackgroundHasNoGeometry()
{
    WImage *image = loadImage();
    QVERIFY(image);
    image->setPixelRect(QRectF(10, 10, 80, 40));
    // The z is read before the fill mode on purpose: becoming a background must replace the 3 with
    // 0, or the picture would not lie behind the others.
    QVERIFY(image->processAttribute(QStringLiteral("z"), QStringLiteral("3")));
    QVERIFY(image->processAttribute(QStringLiteral("backgroundFillMode"), QStringLiteral("1")));
    QCOMPARE(image->rootProperty("z").toInt(), 0);
    QVERIFY(image->processAttribute(QStringLiteral("imagesize"), QStringLiteral("0.5")));
    QVERIFY(image->processAttribute(QStringLiteral("maxCachedImageWidth"), QStringLiteral("640")));
    // False tells the caller that the element is not one an image knows.
    QVERIFY(!image->processAttribute(QStringLiteral("title"), QStringLiteral("x")));
    const QByteArray xml = WidgetTest::widgetXml(image);
    QVERIFY(xml.startsWith("<image>"));
    // The four elements are still written, as 0, although a rectangle of 10, 10, 80, 40 was set
    // before the image became a background.
    for (const char *name : {"x", "y", "width", "height"})
        QCOMPARE(WidgetTest::elementTexts(xml, QLatin1String(name)), QStringList{"0"});
    QCOMPARE(WidgetTest::elementTexts(xml, "path"), QStringList{"../images/default.png"});
    QCOMPARE(WidgetTest::elementTexts(xml, "imagesize"), QStringList{"0.5"});
    QCOMPARE(WidgetTest::elementTexts(xml, "backgroundFillMode"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "imageOpacity"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "maxCachedImageWidth"), QStringList{"640"});
}

void tst_WImage::measuringAidFollowsFileName()
{
    QTemporaryDir dir;
    const QString measure = writePicture(dir, QStringLiteral("pixelDimensions-1.png"), Qt::blue);
    WImage *image = loadImage();
    QVERIFY(image);
    auto *aid = image->rootItem()->findChild<QQuickItem *>(QStringLiteral("measure"));
    QVERIFY(aid);
    QVERIFY(!aid->isVisible() && !aid->property("visible").toBool());
    image->processAttribute(QStringLiteral("path"), measure);
    QVERIFY(aid->property("visible").toBool());
    // Same size and same colour as the picture before, so only the file name can be what hides the
    // aid again.
    image->processAttribute(QStringLiteral("path"),
                            writePicture(dir, QStringLiteral("plain.png"), Qt::blue));
    QVERIFY(!aid->property("visible").toBool());
}

void tst_WImage::backgroundIsDrawnBehindAndPackedInArchive()
{
    // The started application brings its own window and model, so the canvas made by init is given
    // up first.
    delete m_pCanvas;
    m_pCanvas = nullptr;
    UMessageBox::TestHook boxes;
    QTemporaryDir dir;
    const QString red = writePicture(dir, QStringLiteral("wall.png"), Qt::red);
    QFile fixture(QFINDTESTDATA("data/background.tpl"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString panelFile = dir.filePath(QStringLiteral("background.tpl"));
    {
        // The inner scope closes the file, which flushes it to disk before createPanel reads it.
        QFile out(panelFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(fixture.readAll().replace("@PICTURE@", red.toUtf8()));
    }
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    MModel *model = app.model.get();
    auto *scene = static_cast<CComposite *>(model->currentPanel()->parentComposite());
    CComposite *panel = model->createPanel(panelFile, scene, nullptr);
    model->setCurrentPanel(panel);
    model->onExtraRefreshTimerTimeout();
    auto *image = qobject_cast<WImage *>(panel->findWidget(QStringLiteral("image")));
    QVERIFY(image);
    QTRY_COMPARE(picture(image)->property("status").toInt(), 1);

    // Pixels of the canvas as drawn now: beside the frame at mid-height,
    // near the top, and inside the frame.
    struct Drawn
    {
        QColor beside, top, frame;
    };
    // Grabs the canvas anew on each call and samples three points. Item positions are mapped to
    // the scene and multiplied by the device pixel ratio, since the grabbed image is measured in
    // device pixels.
    const auto drawn = [&](CComposite *shownPanel) {
        const QImage shot = app.grabCanvas();
        auto *root =
            qobject_cast<QQuickItem *>(shownPanel->findWidget(QStringLiteral("image"))->rootItem());
        auto *frameItem =
            qobject_cast<QQuickItem *>(shownPanel->findWidget(QStringLiteral("frame"))->rootItem());
        const auto at = [&](QQuickItem *item, QPointF p) {
            const QPointF s = item->mapToScene(p) * shot.devicePixelRatio();
            return shot.pixelColor(int(s.x()), int(s.y()));
        };
        const QSizeF area = root->parentItem()->size();
        const QRectF box =
            frameItem->mapRectToItem(root, QRectF(0, 0, frameItem->width(), frameItem->height()));
        // Picks a point clear of the frame. With the frame's left edge at 20 it is x 10; with the
        // edge at 6 or less it lies halfway between the frame's right edge and the area's, so 350
        // for 300 and 400.
        const qreal beside = box.left() > 6 ? box.left() / 2 : (box.right() + area.width()) / 2;
        return Drawn{at(root, QPointF(beside, area.height() / 2)),
                     at(root, QPointF(area.width() / 2, 4)),
                     at(frameItem, QPointF(frameItem->width() / 2, frameItem->height() / 2))};
    };
    // Used for the panel as first opened and again for the one from the archive, so both must look
    // the same.
    const auto check = [&](CComposite *shownPanel) {
        auto *root =
            qobject_cast<QQuickItem *>(shownPanel->findWidget(QStringLiteral("image"))->rootItem());
        QCOMPARE(root->size(), root->parentItem()->size());
        // Fit mode: a band of red across the whole width, centred; beside the
        // frame it shows once the picture is loaded.
        QTRY_COMPARE(drawn(shownPanel).beside, QColor(Qt::red));
        const Drawn now = drawn(shownPanel);
        QVERIFY(now.top != QColor(Qt::red));
        // The frame is drawn over the picture.
        QCOMPARE(now.frame, QColor(QStringLiteral("#8080ff")));
    };
    check(panel);

    const QString archive = dir.filePath(QStringLiteral("wall.cpz"));
    QVERIFY(model->savePanelFile(archive));
    // With the original gone, the reopened panel can show red only from the copy packed in the
    // archive.
    QVERIFY(QFile::remove(red));
    QVERIFY(model->openPanelFile(archive));
    CComposite *reopened = model->currentPanel();
    // The picture need not be on the page shown first. Stepping goes on until a page has it, and
    // ends with null when stepPage finds no further page.
    while (reopened && !reopened->findWidget(QStringLiteral("image")))
        reopened = model->stepPage(1) ? model->currentPanel() : nullptr;
    QVERIFY(reopened);
    auto *again = qobject_cast<WImage *>(reopened->findWidget(QStringLiteral("image")));
    const QUrl source(again->propertyValue(PropertyIds::ImagePath).toString());
    QVERIFY2(source.isLocalFile() && QFile::exists(source.toLocalFile()),
             qPrintable(source.toString()));
    QCOMPARE(again->propertyValue(PropertyIds::BackgroundFillMode).toInt(), 1);
    check(reopened);
}

QTEST_MAIN(tst_WImage)
#include "tst_WImage.moc"
