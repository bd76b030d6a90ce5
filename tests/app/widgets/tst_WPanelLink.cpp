// Panel links: made for a panel, the delayed jump outside edit mode, text and
// image modes, where a picture may come from, the look kept through a save,
// their property ids, and the rename of scenes that links and regions follow.
#include <QtTest>

#include "support/CanvasTestEnv.h"
#include "WPanelLink.h"
#include "WRegion.h"

#include <QXmlStreamReader>

using WidgetTest::Canvas;
using WidgetTest::Elements;

namespace {
const QString kLinkTemplate = QStringLiteral(":/data/Meridyn/Link.xml");

// The child elements of one written widget element, as a reader hands them on.
Elements elementsOf(const QByteArray &xml)
{
    Elements elements;
    QXmlStreamReader reader(xml);
    // Depth 1 is the widget element itself and depth 2 its children, the one level that is
    // collected.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && ++depth == 2) {
            const QString name = reader.name().toString();
            elements.append({name, reader.readElementText()});
            // readElementText() has already consumed the child's end tag, so the branch below does
            // not see it and the step back is made here. Without it the second child would count
            // as depth 3 and be passed over.
            --depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return elements;
}

// A picture four times as wide as high, in one colour.
QString writeWidePicture(const QTemporaryDir &dir)
{
    // The ratio of 4 to 1 matches the 120 x 30 link of keptInBoundsLooksSameAfterReopen(), which
    // the picture fills when scaled up by 3.
    QImage image(40, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    // An empty result reports that the picture could not be saved. The file lasts as long as the
    // caller's QTemporaryDir, which removes it on going out of scope.
    return image.save(path) ? path : QString();
}
} // namespace

class tst_WPanelLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void madeForPanelShowsItsNameAndPath();
    void clickJumpsOnlyOutsideEditMode_data();
    void clickJumpsOnlyOutsideEditMode();
    void modeOtherThanTextIsImage_data();
    void modeOtherThanTextIsImage();
    void pictureComesOnlyFromLocalPlaces_data();
    void pictureComesOnlyFromLocalPlaces();
    void qmlLoadsNoPictureFromNetwork();
    void keptInBoundsLooksSameAfterReopen();
    void answersItsPropertyIds();
    void sceneRenameRewritesPathsAtSegments_data();
    void sceneRenameRewritesPathsAtSegments();

private:
    // Loads the link template into the canvas and returns its panel link, or null when the load or
    // the cast fails. The control is kept in m_pControl for tests that move it as a whole.
    WPanelLink *loadLink()
    {
        m_pControl = m_pCanvas->load(kLinkTemplate);
        return m_pControl
                   ? qobject_cast<WPanelLink *>(m_pControl->findWidget(QStringLiteral("panellink")))
                   : nullptr;
    }
    // Maps a point in the widget's own coordinates to the window, where mouse clicks and grabs are
    // addressed. The result goes stale when the control moves.
    QPoint windowPoint(WWidget *widget, QPointF local) const
    {
        return qobject_cast<QQuickItem *>(widget->rootItem())->mapToScene(local).toPoint();
    }
    QColor pixel(WWidget *widget, QPointF local) const
    {
        const QImage shot = m_pCanvas->env.frame.grabWindow();
        // The grab counts device pixels, the scene logical ones. On a screen with a ratio of 2, a
        // frame 400 wide gives a grab of 800, and x 60 is read at 120.
        const qreal ratio = shot.width() / qreal(m_pCanvas->env.frame.width());
        const QPoint p = windowPoint(widget, local);
        return shot.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
    }

    Canvas *m_pCanvas = nullptr;
    // Set by loadLink() and not reset by cleanup(), so use it only after loadLink() in the same
    // test.
    CControl *m_pControl = nullptr;
};

void tst_WPanelLink::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
}

void tst_WPanelLink::cleanup()
{
    // The canvas goes first, so warnings from its teardown are already in the list when it is
    // checked.
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WPanelLink::madeForPanelShowsItsNameAndPath()
{
    WPanelLink *link = loadLink();
    QVERIFY(link);
    QCOMPARE(link->text(), QStringLiteral("?"));
    // The panel gives the link its name as text and a path made of two dots, the scene and the
    // panel, joined by backslashes.
    link->setLinkPanel(m_pCanvas->home);
    QCOMPARE(link->text(), QStringLiteral("Home"));
    QCOMPARE(link->targetPath(), QStringLiteral("..\\Main\\Home"));
    QVERIFY(link->providesName());
    const QByteArray xml = WidgetTest::widgetXml(link);
    QCOMPARE(WidgetTest::elementTexts(xml, "text"), QStringList{"Home"});
    QCOMPARE(WidgetTest::elementTexts(xml, "path"), QStringList{"..\\Main\\Home"});
    QCOMPARE(WidgetTest::elementTexts(xml, "imagevalid"), QStringList{"Text"});
    QCOMPARE(WidgetTest::elementTexts(xml, "buttonmode"), QStringList{"Blank"});
    QCOMPARE(WidgetTest::elementTexts(xml, "hasBorder"), QStringList{"0"});
    // The template asks for a picture kept in bounds.
    QCOMPARE(WidgetTest::elementTexts(xml, "keepImageInBounds"), QStringList{"1"});
    // Taking the panel away must not clear the path, or the link would lose its target.
    link->setLinkPanel(nullptr);
    QCOMPARE(link->targetPath(), QStringLiteral("..\\Main\\Home"));
}

void tst_WPanelLink::clickJumpsOnlyOutsideEditMode_data()
{
    QTest::addColumn<bool>("editMode");
    QTest::newRow("edit mode") << true;
    QTest::newRow("running") << false;
}

void tst_WPanelLink::clickJumpsOnlyOutsideEditMode()
{
    QFETCH(bool, editMode);
    WPanelLink *link = loadLink();
    QVERIFY(link);
    link->setLinkPanel(m_pCanvas->other);
    m_pControl->moveBy(QPointF(50, 50));
    m_pCanvas->setEditMode(editMode);
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    // The spy is in place before the click, so a jump made while the click is still being
    // processed is counted.
    QSignalSpy jumps(&m_pCanvas->model, &MModel::reloadCanvas);
    // The point is worked out after moveBy(), so the click lands on the link at its new place.
    QTest::mouseClick(&m_pCanvas->env.frame, Qt::LeftButton, {},
                      windowPoint(link, QPointF(60, 15)));
    // The jump follows the click by 5 ms: on a loaded machine the click's own
    // event processing may already have made it.
    QCOMPARE(link->jumpTimer().isActive() || !jumps.isEmpty(), !editMode);
    if (editMode) {
        QCOMPARE(m_pCanvas->model.currentPanel(), m_pCanvas->home);
        return;
    }
    QCOMPARE(link->jumpTimer().interval(), 5);
    QTRY_COMPARE(m_pCanvas->model.currentPanel(), m_pCanvas->other);
}

void tst_WPanelLink::modeOtherThanTextIsImage_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("image");
    // The one spelling that gives text mode; the empty and the lower-case value below fall to the
    // image instead.
    QTest::newRow("Text") << "Text" << false;
    QTest::newRow("Image") << "Image" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("lower-case text") << "text" << true;
}

void tst_WPanelLink::modeOtherThanTextIsImage()
{
    QFETCH(QString, mode);
    QFETCH(bool, image);
    WPanelLink *link = loadLink();
    QVERIFY(link);
    // Reading back and saving give one of these two names, whatever came in: "text" is saved as
    // "Image".
    const QString shown = image ? QStringLiteral("Image") : QStringLiteral("Text");
    QVERIFY(link->processAttribute(QStringLiteral("imagevalid"), mode));
    QCOMPARE(link->rootProperty("imageValid").toBool(), image);
    QCOMPARE(link->propertyValue(PropertyIds::DisplayMode).toString(), shown);
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(link), "imagevalid"),
             QStringList{shown});
    // The text shows exactly when the picture does not.
    auto *caption = link->rootItem()->findChild<QQuickItem *>(QStringLiteral("caption"));
    QCOMPARE(caption->isVisible(), !image);

    link->setPropertyValue(PropertyIds::DisplayMode,
                           image ? QStringLiteral("Text") : QStringLiteral("Image"));
    QCOMPARE(link->rootProperty("imageValid").toBool(), !image);
}

void tst_WPanelLink::pictureComesOnlyFromLocalPlaces_data()
{
    QTest::addColumn<QString>("text");   // "@" stands for a picture in a temporary folder
    QTest::addColumn<QString>("source"); // empty: ignored with a warning
    QTest::newRow("network address") << "http://127.0.0.1:1/x.png"
                                     << "";
    QTest::newRow("secure network address") << "https://127.0.0.1/x.png"
                                            << "";
    // A file URL that names a host can reach over the network, so the scheme alone does not make a
    // picture local.
    QTest::newRow("file on another host") << "file://host/share/x.png"
                                          << "";
    QTest::newRow("share path") << "\\\\host\\share\\x.png"
                                << "";
    // A resource must exist as well; a well-formed path to nothing is refused with the same
    // warning.
    QTest::newRow("missing resource") << ":/images/none.png"
                                      << "";
    QTest::newRow("resource") << ":/images/polygon.png"
                              << "qrc:/images/polygon.png";
    QTest::newRow("resource URL") << "qrc:/images/polygon.png"
                                  << "qrc:/images/polygon.png";
    QTest::newRow("local file") << "@"
                                << "file://@";
    QTest::newRow("local file URL") << "file://@"
                                    << "file://@";
}

void tst_WPanelLink::pictureComesOnlyFromLocalPlaces()
{
    QFETCH(QString, text);
    QFETCH(QString, source);
    QTemporaryDir dir;
    const QString picture = writeWidePicture(dir);
    QVERIFY(!picture.isEmpty());
    text.replace(QLatin1Char('@'), picture);
    source.replace(QLatin1Char('@'), picture);

    WPanelLink *link = loadLink();
    QVERIFY(link);
    QVERIFY(link->processAttribute(QStringLiteral("imagevalid"), QStringLiteral("Image")));
    if (source.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Panel link picture ignored"));
    // Returns true for a refused picture too: the element counts as handled, and the refusal shows
    // in the warning and in the empty path checked next.
    QVERIFY(link->processAttribute(QStringLiteral("imagepath"), text));
    QCOMPARE(link->rootProperty("imagePath").toString(), source);
    auto *image = link->rootItem()->findChild<QQuickItem *>(QStringLiteral("picture"));
    QCOMPARE(image->property("source").toUrl(), QUrl(source));
    if (!source.isEmpty())
        QTRY_COMPARE(image->property("status").toInt(), 1 /* Image.Ready */);

    // An empty path leaves the picture as it was.
    QVERIFY(link->processAttribute(QStringLiteral("imagepath"), QString()));
    // The element and the property are both given an empty path before the single check that
    // follows.
    link->setPropertyValue(PropertyIds::ImagePath, QString());
    QCOMPARE(link->rootProperty("imagePath").toString(), source);
}

void tst_WPanelLink::qmlLoadsNoPictureFromNetwork()
{
    WPanelLink *link = loadLink();
    QVERIFY(link);
    // Even written straight into the item, a network address is not loaded.
    link->setRootProperty("imageValid", true);
    // Setting the root property goes round the check made in processAttribute(), so this tries the
    // QML item by itself.
    link->setRootProperty("imagePath", QStringLiteral("http://127.0.0.1:1/x.png"));
    auto *image = link->rootItem()->findChild<QQuickItem *>(QStringLiteral("picture"));
    // Image mode is on, so the empty source comes from the address being held back and not from
    // the text mode.
    QCOMPARE(image->property("source").toUrl(), QUrl());
}

void tst_WPanelLink::keptInBoundsLooksSameAfterReopen()
{
    QTemporaryDir dir;
    const QString picture = writeWidePicture(dir);
    QVERIFY(!picture.isEmpty());
    const Elements file{{"x", "50"},
                        {"y", "50"},
                        {"width", "120"},
                        {"height", "30"},
                        {"text", "Wide"},
                        {"imagepath", picture},
                        {"imagevalid", "Image"},
                        {"keepImageInBounds", "0"}};
    CControl first;
    auto *link = qobject_cast<WPanelLink *>(
        WidgetTest::feedWidget(first, QStringLiteral("panellink"), file));
    QVERIFY(link);
    first.setVisible(true);
    // The number from the file is kept as read, 0, yet the item keeps the picture in bounds all
    // the same; the look follows the item's property.
    QCOMPARE(link->keepImageInBounds(), 0);
    QVERIFY(link->rootProperty("keepImageInBounds").toBool());
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    // Kept in bounds, the wide picture reaches the ends of the link.
    QTRY_COMPARE(pixel(link, QPointF(5, 15)), QColor(Qt::red));
    QCOMPARE(pixel(link, QPointF(60, 15)), QColor(Qt::red));

    const QByteArray saved = WidgetTest::widgetXml(link);
    // The save writes what is shown, 1, and not the 0 that was read, so the reopened link can look
    // the same.
    QCOMPARE(WidgetTest::elementTexts(saved, "keepImageInBounds"), QStringList{"1"});
    // Both links are fed the same position, so the first is hidden before the second is shown; its
    // red could otherwise be read as the second one's.
    first.setVisible(false);

    CControl second;
    auto *reopened = qobject_cast<WPanelLink *>(
        WidgetTest::feedWidget(second, QStringLiteral("panellink"), elementsOf(saved)));
    QVERIFY(reopened);
    second.setVisible(true);
    QTRY_COMPARE(pixel(reopened, QPointF(5, 15)), QColor(Qt::red));
    QCOMPARE(pixel(reopened, QPointF(60, 15)), QColor(Qt::red));

    // Not kept in bounds, the picture is a square in the middle.
    reopened->setRootProperty("keepImageInBounds", false);
    // With the link's height of 30 as its side, a centred square covers x 45 to 75 of the 120, so
    // x 5 is bare while x 60 is still red. The wait is for the frame drawn after the change.
    QTRY_VERIFY(pixel(reopened, QPointF(5, 15)) != QColor(Qt::red));
    QCOMPARE(pixel(reopened, QPointF(60, 15)), QColor(Qt::red));
}

void tst_WPanelLink::answersItsPropertyIds()
{
    QTemporaryDir dir;
    const QString picture = writeWidePicture(dir);
    WPanelLink *link = loadLink();
    QVERIFY(link);

    // A plain path goes in and a file URL comes out.
    link->setPropertyValue(PropertyIds::ImagePath, picture);
    QCOMPARE(link->propertyValue(PropertyIds::ImagePath).toString(),
             QUrl::fromLocalFile(picture).toString());

    QCOMPARE(link->propertyValue(PropertyIds::ButtonMode).toString(), QStringLiteral("Blank"));
    link->setPropertyValue(PropertyIds::ButtonMode, QStringLiteral("Button"));
    QCOMPARE(link->propertyValue(PropertyIds::ButtonMode).toString(), QStringLiteral("Button"));
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(link), "buttonmode"),
             QStringList{"Button"});
    // Set while the mode is Button, so the drop to Blank is visible: the match is case-sensitive,
    // and this spelling is not kept as it came.
    link->setPropertyValue(PropertyIds::ButtonMode, QStringLiteral("button"));
    QCOMPARE(link->propertyValue(PropertyIds::ButtonMode).toString(), QStringLiteral("Blank"));

    link->setPropertyValue(PropertyIds::TargetPanelPath, QStringLiteral("..\\Main\\Other"));
    QCOMPARE(link->propertyValue(PropertyIds::TargetPanelPath).toString(),
             QStringLiteral("..\\Main\\Other"));

    // The label's own ids do not reach a panel link.
    QCOMPARE(link->propertyValue(PropertyIds::Alignment).toString(), QString());
    // Setting the target path alone does not rename the link: without setLinkPanel() the text is
    // still the "?" it was loaded with.
    QCOMPARE(link->propertyValue(PropertyIds::LabelText).toString(), QStringLiteral("?"));
}

void tst_WPanelLink::sceneRenameRewritesPathsAtSegments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("renamed");
    // The rename swaps the scene at the start of the path and leaves the panel name after it
    // alone.
    QTest::newRow("panel of the scene") << "..\\Main\\Home"
                                        << "..\\X\\Home";
    QTest::newRow("the scene itself") << "..\\Main"
                                      << "..\\X";
    // The prefix must end at a backslash or at the end of the path; a bare test of the first
    // characters would turn this into ..\X2\Home.
    QTest::newRow("scene with a longer name") << "..\\Main2\\Home"
                                              << "..\\Main2\\Home";
    QTest::newRow("prefix later in the path") << "x..\\Main\\Home"
                                              << "x..\\Main\\Home";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_WPanelLink::sceneRenameRewritesPathsAtSegments()
{
    QFETCH(QString, path);
    QFETCH(QString, renamed);
    WPanelLink *link = loadLink();
    CControl *region = m_pCanvas->load(QStringLiteral(":/data/Graphics/Region.xml"));
    QVERIFY(link && region);
    WWidget *shape = region->findWidget(QStringLiteral("region"));
    // Link and region get the same path, so the one rename below shows that both follow the same
    // rule.
    link->setPropertyValue(PropertyIds::TargetPanelPath, path);
    shape->setPropertyValue(PropertyIds::TargetPanelPath, path);

    m_pCanvas->model.scenes()->replacePathPrefix(QStringLiteral("..\\Main"),
                                                 QStringLiteral("..\\X"));
    QCOMPARE(link->targetPath(), renamed);
    QCOMPARE(shape->propertyValue(PropertyIds::TargetPanelPath).toString(), renamed);
}

QTEST_MAIN(tst_WPanelLink)
#include "tst_WPanelLink.moc"
