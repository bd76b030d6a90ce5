// The polygon base: hit test, vertex pick, the two text forms, the edit
// gestures it hands to the tool, pending reshapes, normalisation and sizing,
// and the QML shape following every change made on the native side.
#include <QtTest>

#include "BCommand.h"
#include "support/CanvasTestEnv.h"
#include "WRegion.h"

using WidgetTest::Canvas;

namespace {
using Points = QList<QPointF>;

// Ten pixels a side, so the hit test rows can name points on an edge exactly, such as (10, 5) on
// the right one.
const Points kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The same six vertices as the polygon in the region template. Index 3, (60, 60), is the inner
// corner; tests remove it, put it back and compare colours around it, so the indices here matter
// as much as the coordinates.
const Points kLShape{{0, 0}, {120, 0}, {120, 60}, {60, 60}, {60, 120}, {0, 120}};
const QString kRegionTemplate = QStringLiteral(":/data/Graphics/Region.xml");

// Records the gestures instead of handing them to the tool.
class RecordingPolygon : public WPolygon
{
public:
    // One call of sendGesture. A body drag carries handle -1 and an offset from the press; a
    // vertex drag or an insert carries a vertex index and a position in the shape's own frame.
    struct Gesture
    {
        QPointF point;
        int handle;
        int commandId;
        // 1 for the press, 2 for a move and 3 for the release, the same values editWidget takes as
        // its state. An insert is sent once, with phase 3 straight away.
        int phase;
        // QCOMPARE on a list of gestures needs this. QPointF compares its coordinates with a small
        // tolerance, so rounding from float arguments does not fail a test.
        bool operator==(const Gesture &o) const
        {
            return point == o.point && handle == o.handle && commandId == o.commandId
                   && phase == o.phase;
        }
    };

    // Sets the vertex list directly, without going through either text reader, so a test can also
    // plant values such as NaN.
    explicit RecordingPolygon(const Points &points) { m_polygon = points; }
    QList<Gesture> sent;

protected:
    void sendGesture(QPointF point, int handle, int commandId, int phase) override
    {
        sent.append({point, handle, commandId, phase});
    }
};

// QCOMPARE finds this overload through the type's namespace and uses it to print a mismatch. The
// command id is written in hex to match the constants in the expectations.
char *toString(const RecordingPolygon::Gesture &g)
{
    return QTest::toString(QStringLiteral("(%1,%2) handle %3 id %4 phase %5")
                               .arg(g.point.x())
                               .arg(g.point.y())
                               .arg(g.handle)
                               .arg(g.commandId, 0, 16)
                               .arg(g.phase));
}

// The vertices the QML path draws.
Points drawnPoints(WWidget *widget)
{
    Points points;
    // The property holds a variant list, so each entry is converted back to a point before it can
    // be compared with the native vertices.
    const QVariantList list = widget->rootItem()->property("pathLineList").toList();
    for (const QVariant &v : list)
        points << v.toPointF();
    return points;
}

// Collects the children of the shape item that have an associatedVertex property; other children
// are passed over. The order is that of childItems, and nativeChangesRedrawShape relies on it
// matching the vertex order. The item named "shape" must exist, as it is not checked for null.
QList<QQuickItem *> handles(WWidget *widget)
{
    QList<QQuickItem *> found;
    auto *shape = widget->rootItem()->findChild<QQuickItem *>(QStringLiteral("shape"));
    for (QQuickItem *child : shape->childItems()) {
        if (child->property("associatedVertex").isValid())
            found << child;
    }
    return found;
}
} // namespace

// The macro specialises a Qt template and therefore has to stand outside the unnamed namespace. It
// lets vertex lists be used as test data columns.
Q_DECLARE_METATYPE(Points)

class tst_WPolygon : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hitTestOfSquare_data();
    void hitTestOfSquare();
    void emptyPolygonAnswersNothing();
    void vertexPickWindow_data();
    void vertexPickWindow();
    void parsesPanelFileForm_data();
    void parsesPanelFileForm();
    void writesSixSignificantDigits();
    void jsonFormsRoundTrip();
    void bodyPressDragsAndVertexPressReshapes();
    void controlPressInsertsOnNearestEdge_data();
    void controlPressInsertsOnNearestEdge();
    void handleUnderPointerTakesNoGesture();
    void templateDrawsAndWritesLShape();
    void latestPendingReshapeWins();
    void finishingReshapeNormalises();
    void finishRightAfterMoveKeepsTheMove();
    void nativeChangesRedrawShape_data();
    void nativeChangesRedrawShape();
    void scaleMovesTheBoxWithTheShape_data();
    void scaleMovesTheBoxWithTheShape();
    void deleteAndInsertShowOnScreenAndSurviveHandleRelease();
    void ctrlShiftOnHandleGoesToTool();
    void draggedHandleReshapesWidgetList();
    void outOfRangeVertexEditsAreRefused();
    void sizeFromZeroKeepsVertices();
    void handlesFollowSelection();
    void unusableVerticesReadZero_data();
    void unusableVerticesReadZero();
    void insertSkipsEdgesWithoutLength_data();
    void insertSkipsEdgesWithoutLength();
    void fuzzRegressionsEndCleanly_data();
    void fuzzRegressionsEndCleanly();

private:
    // Returns null when the template does not load or holds no WRegion named "region", so callers
    // verify the result before using it. The control is handed out as well for tests that move,
    // scale or select it, and may itself be null.
    WRegion *loadRegion(CControl **control = nullptr)
    {
        CControl *made = m_pCanvas->load(kRegionTemplate);
        if (control)
            *control = made;
        return made ? qobject_cast<WRegion *>(made->findWidget(QStringLiteral("region"))) : nullptr;
    }

    // Made in init and deleted in cleanup, so every data row gets a fresh canvas and no state
    // carries over from the row before.
    Canvas *m_pCanvas = nullptr;
};

void tst_WPolygon::init()
{
    // Cleared before the canvas is built, so that warnings raised while it is being set up count
    // against this test and older ones do not.
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
}

void tst_WPolygon::cleanup()
{
    // Deleted before the check below for two reasons: warnings raised during teardown are still
    // caught, and a failing QVERIFY2 returns at once, which would otherwise leave the canvas
    // behind.
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WPolygon::hitTestOfSquare_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("centre") << QPointF(5, 5) << true;
    QTest::newRow("right of it") << QPointF(15, 5) << false;
    QTest::newRow("left of it") << QPointF(-5, 5) << false;
    // This point lies on the extension of the top edge but past its end. A test that only asked
    // whether the point is in line with an edge would wrongly accept it.
    QTest::newRow("right, on the top line") << QPointF(15, 0) << false;
    // Points on the outline count as inside; this row and the next two pin that for the left,
    // right and top edges.
    QTest::newRow("on the left edge") << QPointF(0, 5) << true;
    QTest::newRow("on the right edge") << QPointF(10, 5) << true;
    QTest::newRow("on the top edge") << QPointF(5, 0) << true;
    QTest::newRow("below") << QPointF(5, 11) << false;
}

void tst_WPolygon::hitTestOfSquare()
{
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    RecordingPolygon square(kSquare);
    QCOMPARE(square.containsPoint(float(point.x()), float(point.y())), inside);
}

void tst_WPolygon::emptyPolygonAnswersNothing()
{
    // With no vertices each query must fall back to a neutral answer: false, -1, a null point or
    // an empty text. Even a control press, which would otherwise look for an edge to split, sends
    // nothing.
    RecordingPolygon empty({});
    QVERIFY(!empty.containsPoint(0, 0));
    QCOMPARE(empty.vertexIndexAt(10, 10), -1);
    QCOMPARE(empty.vertexAt(0), QPointF());
    QCOMPARE(empty.vertexText(), QString());
    QVERIFY(!empty.editWidget(5, 5, Qt::ControlModifier, 1));
    QVERIFY(empty.sent.isEmpty());
}

void tst_WPolygon::vertexPickWindow_data()
{
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<int>("index");
    // A vertex is picked when the press lies 6 to 14 pixels beyond it on both axes, limits
    // included. For (20, 20) that is 26 to 34, so 25.5 and 34.5 miss although the other coordinate
    // is well within the window.
    const Points one{{0, 0}, {20, 20}, {40, 0}};
    QTest::newRow("low corner of the window") << one << QPointF(26, 26) << 1;
    QTest::newRow("high corner of the window") << one << QPointF(34, 34) << 1;
    QTest::newRow("just below") << one << QPointF(25.5, 30) << -1;
    QTest::newRow("just above") << one << QPointF(30, 34.5) << -1;
    // The press at 31 falls in the window of (22, 22), which is 28 to 36, and in that of (20, 20),
    // which is 26 to 34. The lower index is returned, not the nearer centre.
    QTest::newRow("two match, earlier wins")
        << Points{{0, 0}, {22, 22}, {20, 20}} << QPointF(31, 31) << 1;
}

void tst_WPolygon::vertexPickWindow()
{
    QFETCH(Points, vertices);
    QFETCH(QPointF, press);
    QFETCH(int, index);
    RecordingPolygon polygon(vertices);
    QCOMPARE(polygon.vertexIndexAt(float(press.x()), float(press.y())), index);
}

void tst_WPolygon::parsesPanelFileForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Points>("vertices");
    QTest::newRow("room template")
        << "0,0 90,0 90,60 90,90 60,90 0,90"
        << Points{{0, 0}, {90, 0}, {90, 60}, {90, 90}, {60, 90}, {0, 90}};
    // Words without a comma are dropped, while the pairs around them are kept.
    QTest::newRow("one pair among words") << "1,2 a b" << Points{{1, 2}};
    QTest::newRow("no comma") << "12 34 56" << Points{};
    // A word that begins with its comma is skipped whole, unlike "x,7" in the next row, where only
    // the unreadable half becomes 0 and the vertex stays.
    QTest::newRow("comma first is skipped") << ",5 3,4" << Points{{3, 4}};
    QTest::newRow("unreadable numbers read 0") << "x,7 2.5,y" << Points{{0, 7}, {2.5, 0}};
    QTest::newRow("trailing blank") << "1,1 " << Points{{1, 1}};
}

void tst_WPolygon::parsesPanelFileForm()
{
    QFETCH(QString, text);
    QFETCH(Points, vertices);
    RecordingPolygon polygon({});
    polygon.parseVertexText(text);
    QCOMPARE(polygon.vertices(), vertices);
}

void tst_WPolygon::writesSixSignificantDigits()
{
    RecordingPolygon polygon({{1.23456789, 2}, {-0.5, 1000000}});
    // Every pair is followed by a blank, the last one too, and large values switch to exponent
    // form. The reader has to accept both, which the second half of this test checks.
    QCOMPARE(polygon.vertexText(), QStringLiteral("1.23457,2 -0.5,1e+06 "));
    RecordingPolygon back({});
    back.parseVertexText(polygon.vertexText());
    // Coordinates are read as float and then widened, so the expected value is the double of
    // 1.23457f and not of 1.23457. The other three numbers are exact in float.
    QCOMPARE(back.vertices(), (Points{{double(1.23457f), 2}, {-0.5, 1000000}}));
}

void tst_WPolygon::jsonFormsRoundTrip()
{
    RecordingPolygon polygon({{1, 2}, {3.5, 4}});
    // The exact layout is pinned, including the indentation and the final line break, so a change
    // of JSON writer settings shows up here.
    QCOMPARE(polygon.getVertexJson(),
             QStringLiteral("[\n    {\n        \"x\": 1,\n        \"y\": 2\n    },\n"
                            "    {\n        \"x\": 3.5,\n        \"y\": 4\n    }\n]\n"));
    RecordingPolygon other({{9, 9}});
    other.saveVertices(polygon.getVertexJson().toUtf8());
    QCOMPARE(other.vertices(), polygon.vertices());
    // A missing member and one of the wrong type both read as 0, and the vertex is still added:
    // the first entry gives (5, 0), the second (0, 0).
    other.saveVertices(R"([{"x": 5}, {"y": "a"}])");
    QCOMPARE(other.vertices(), (Points{{5, 0}, {0, 0}}));
    // Valid JSON that is not an array leaves the list empty; the two vertices from the previous
    // call are not kept.
    other.saveVertices(R"({"x": 5})");
    QVERIFY(other.vertices().isEmpty());
}

void tst_WPolygon::bodyPressDragsAndVertexPressReshapes()
{
    using G = RecordingPolygon::Gesture;
    // The fourth vertex lies on the diagonal from (100, 100) to (0, 0), so the shape is a triangle
    // with an extra vertex. That leaves room for a body press at (60, 40) well away from each
    // vertex.
    RecordingPolygon polygon({{0, 0}, {100, 0}, {100, 100}, {20, 20}});
    // Body: offsets from the press.
    QVERIFY(polygon.editWidget(60, 40, 0, 1));
    // From the press at (60, 40) to (72, 33) is (12, -7). Offsets are measured from the press, not
    // from the previous move, so the release at 75 gives 15 and not 3.
    QVERIFY(polygon.editWidget(72, 33, 0, 2));
    QVERIFY(polygon.editWidget(75, 33, 0, 3));
    QCOMPARE(
        polygon.sent,
        (QList<G>{{{0, 0}, -1, 0x2001, 1}, {{12, -7}, -1, 0x2001, 2}, {{15, -7}, -1, 0x2001, 3}}));

    // A vertex: its own position, then where the pointer takes it.
    polygon.sent.clear();
    // The press at (31, 29) picks (20, 20), although it is 11 and 9 away from it. The distance is
    // remembered: moving by (5, -2) gives (25, 18), so the vertex does not jump to the pointer.
    QVERIFY(polygon.editWidget(31, 29, 0, 1));
    QVERIFY(polygon.editWidget(36, 27, 0, 2));
    QVERIFY(polygon.editWidget(36, 27, 0, 3));
    QCOMPARE(
        polygon.sent,
        (QList<G>{{{20, 20}, 3, 0x2003, 1}, {{25, 18}, 3, 0x2003, 2}, {{25, 18}, 3, 0x2003, 3}}));

    // Beside the shape and its vertices: not taken, nothing dragged.
    polygon.sent.clear();
    QVERIFY(!polygon.editWidget(110, 20, 0, 1));
    // A move and a release after a refused press must be refused too. This also shows that the
    // vertex drag above has ended and left nothing active.
    QVERIFY(!polygon.editWidget(120, 20, 0, 2));
    QVERIFY(!polygon.editWidget(120, 20, 0, 3));
    QVERIFY(polygon.sent.isEmpty());
}

void tst_WPolygon::controlPressInsertsOnNearestEdge_data()
{
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<QPointF>("press"); // in the shape's frame
    QTest::addColumn<uint>("state");
    QTest::addColumn<int>("handle"); // -1: nothing sent
    QTest::addColumn<QPointF>("point");
    const Points square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The closing edge runs from the last vertex back to the first, so the new vertex goes in at
    // index 4, the vertex count. (2, 50) is projected onto the edge at (0, 50).
    QTest::newRow("closing edge appends") << square << QPointF(2, 50) << 1u << 4 << QPointF(0, 50);
    QTest::newRow("first edge") << square << QPointF(40, 3) << 1u << 1 << QPointF(40, 0);
    // The centre is 50 pixels from all four edges. Only a strictly nearer edge replaces the one
    // found, so the first edge wins and the index is 1.
    QTest::newRow("tie keeps the earlier edge")
        << square << QPointF(50, 50) << 1u << 1 << QPointF(50, 0);
    QTest::newRow("move does not insert") << square << QPointF(2, 50) << 2u << -1 << QPointF();
    QTest::newRow("release does not insert") << square << QPointF(2, 50) << 3u << -1 << QPointF();
    // The projection must fall within the edge. Here (50, 0) lies 40 pixels past the end of the
    // only segment, and the closing edge covers the same stretch in reverse, so no edge qualifies.
    QTest::newRow("every projection misses")
        << Points{{0, 0}, {10, 0}} << QPointF(50, 0) << 1u << -1 << QPointF();
}

void tst_WPolygon::controlPressInsertsOnNearestEdge()
{
    QFETCH(Points, vertices);
    QFETCH(QPointF, press);
    QFETCH(uint, state);
    QFETCH(int, handle);
    QFETCH(QPointF, point);
    RecordingPolygon polygon(vertices);
    // Only a control press that finds no edge logs this; moves and releases do not. An announced
    // message that never arrives fails the test, so the condition has to be this narrow.
    if (handle < 0 && state == 1)
        QTest::ignoreMessage(QtDebugMsg, "No valid insert point found for clicked coordinates.");
    // The zone reaches 7 pixels further than the shape.
    const bool sent =
        polygon.editWidget(float(press.x() + 7), float(press.y() + 7), Qt::ControlModifier, state);
    QCOMPARE(sent, handle >= 0);
    if (handle < 0) {
        QVERIFY(polygon.sent.isEmpty());
        return;
    }
    // An insert is a single finished gesture, with no press or move phase before it. The point is
    // the projection on the edge, not the place that was pressed.
    QCOMPARE(polygon.sent, (QList<RecordingPolygon::Gesture>{{point, handle, 0x2005, 3}}));
    // The widget itself waits for the command.
    QCOMPARE(polygon.vertices(), vertices);
}

void tst_WPolygon::handleUnderPointerTakesNoGesture()
{
    WRegion *region = loadRegion();
    QVERIFY(region);
    // While this flag is set, editWidget declines both a plain press, which at (30, 30) would drag
    // the body, and a control press, which would insert.
    region->rootItem()->setProperty("isHandleCtrl", true);
    QVERIFY(!region->editWidget(30, 30, 0, 1));
    QVERIFY(!region->editWidget(30, 30, Qt::ControlModifier, 1));
}

void tst_WPolygon::templateDrawsAndWritesLShape()
{
    WRegion *region = loadRegion();
    QVERIFY(region);
    QCOMPARE(region->vertices(), kLShape);
    QCOMPARE(drawnPoints(region), kLShape);
    QCOMPARE(handles(region).size(), 6);
    const QByteArray xml = WidgetTest::widgetXml(region);
    // The polygon is written with its trailing blank, and an empty path still produces an element,
    // so the expected list holds one empty string rather than none.
    QCOMPARE(WidgetTest::elementTexts(xml, "polygon"),
             QStringList{"0,0 120,0 120,60 60,60 60,120 0,120 "});
    QCOMPARE(WidgetTest::elementTexts(xml, "fieldcolor"), QStringList{"#40808080"});
    QCOMPARE(WidgetTest::elementTexts(xml, "borderwidth"), QStringList{"1"});
    QCOMPARE(WidgetTest::elementTexts(xml, "path"), QStringList{""});
}

void tst_WPolygon::latestPendingReshapeWins()
{
    WRegion *region = loadRegion();
    QVERIFY(region);
    region->reshape(QPointF(130, 10), 1, false);
    QVERIFY(region->redrawTimer().isActive());
    const int remaining = region->redrawTimer().remainingTime();
    region->reshape(QPointF(110, 20), 1, false);
    // The second request does not restart the timer.
    QVERIFY(region->redrawTimer().remainingTime() <= remaining);
    // A reshape is only noted at first. The vertex keeps its old place until the timer fires, and
    // then takes the last position asked for, (110, 20); (130, 10) is never applied.
    QCOMPARE(region->vertexAt(1), QPointF(120, 0));
    QTRY_VERIFY(!region->redrawTimer().isActive());
    QCOMPARE(region->vertexAt(1), QPointF(110, 20));
    QCOMPARE(drawnPoints(region), region->vertices());
}

void tst_WPolygon::finishingReshapeNormalises()
{
    WRegion *region = loadRegion();
    QVERIFY(region);
    const QRectF before = region->geometry();
    region->reshape(QPointF(-10, -20), 0, false);
    // Waits until the move has been applied before asking for the finish, so the two steps are
    // seen apart. The vertex may be negative in between.
    QTRY_COMPARE(region->vertexAt(0), QPointF(-10, -20));
    region->reshape(QPointF(), -1, true);
    QTRY_COMPARE(region->vertexAt(0), QPointF(0, 0));
    // Normalising shifts every vertex so that the smallest x and y become 0. Here that adds (10,
    // 20), which turns (120, 0) into (130, 20), and the box moves by the same amount the other
    // way.
    QCOMPARE(region->vertexAt(1), QPointF(130, 20));
    // The polygon stays where it was on the panel.
    QCOMPARE(region->geometry().topLeft(), before.topLeft() - QPointF(10, 20));
    QCOMPARE(drawnPoints(region), region->vertices());
}

void tst_WPolygon::finishRightAfterMoveKeepsTheMove()
{
    WRegion *region = loadRegion();
    QVERIFY(region);
    const QRectF before = region->geometry();
    // A release, an undo or a redo: the move and its end within one wait.
    region->reshape(QPointF(-10, 130), 4, false);
    // The finish has handle -1 and a null point. It must not replace the waiting move of vertex 4,
    // or that edit would be lost.
    region->reshape(QPointF(), -1, true);
    QTRY_VERIFY(!region->redrawTimer().isActive());
    // Vertex 4 goes from (60, 120) to (-10, 130). The smallest x is now -10 and the smallest y
    // still 0, so all vertices shift right by 10 and none shift down.
    QCOMPARE(region->vertices(),
             (Points{{10, 0}, {130, 0}, {130, 60}, {70, 60}, {0, 130}, {10, 120}}));
    QCOMPARE(region->geometry().topLeft(), before.topLeft() - QPointF(10, 0));
    QCOMPARE(drawnPoints(region), region->vertices());
}

void tst_WPolygon::nativeChangesRedrawShape_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<Points>("vertices");
    QTest::newRow("insert") << "insert" << Points{{0, 0},   {120, 0},  {120, 60}, {90, 60},
                                                  {60, 60}, {60, 120}, {0, 120}};
    QTest::newRow("remove") << "remove" << Points{{0, 0}, {120, 0}, {120, 60}, {60, 120}, {0, 120}};
    // A new width scales x by new over old size, here 60 / 120, and leaves y alone; the height row
    // does the same for y with 240 / 120.
    QTest::newRow("width") << "width"
                           << Points{{0, 0}, {60, 0}, {60, 60}, {30, 60}, {30, 120}, {0, 120}};
    QTest::newRow("height") << "height"
                            << Points{{0, 0}, {120, 0}, {120, 120}, {60, 120}, {60, 240}, {0, 240}};
    QTest::newRow("scale") << "scale" << Points{{0, 0},     {240, 0},   {240, 120},
                                                {120, 120}, {120, 240}, {0, 240}};
    // Without multiply only x is divided by the factor; y is still multiplied, so 120 becomes 60
    // across and 240 down.
    QTest::newRow("scale dividing x")
        << "divide" << Points{{0, 0}, {60, 0}, {60, 120}, {30, 120}, {30, 240}, {0, 240}};
}

void tst_WPolygon::nativeChangesRedrawShape()
{
    QFETCH(QString, change);
    QFETCH(Points, vertices);
    WRegion *region = loadRegion();
    QVERIFY(region);
    if (change == QLatin1String("insert"))
        QVERIFY(region->insertVertex(90, 60, 3));
    else if (change == QLatin1String("remove"))
        QVERIFY(region->removeVertex(3));
    else if (change == QLatin1String("width"))
        region->setPropertyValue(PropertyIds::Width, 60);
    else if (change == QLatin1String("height"))
        region->setPropertyValue(PropertyIds::Height, 240);
    else
        region->scaleBy(2.0f, change == QLatin1String("scale"));
    // Compared without waiting: unlike reshape, these edits take effect before the call returns,
    // in the list as well as in the drawn path.
    QCOMPARE(region->vertices(), vertices);
    QCOMPARE(drawnPoints(region), vertices);
    QCOMPARE(handles(region).size(), vertices.size());
    for (int i = 0; i < vertices.size(); ++i) {
        QQuickItem *handle = handles(region).at(i);
        // A handle sits 5 pixels above and to the left of its vertex. Checking positions as well
        // as the count catches handles left at their old places.
        QCOMPARE(QPointF(handle->x() + 5, handle->y() + 5), vertices.at(i));
    }
}

void tst_WPolygon::scaleMovesTheBoxWithTheShape_data()
{
    QTest::addColumn<bool>("multiply");
    QTest::addColumn<QPointF>("topLeft");
    // From (40, 30) with factor 2, multiplying gives (80, 60). The other row divides x only, which
    // gives (20, 60).
    QTest::newRow("multiply") << true << QPointF(80, 60);
    QTest::newRow("divide horizontally") << false << QPointF(20, 60);
}

// A new canvas size moves the region as it moves every control.
void tst_WPolygon::scaleMovesTheBoxWithTheShape()
{
    QFETCH(bool, multiply);
    QFETCH(QPointF, topLeft);
    CControl *control = nullptr;
    WRegion *region = loadRegion(&control);
    QVERIFY(region);
    // Moves by the difference to the target, so the start does not depend on where the template
    // places the region.
    control->moveBy(QPointF(40, 30) - region->geometry().topLeft());
    QCOMPARE(region->geometry().topLeft(), QPointF(40, 30));
    control->scaleBy(2.0f, 0.0, multiply);
    QCOMPARE(region->geometry().topLeft(), topLeft);
}

void tst_WPolygon::deleteAndInsertShowOnScreenAndSurviveHandleRelease()
{
    CControl *control = nullptr;
    WRegion *region = loadRegion(&control);
    QVERIFY(region);
    control->moveBy(QPointF(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    auto *root = qobject_cast<QQuickItem *>(region->rootItem());
    // Window position of a point of the shape's frame.
    auto at = [root](qreal x, qreal y) {
        // The shape's frame is set off by 3 pixels from the root item's, so its point (0, 0) is
        // (-3, -3) for mapToScene.
        return root->mapToScene(QPointF(x - 3, y - 3)).toPoint();
    };
    auto shade = [&](qreal x, qreal y) {
        const QImage shot = m_pCanvas->env.frame.grabWindow();
        // On a scaled display the grabbed image has more pixels than the window has units, so
        // window positions are multiplied by this ratio before a pixel is read.
        const qreal ratio = shot.width() / qreal(m_pCanvas->env.frame.width());
        const QPoint p = at(x, y);
        return shot.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
    };
    // (85, 85) lies in the notch of the L. With the inner corner gone the outline runs straight
    // from (120, 60) to (60, 120), where x + y is 180; 85 + 85 is 170, so the point is then
    // filled.
    const QColor cutOut = shade(85, 85);
    const QColor filled = shade(30, 30);
    // If both colours were equal, the comparisons below would pass whatever is drawn.
    QVERIFY2(cutOut != filled, qPrintable(cutOut.name() + filled.name()));

    // Deleting the inner corner fills the triangle it cut out.
    QVERIFY(region->removeVertex(3));
    QCOMPARE(shade(85, 85), filled);
    // Putting it back (as an undo does) cuts it out again.
    QVERIFY(region->insertVertex(60, 60, 3));
    QCOMPARE(shade(85, 85), cutOut);

    // A handle released where it is saves what is drawn: the old shape.
    region->setVis(true);
    const QPoint grip = at(120, 60);
    QTest::mousePress(&m_pCanvas->env.frame, Qt::LeftButton, {}, grip);
    QTest::mouseRelease(&m_pCanvas->env.frame, Qt::LeftButton, {}, grip);
    QCOMPARE(region->vertices(), kLShape);
    QCOMPARE(shade(85, 85), cutOut);
}

void tst_WPolygon::ctrlShiftOnHandleGoesToTool()
{
    CControl *control = nullptr;
    WRegion *region = loadRegion(&control);
    QVERIFY(region);
    control->moveBy(QPointF(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    BCommand *tool = m_pCanvas->model.toolCommand();
    QVERIFY(tool);
    // Cleared first, so that finding the control set on the tool at the end proves this gesture
    // put it there.
    tool->setControl(nullptr);
    region->setVis(true);
    auto *root = qobject_cast<QQuickItem *>(region->rootItem());
    const QPoint grip = root->mapToScene(QPointF(120 - 3, 60 - 3)).toPoint();
    QTest::mousePress(&m_pCanvas->env.frame, Qt::LeftButton,
                      Qt::ControlModifier | Qt::ShiftModifier, grip);
    QTest::mouseRelease(&m_pCanvas->env.frame, Qt::LeftButton,
                        Qt::ControlModifier | Qt::ShiftModifier, grip);
    // The tool got the gesture for this control; nothing was deleted behind its back.
    QCOMPARE(tool->control(), control);
    QCOMPARE(region->vertices(), kLShape);
    QCOMPARE(drawnPoints(region), kLShape);
}

void tst_WPolygon::draggedHandleReshapesWidgetList()
{
    CControl *control = nullptr;
    WRegion *region = loadRegion(&control);
    QVERIFY(region);
    control->moveBy(QPointF(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    region->setVis(true);
    auto *root = qobject_cast<QQuickItem *>(region->rootItem());
    const QPointF topLeft = root->position();
    const QPoint grip = root->mapToScene(QPointF(0 - 3, 0 - 3)).toPoint();
    // The first vertex goes 20 pixels left and 10 up, beyond the item.
    QTest::mousePress(&m_pCanvas->env.frame, Qt::LeftButton, {}, grip);
    // Ten small moves, each 2 left and 1 up, imitate a real drag instead of one jump to the end.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&m_pCanvas->env.frame, grip + QPoint(-2 * step, -step));
    QTest::mouseRelease(&m_pCanvas->env.frame, Qt::LeftButton, {}, grip + QPoint(-20, -10));
    // The release saves the drawn path and moves the item so that the
    // polygon stays where it is drawn.
    const QPointF moved = root->position() - topLeft;
    // The item may follow by slightly less than the pointer's 20 and 10, so only a minimum is
    // required. The exact shift is then taken from the item itself for the comparison below.
    QVERIFY2(moved.x() <= -16 && moved.y() <= -8,
             qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));
    const qreal dx = -moved.x();
    const qreal dy = -moved.y();
    // The dragged vertex becomes the new origin and the other five grow by the shift. With a shift
    // of 20 and 10, (120, 0) would become (140, 10).
    QCOMPARE(region->vertices(), (Points{{0, 0},
                                         {120 + dx, dy},
                                         {120 + dx, 60 + dy},
                                         {60 + dx, 60 + dy},
                                         {60 + dx, 120 + dy},
                                         {dx, 120 + dy}}));
    QCOMPARE(drawnPoints(region), region->vertices());
}

void tst_WPolygon::outOfRangeVertexEditsAreRefused()
{
    WRegion *region = loadRegion();
    QVERIFY(region);
    // An insert may use 0 to the count, as the count itself means append; a removal must name an
    // existing vertex, so its upper limit is one lower, 5 instead of 6.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Vertex index 7 outside 0 .. 6"));
    QVERIFY(!region->insertVertex(1, 1, 7));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Vertex index -1 outside 0 .. 6"));
    QVERIFY(!region->insertVertex(1, 1, -1));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Vertex index 6 outside 0 .. 5"));
    QVERIFY(!region->removeVertex(6));
    QCOMPARE(region->vertices(), kLShape);
    // Appending at the count is allowed.
    QVERIFY(region->insertVertex(0, 60, 6));
    QCOMPARE(region->vertices().size(), 7);
}

void tst_WPolygon::sizeFromZeroKeepsVertices()
{
    WRegion *region = loadRegion();
    QVERIFY(region);
    // With an old size of 0 there is no factor from new over old. The width change then warns and
    // leaves the vertices as they are instead of spoiling them.
    region->setPixelRect(QRectF(0, 0, 0, 0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("size 0 cannot be scaled"));
    region->setControlWidth(50);
    QCOMPARE(region->vertices(), kLShape);
    QCOMPARE(drawnPoints(region), kLShape);
}

void tst_WPolygon::handlesFollowSelection()
{
    CControl *control = nullptr;
    WRegion *region = loadRegion(&control);
    QVERIFY(region);
    // Counts visible handles only. All six exist from the moment the template is loaded; selection
    // just shows or hides them.
    auto shown = [region] {
        int n = 0;
        for (QQuickItem *handle : handles(region))
            n += handle->isVisible() ? 1 : 0;
        return n;
    };
    QCOMPARE(shown(), 0);
    control->setSelected(1);
    QCOMPARE(shown(), 6);
    control->setSelected(0);
    QCOMPARE(shown(), 0);
}

void tst_WPolygon::unusableVerticesReadZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<QString>("named"); // the first refused pair, named in the warning
    QTest::newRow("nan") << "0,0 0,nan" << Points{{0, 0}, {0, 0}} << "0,nan";
    // Only the refused coordinate becomes 0. Its partner is kept, so "1e30,5" gives (0, 5), and
    // the vertices after it keep their indices.
    QTest::newRow("beyond any panel")
        << "0,0 1e30,5 8,8" << Points{{0, 0}, {0, 5}, {8, 8}} << "1e30,5";
    QTest::newRow("several, one warning")
        << "inf,1 2,2 3,-2e6" << Points{{0, 1}, {2, 2}, {3, 0}} << "inf,1";
}

// A vertex coordinate that is no finite number on a panel reads as 0, with
// one warning for the control however many were refused.
void tst_WPolygon::unusableVerticesReadZero()
{
    QFETCH(QString, text);
    QFETCH(Points, vertices);
    QFETCH(QString, named);
    QFile file(kRegionTemplate);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    // The text must match the template exactly, with its trailing blank. If it did not, nothing
    // would be replaced and the expected warning would not come.
    xml.replace("0,0 120,0 120,60 60,60 60,120 0,120 ", text.toLatin1());
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Control \"Region\": polygon \"%1\" "
                                                           "not usable; defaults kept\\.$")
                                                .arg(QRegularExpression::escape(named))));
    // The announcement above uses up one message. A second warning that starts with "Control" is
    // no longer covered by it and fails the test here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Control ")));
    CControl *control = m_pCanvas->home->pasteXml(nullptr, xml);
    QVERIFY(control);
    auto *region = qobject_cast<WRegion *>(control->findWidget(QStringLiteral("region")));
    QVERIFY(region);
    QCOMPARE(region->vertices(), vertices);
    QCOMPARE(drawnPoints(region), vertices);
}

void tst_WPolygon::insertSkipsEdgesWithoutLength_data()
{
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<QPointF>("press"); // in the shape's frame
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("point");
    const double nan = qQNaN();
    // A NaN length failed the division's check in a debug Qt.
    QTest::newRow("vertex not a number")
        << Points{{0, 0}, {0, nan}, {10, 10}} << QPointF(5, 5) << 3 << QPointF(5, 5);
    // The first edge joins two equal points and is skipped. The second and the closing edge are
    // both 1 pixel from the press, and the earlier one gives index 2.
    QTest::newRow("vertex twice") << Points{{0, 0}, {0, 0}, {10, 0}} << QPointF(5, 1) << 2
                                  << QPointF(5, 0);
}

void tst_WPolygon::insertSkipsEdgesWithoutLength()
{
    QFETCH(Points, vertices);
    QFETCH(QPointF, press);
    QFETCH(int, handle);
    QFETCH(QPointF, point);
    RecordingPolygon polygon(vertices);
    QVERIFY(polygon.editWidget(float(press.x() + 7), float(press.y() + 7), Qt::ControlModifier, 1));
    QCOMPARE(polygon.sent, (QList<RecordingPolygon::Gesture>{{point, handle, 0x2005, 3}}));
}

void tst_WPolygon::fuzzRegressionsEndCleanly_data()
{
    QTest::addColumn<QByteArray>("input");
    // Each file in the folder becomes one row named after it, so a new failing input is covered by
    // adding its file, without a change here.
    const QString folder = QFINDTESTDATA("../../../fuzz/regressions/polygon");
    QVERIFY(!folder.isEmpty());
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(name)) << file.readAll();
    }
}

// What the polygon harness does with each input that once failed: every
// vertex read is a finite number, and the insert ends.
void tst_WPolygon::fuzzRegressionsEndCleanly()
{
    QFETCH(QByteArray, input);
    // The first byte is read below, so an empty input has to stop here.
    QVERIFY(!input.isEmpty());
    const QByteArray bytes = input.mid(1);
    RecordingPolygon polygon({});
    // The first byte picks the reader and the rest is its input: 49 % 3 is 1, which selects the
    // JSON form. The cast keeps bytes from 128 up positive, as a negative remainder would match
    // neither reader.
    const int kind = uchar(input.at(0)) % 3;
    if (kind == 0)
        polygon.parseVertexText(QString::fromUtf8(bytes));
    else if (kind == 1)
        polygon.saveVertices(bytes);
    else
        return;
    for (const QPointF &v : polygon.vertices())
        QVERIFY(std::isfinite(v.x()) && std::isfinite(v.y()));
    polygon.editWidget(12, 12, Qt::ControlModifier, 1);
    // The control press either finds an edge and sends one insert or finds none; both results are
    // fine for arbitrary vertices.
    QVERIFY(polygon.sent.size() <= 1);
}

// Supplies main with the application object that the Qt Quick items need. The moc file is included
// below because the test class is declared in this source file and not in a header.
QTEST_MAIN(tst_WPolygon)
#include "tst_WPolygon.moc"
