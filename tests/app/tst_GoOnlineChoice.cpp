// Choice controls dropped in the running main window and driven online
// against a simulated processor: a parameter set's text link and a selector
// block's drop list, clicked through the canvas.
#include <QtTest>

#include "HChassis.h"
#include "HRoot.h"
#include "UMessageBox.h"
#include "VModeManager.h"
#include "WCmdButton.h"
#include "WDropList.h"
#include "WTextEdit.h"
#include "WTextLink.h"
#include "support/DispatchLog.h"
#include "support/DropFixture.h"
#include "support/FaderDrag.h"
#include "support/OnlineDesign.h"
#include "support/QmlWarnings.h"

namespace {

// The peer's design with a selector block "Source" and the parameter sets
// "Lecture" (index 2) and "Concert" (index 3).
bool writeChoiceDesign(const QString &path, ProcessorPeer *peer)
{
    // The shared helper writes the base design first; the file is then read back and patched as
    // text. The function answers false if writing, reopening or rewriting fails, so callers wrap
    // it in QVERIFY.
    if (!OnlineDesign::writeDesign(path, {peer}))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The replacement repeats the closing Nodes tag after the selector, which puts the selector
    // inside the node list and the parameter sets behind it. replace() changes nothing when the
    // marker is absent, so this depends on the exact tag and line break the helper writes.
    text.replace(QStringLiteral("</Nodes>\n"),
                 QStringLiteral(
                     "<Node className=\"Korvane.Forge.Nodes.Devices.Selector\" typeNumber=\"3\">\n"
                     "<Property name=\"title\" value=\"Selector\" />\n"
                     "<Property name=\"label\" value=\"Source\" />\n"
                     "<Property name=\"nodeID\" value=\"30\" />\n"
                     "<Property name=\"name1\" value=\"CD\" />\n"
                     "<Property name=\"name2\" value=\"Radio\" />\n"
                     "<Property name=\"name3\" value=\"Tuner\" />\n"
                     "</Node>\n</Nodes>\n<ParameterSets>\n"
                     "<ParameterSet id=\"7\"><Property name=\"title\" value=\"Param Set\" />"
                     "<Property name=\"nodeID\" value=\"70\" />"
                     "<Property name=\"label\" value=\"Lecture\" />"
                     "<Property name=\"index\" value=\"2\" /></ParameterSet>\n"
                     "<ParameterSet id=\"8\"><Property name=\"title\" value=\"Param Set\" />"
                     "<Property name=\"nodeID\" value=\"80\" />"
                     "<Property name=\"label\" value=\"Concert\" />"
                     "<Property name=\"index\" value=\"3\" /></ParameterSet>\n"
                     "</ParameterSets>\n"));
    // The ids must match the ParameterSet ids inserted above, 7 for "Lecture" and 8 for "Concert".
    text.replace(QStringLiteral("<Assignment />"),
                 QStringLiteral("<Assignment><ParameterSet id=\"7\" /><ParameterSet id=\"8\" />"
                                "</Assignment>"));
    return OnlineDesign::writeFile(path, text);
}

// Pixels of a rectangle of a screenshot within a few steps of a colour.
int pixelsNear(const QImage &image, const QRect &rect, const QColor &colour)
{
    int n = 0;
    // Clipping keeps pixelColor() within the image. A null image or a rectangle wholly outside
    // leaves nothing to loop over, and the count is 0.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may differ by up to 24 either way: for a red of 200, values from 176 to
            // 224 match. All three channels must match for the pixel to count.
            if (qAbs(c.red() - colour.red()) <= 24 && qAbs(c.green() - colour.green()) <= 24
                && qAbs(c.blue() - colour.blue()) <= 24)
                ++n;
        }
    }
    return n;
}

// The height of the rows of a rectangle holding a pixel of the colour.
int inkHeight(const QImage &image, const QRect &rect, const QColor &colour)
{
    // -1 marks that no matching row has been found yet, since row 0 is a valid position.
    int top = -1;
    int bottom = -1;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // Each row is tested as a rectangle one pixel high. Only the first and last matching rows
        // matter, so gaps between them are included: ink on rows 10 and 33 gives 33 - 10 + 1 = 24.
        if (pixelsNear(image, QRect(inside.left(), y, inside.width(), 1), colour) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// Follows the first child at each level down to an item without rows. A null item comes back as
// null, so a failed entry() lookup passes through to dropControl().
QStandardItem *leaf(QStandardItem *item)
{
    while (item && item->rowCount())
        item = item->child(0);
    return item;
}

} // namespace

// Each test gets a fresh peer, application and open design from init() and gives them up in
// cleanup(). A test drops its controls while offline, sets the peer's starting state, calls
// goOnline() and then compares three views: what the widget shows, what the peer received and, for
// writes, what the dispatch log recorded.
class tst_GoOnlineChoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textLinkSetsTheParameterSetAndLightsOnItsReport();
    void dropListSendsTheChoiceAndFollowsThePeer();
    void silentPeerLeavesBothAsTheyWereUntilItAnswers();
    void droppedConnectionMidReplyIsPolledAgain();
    void textEntryShowsTheFaderWithoutSendingBack();
    void commandButtonFlashesAndSendsNothing();
    void undoneDropClosesItsOpenPopup();
    void designReloadRenamesShownLabelsOnly();

private:
    // The result is in scene coordinates, rounded to whole pixels, and is used directly as a pixel
    // rectangle in the grabbed images.
    QRect rectOf(QQuickItem *item) const
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
    }
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Sends press and release together. A test that must look at the state between the two sends
    // them separately.
    void click(QPoint at) { QTest::mouseClick(m_app->model->qmlFrame(), Qt::LeftButton, {}, at); }
    // Attribute writes the processor's client made since countFromHere(),
    // whose text holds part; a resend is no second write.
    int writes(const QByteArray &part) const
    {
        // Reads m_log without a check, so it may be called only after goOnline() has succeeded.
        // The part is matched anywhere in the text: "Source">1=2 would also match a write of 25,
        // while the bare block name matches writes to any of its attributes.
        int n = 0;
        const QList<DispatchLog::Write> &all = m_log->writes;
        for (qsizetype i = m_countFrom; i < all.size(); ++i)
            n += !all.at(i).resend && all.at(i).bytes.startsWith("SA")
                         && all.at(i).bytes.contains(part)
                     ? 1
                     : 0;
        return n;
    }
    // Moves both counters to the same moment: the peer's request counts are cleared and writes()
    // skips what is already in the log. Without a log the start is 0.
    void countFromHere()
    {
        m_peer->clearCounters();
        m_countFrom = m_log ? m_log->writes.size() : 0;
    }
    bool goOnline()
    {
        // trigger() on a disabled action does nothing, so this case is reported as a failure
        // instead of being left to time out later.
        QAction *online = m_app->action(ActionGoOnline);
        if (!online->isEnabled())
            return false;
        online->trigger();
        // Nothing is written before the event loop runs: the log sees every write.
        QList<HNode *> nodes;
        m_app->model->rootNode()->collectByCategory(QStringLiteral("Chassis"), &nodes);
        for (HNode *node : std::as_const(nodes)) {
            // The log is attached only to a chassis whose transport is a TCP client. If several
            // qualify, the last one replaces the others; if none does, m_log stays empty and the
            // function answers false.
            auto *chassis = qobject_cast<HChassis *>(node);
            if (chassis && qobject_cast<ITcpClient *>(chassis->transport()))
                m_log = std::make_unique<DispatchLog>(m_app->model->pollingTimer(),
                                                      chassis->transport());
        }
        // The log is new, so the count starts at its first entry and covers the whole online
        // session until countFromHere() moves it.
        m_countFrom = 0;
        return m_log && m_app->model->isOnline();
    }

    std::unique_ptr<UMessageBox::TestHook> m_boxes;
    std::unique_ptr<DropApp> m_app;
    std::unique_ptr<ProcessorPeer> m_peer;
    // Built on the model's polling timer and a chassis transport, both of which belong to the
    // application, so it must be released before m_app.
    std::unique_ptr<DispatchLog> m_log;
    // Index into m_log->writes of the first entry that writes() looks at.
    qsizetype m_countFrom = 0;
};

void tst_GoOnlineChoice::init()
{
    QmlWarnings::install();
    // The list of warnings is shared by all tests in the process; clearing it keeps one test's
    // warnings from failing the next in cleanup().
    QmlWarnings::recorded().clear();
    // Created before the application and released after it, so the hook is present for message
    // boxes during start-up and shutdown too.
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    m_peer = std::make_unique<ProcessorPeer>();
    // The peer is already listening when the design is written from it below.
    QVERIFY(OnlineDesign::listenAll({m_peer.get()}, 39, 1));
    m_app = std::make_unique<DropApp>();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->window()));
    const QString design = m_app->dir.filePath(QStringLiteral("choice.tkw"));
    QVERIFY(writeChoiceDesign(design, m_peer.get()));
    QVERIFY(m_app->openDesign(design));
    QVERIFY(m_app->setViewScaleOne());
}

void tst_GoOnlineChoice::cleanup()
{
    // The same action goes online and offline. Without the isOnline() check a test that ended
    // offline would be put online here.
    if (m_app && m_app->model->isOnline())
        m_app->action(ActionGoOnline)->trigger();
    // Released from the dependent end: the log uses objects of the application, and the
    // application may still hold a connection to the peer.
    m_log.reset();
    m_app.reset();
    m_peer.reset();
    m_boxes.reset();
    // Checked last, so that QML warnings raised while the window is torn down count as well.
    QVERIFY2(QmlWarnings::recorded().isEmpty(),
             qPrintable(QmlWarnings::recorded().join(QLatin1Char('\n'))));
}

void tst_GoOnlineChoice::textLinkSetsTheParameterSetAndLightsOnItsReport()
{
    DropApp &app = *m_app;
    CControl *control = app.dropControl(app.entry("ParameterSets", "Concert"), 40, 40);
    QVERIFY(control);
    auto *link = qobject_cast<WTextLink *>(control->findWidget(QStringLiteral("textlink")));
    QVERIFY(link);
    QCOMPARE(link->rootProperty("text").toString(), QStringLiteral("Concert"));
    const int index = control->node()->index();
    // The index comes from the design's "index" property, not from the id 8 or the node id 80.
    QCOMPARE(index, 3);
    QCOMPARE(link->rootProperty("index").toInt(), index);
    auto *item = qobject_cast<QQuickItem *>(link->rootItem());
    auto *caption = item->findChild<QQuickItem *>(QStringLiteral("caption"));
    QVERIFY(caption);
    const QColor accent = app.intrf()->property("accentColor").value<QColor>();
    m_peer->clearCounters();

    QVERIFY(goOnline());
    // A first "GS " request shows that the client is asking for the current set; until a report
    // names set 3 the link must stay unlit.
    QTRY_VERIFY(m_peer->count("GS ") >= 1);
    QVERIFY(caption->property("color").value<QColor>() != accent);

    // No accent pixel inside the link beforehand, so those counted after the click can only come
    // from it lighting up.
    QCOMPARE(pixelsNear(app.grabCanvas(), rectOf(item), accent), 0);

    // A click sends the set's index in the parameter-set form.
    click(centreOf(item));
    // First the processor holds the new set, then the link learns of it. Its colour follows
    // current(), which the reports drive.
    QTRY_COMPARE(m_peer->parameterSet(), index);
    QTRY_COMPARE(link->current(), index);
    QTRY_COMPARE(caption->property("color").value<QColor>(), accent);
    // Border and text drawn in the accent colour.
    QTRY_VERIFY(pixelsNear(app.grabCanvas(), rectOf(item), accent) > 20);

    // Another set reported by the processor turns the link back.
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index + 1, 16)));
    QTRY_VERIFY(link->current() != index);
    QTRY_VERIFY(caption->property("color").value<QColor>() != accent);
    QTRY_COMPARE(pixelsNear(app.grabCanvas(), rectOf(item), accent), 0);

    // Clicked again, the processor reports another set at once: the first
    // report after the click is shown, with no reply window holding it back.
    QElapsedTimer clock;
    clock.start();
    click(centreOf(item));
    QTRY_COMPARE(m_peer->parameterSet(), index);
    // Polls as the client asks them (a late reply repeats one on the wire).
    const qsizetype asked = m_log->firstWritesOf("GS ").size();
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index + 1, 16)));
    QTRY_COMPARE_WITH_TIMEOUT(link->current(), index + 1, 15000);
    QVERIFY2(m_log->firstWritesOf("GS ").size() <= asked + 2,
             qPrintable(QStringLiteral("%1 polls after the click, %2 ms")
                            .arg(m_log->firstWritesOf("GS ").size() - asked)
                            .arg(clock.elapsed())));
    QCOMPARE(caption->property("color").value<QColor>() == accent, false);

    // And the link's own set reported again lights it.
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index, 16)));
    QTRY_COMPARE(caption->property("color").value<QColor>(), accent);
}

void tst_GoOnlineChoice::dropListSendsTheChoiceAndFollowsThePeer()
{
    DropApp &app = *m_app;
    // leaf() is needed because the entry found by the block's label can have the draggable
    // attributes below it.
    CControl *control = app.dropControl(leaf(app.entry("Source")), 40, 40);
    QVERIFY(control);
    auto *list = qobject_cast<WDropList *>(control->findWidget(QStringLiteral("droplist")));
    QVERIFY(list);
    QCOMPARE(list->entries(), (QStringList{"CD", "Radio", "Tuner"}));
    // The attribute counts positions from 1 while currentIndex counts from 0: "1" is index 0 (CD),
    // "2" is index 1 (Radio) and "3" is index 2 (Tuner).
    const QString address = QStringLiteral("\"Source\">1");
    m_peer->setAttribute(address, QStringLiteral("1"));

    QVERIFY(goOnline());
    QTRY_COMPARE(list->currentIndex(), 0);

    // The second entry chosen in the pop-up sends 2.
    const QImage closed = app.grabCanvas();
    click(centreOf(qobject_cast<QQuickItem *>(list->rootItem())));
    auto *popup = qobject_cast<QQuickItem *>(list->popup());
    QVERIFY(popup);
    QCOMPARE(VModeManager::instance()->modalObject(), popup);
    // The second child of the pop-up is the body that holds the rows; positions of rows are taken
    // relative to it.
    QQuickItem *body = popup->childItems().at(1);
    // A row is three text sizes high. With a text size of 12 it would be 36, so the centre of the
    // second row lies at 1.5 * 36 = 54.
    const qreal rowHeight = app.intrf()->property("menuTextSize").toReal() * 3;
    // Until the body is two rows high, a click at 1.5 rows would fall outside it.
    QTRY_VERIFY(body->height() >= 2 * rowHeight);
    // Clicked once the pop-up has settled on the canvas. Drawn over the
    // whole view: the shown entry lit, the others on the menu colour, and
    // the canvas shaded around it.
    const QImage open = app.grabCanvas();
    QVERIFY(!open.isNull());
    // A 3 by 3 sample starting 2 pixels from the left edge at half the row's height, so a full
    // match counts 9 pixels.
    const auto rowEdge = [&](int row) {
        return QRect(body->mapToScene(QPointF(2, (row + 0.5) * rowHeight)).toPoint(), QSize(3, 3));
    };
    QCOMPARE(pixelsNear(open, rowEdge(0), app.intrf()->property("accentColor").value<QColor>()), 9);
    QCOMPARE(pixelsNear(open, rowEdge(1), app.intrf()->property("menuColor").value<QColor>()), 9);
    const QRect corner(2, 2, 3, 3);
    // Pixel (3, 3) is the centre of the corner sample. None of the 9 pixels may still be near its
    // earlier colour, so each must have changed by more than 24 in some channel.
    QCOMPARE(pixelsNear(open, corner, closed.pixelColor(3, 3)), 0);
    click(body->mapToScene(QPointF(body->width() / 2, 1.5 * rowHeight)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->attribute(address), QStringLiteral("2"), 15000);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);

    // The entry shown chosen again sends nothing.
    click(centreOf(qobject_cast<QQuickItem *>(list->rootItem())));
    popup = qobject_cast<QQuickItem *>(list->popup());
    QVERIFY(popup);
    body = popup->childItems().at(1);
    QTRY_VERIFY(body->height() >= 2 * rowHeight);
    QVERIFY(!app.grabCanvas().isNull());
    click(body->mapToScene(QPointF(body->width() / 2, 1.5 * rowHeight)).toPoint());
    QTRY_COMPARE(VModeManager::instance()->modalObject(), nullptr);
    // Two further polls give a wrongly queued write time to go out before the writes are counted.
    // The total is still 1 because counting began at goOnline(), and that one write is the first
    // choice.
    const int polled = m_peer->count("GA\"Source\">1");
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GA\"Source\">1") >= polled + 2, 15000);
    QCOMPARE(writes("\"Source\">1=2"), 1);
    QCOMPARE(list->currentIndex(), 1);

    // A value changed at the processor selects its entry once polled.
    m_peer->setAttribute(address, QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex(), 2, 15000);

    // A value in no position leaves the text shown and selects no entry.
    m_peer->setAttribute(address, QStringLiteral("7"));
    // 7 matches none of the three positions, so the index becomes -1 while the text of the
    // previous value, 3, remains.
    QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex(), -1, 15000);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("Tuner"));
}

void tst_GoOnlineChoice::silentPeerLeavesBothAsTheyWereUntilItAnswers()
{
    DropApp &app = *m_app;
    CControl *setControl = app.dropControl(app.entry("ParameterSets", "Concert"), 40, 40);
    QVERIFY(setControl);
    auto *link = qobject_cast<WTextLink *>(setControl->findWidget(QStringLiteral("textlink")));
    CControl *listControl = app.dropControl(leaf(app.entry("Source")), 40, 120);
    QVERIFY(listControl);
    auto *list = qobject_cast<WDropList *>(listControl->findWidget(QStringLiteral("droplist")));
    QVERIFY(link && list);
    const int index = setControl->node()->index();
    const QString address = QStringLiteral("\"Source\">1");
    m_peer->setAttribute(address, QStringLiteral("2"));
    // The peer starts on the link's own set, so that the silence below has a lit link to preserve.
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index, 16)));

    QVERIFY(goOnline());
    QTRY_COMPARE(list->currentIndex(), 1);
    QTRY_COMPARE(link->current(), index);

    // The processor goes quiet and its state moves on: the controls keep
    // what they last showed while requests go unanswered.
    m_peer->setFailureMode(ProcessorPeer::Silence);
    m_peer->setAttribute(address, QStringLiteral("3"));
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index + 1, 16)));
    // The counts restart after the silence began, so two requests of each kind prove that the
    // client kept asking and got nothing.
    m_peer->clearCounters();
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GS ") >= 2, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GA\"Source\">1") >= 2, 15000);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("Radio"));
    QCOMPARE(link->current(), index);

    // Answering again, it is followed again.
    m_peer->setFailureMode(ProcessorPeer::Healthy);
    QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex(), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(link->current(), index + 1, 20000);
}

void tst_GoOnlineChoice::droppedConnectionMidReplyIsPolledAgain()
{
    DropApp &app = *m_app;
    CControl *setControl = app.dropControl(app.entry("ParameterSets", "Concert"), 40, 40);
    CControl *listControl = app.dropControl(leaf(app.entry("Source")), 40, 120);
    QVERIFY(setControl && listControl);
    auto *link = qobject_cast<WTextLink *>(setControl->findWidget(QStringLiteral("textlink")));
    auto *list = qobject_cast<WDropList *>(listControl->findWidget(QStringLiteral("droplist")));
    QVERIFY(link && list);
    const int index = setControl->node()->index();
    const QString address = QStringLiteral("\"Source\">1");
    m_peer->setAttribute(address, QStringLiteral("1"));
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index + 1, 16)));

    QVERIFY(goOnline());
    QTRY_COMPARE(list->currentIndex(), 0);
    QTRY_COMPARE(link->current(), index + 1);

    // Half an answer, then the connection goes: what was shown stays.
    const int connections = m_peer->connectionCount();
    // Set before the values change, so that no complete reply can carry the new state.
    m_peer->setFailureMode(ProcessorPeer::DropMidReply);
    m_peer->setAttribute(address, QStringLiteral("3"));
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index, 16)));
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->connectionCount() > connections + 1, 20000);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->rootProperty("currentText").toString(), QStringLiteral("CD"));
    QCOMPARE(link->current(), index + 1);

    // Connected again, both are polled again and follow the processor.
    m_peer->setFailureMode(ProcessorPeer::Healthy);
    // Only polls made after recovery count below; earlier ones may have been cut off.
    m_peer->clearCounters();
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GA\"Source\">1") >= 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GS ") >= 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex(), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(link->current(), index, 20000);
    QVERIFY(m_app->model->isOnline());
}

void tst_GoOnlineChoice::textEntryShowsTheFaderWithoutSendingBack()
{
    DropApp &app = *m_app;
    CControl *control = app.dropControl(leaf(app.entry("Gain 1")), 40, 20);
    QVERIFY(control);
    WWidget *slider = control->findWidget(QStringLiteral("slider"));
    auto *edit = qobject_cast<WTextEdit *>(control->findWidget(QStringLiteral("textedit")));
    QVERIFY(slider && edit);
    auto *fader = qobject_cast<QQuickItem *>(slider->rootItem());
    const QString level = QStringLiteral("\"Gain 1\">1");
    m_peer->setAttribute(level, QStringLiteral("0.0"));
    // Reads the text afresh at each call, as the repeated comparisons below need.
    const auto shown = [edit] { return edit->rootProperty("text").toString(); };

    QVERIFY(goOnline());
    QTRY_VERIFY(m_peer->count("GA\"Gain 1\">1") >= 1);
    QTRY_COMPARE(fader->property("value").toInt(), 0);
    // The template shows the level as a share of its range.
    const auto share = [](double level) -> QString {
        // The range runs from -60 to 12, which is 72 wide: level 0 gives 60 / 72 = 83%, and level
        // -30 gives 30 / 72 = 42% after rounding.
        return QString::number(qRound((level + 60) / 72 * 100)) + QLatin1Char('%');
    };
    QTRY_COMPARE(shown(), share(0));

    // Dragged, the fader sets the level and the entry shows it; the entry
    // adds no write of its own.
    QVERIFY(dragKnobDown(m_app->model->qmlFrame(), fader));
    // The fader counts in half steps and the peer stores one decimal: a value of -13 becomes
    // "-6.5".
    const QString dragged = QString::number(fader->property("value").toInt() * 0.5, 'f', 1);
    QTRY_COMPARE(m_peer->attribute(level), dragged);
    QTRY_COMPARE(shown(), share(dragged.toDouble()));
    // The entry's text has changed by now. Two more polls allow time for an echo from it, which
    // would make the count of writes 2.
    const int polled = m_peer->count("GA\"Gain 1\">1");
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GA\"Gain 1\">1") >= polled + 2, 15000);
    QCOMPARE(writes("\"Gain 1\">1=" + dragged.toUtf8()), 1);

    // A level set at the processor reaches the entry and is not sent back.
    countFromHere();
    m_peer->setAttribute(level, QStringLiteral("-30.0"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), share(-30), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GA\"Gain 1\">1") >= 3, 15000);
    // The part names only the block, so a write to any of its attributes would be counted.
    QCOMPARE(writes("\"Gain 1\""), 0);
}

void tst_GoOnlineChoice::commandButtonFlashesAndSendsNothing()
{
    DropApp &app = *m_app;
    // Each arg() call fills the lowest placeholder left, so the calls follow the order name, id,
    // x, title and not that of the parameters.
    const auto button = [](const QString &name, const QString &title, int id, int x) {
        return QStringLiteral("<Control name=\"%1\" type=\"CmdButton\">\n"
                              "<block>Gain 1</block>\n<connection>Chassis|||1</connection>\n"
                              "<id>%2</id>\n<Property name=\"widget\">\n<cmdbutton>\n"
                              "<x>%3</x><y>10</y><width>160</width><height>80</height><z>1</z>\n"
                              "<title>%4</title><command>recall 3</command>\n"
                              "</cmdbutton>\n</Property>\n</Control>\n")
            .arg(name)
            .arg(id)
            .arg(x)
            .arg(title);
    };
    const QString panel = app.dir.filePath(QStringLiteral("buttons.tpl"));
    // The mute control gives the client something to poll; the two buttons cause no traffic, and
    // without it nothing would show that the connection is alive.
    QVERIFY(OnlineDesign::writePanel(
        panel, {button(QStringLiteral("One"), QStringLiteral("X"), 3001, 10),
                button(QStringLiteral("Two"), QStringLiteral("XX"), 3002, 200),
                OnlineDesign::muteControl(QStringLiteral("Mute"), 1, 3003, 10, 120)}));
    // A new panel set from the file, as in File > New from a template.
    app.model->resetEditing();
    QVERIFY(app.model->newFromTemplate(panel));
    // As the online runs of the other panels do for a set made from a template.
    app.action(ActionGoOnline)->setEnabled(true);
    QVERIFY(app.panel() && app.panel()->findByName(QStringLiteral("Two")));
    QVERIFY(app.setViewScaleOne());
    auto *one = qobject_cast<WCmdButton *>(
        app.panel()->findByName(QStringLiteral("One"))->findWidget(QStringLiteral("cmdbutton")));
    auto *two = qobject_cast<WCmdButton *>(
        app.panel()->findByName(QStringLiteral("Two"))->findWidget(QStringLiteral("cmdbutton")));
    QVERIFY(one && two);
    auto *oneItem = qobject_cast<QQuickItem *>(one->rootItem());
    auto *twoItem = qobject_cast<QQuickItem *>(two->rootItem());
    const QColor accent = app.intrf()->property("accentColor").value<QColor>();
    const QColor ink = app.intrf()->property("textColor").value<QColor>();

    // One character at the full text size, more at 0.625 of it.
    const QImage shot = app.grabCanvas();
    // Drawn in by 4 pixels on each side to keep the button's border out of the measurement.
    const int full = inkHeight(shot, rectOf(oneItem).adjusted(4, 4, -4, -4), ink);
    const int small = inkHeight(shot, rectOf(twoItem).adjusted(4, 4, -4, -4), ink);
    // With 40 rows for "X", 25 for "XX" gives exactly 0.625, and ratios between 0.545 and 0.705
    // pass. Above 20 rows, one row of rounding shifts the ratio by less than 0.05.
    QVERIFY2(full > 20 && qAbs(small / double(full) - 0.625) < 0.08,
             qPrintable(QStringLiteral("%1 and %2 rows").arg(full).arg(small)));

    QVERIFY(goOnline());
    QTRY_VERIFY(m_peer->count("GA\"Gain 1\">2") >= 1);
    m_peer->clearCounters();

    // A press lights the button in the accent colour for 200 ms.
    QElapsedTimer clock;
    clock.start();
    // Only the press is sent, as the flash starts on it. The image is grabbed straight after, and
    // more than half the button's area must be in the accent colour.
    QTest::mousePress(m_app->model->qmlFrame(), Qt::LeftButton, {}, centreOf(oneItem));
    QCOMPARE(one->rootProperty("flash").toBool(), true);
    QVERIFY(pixelsNear(m_app->model->qmlFrame()->grabWindow(), rectOf(oneItem), accent)
            > oneItem->width() * oneItem->height() / 2);
    QTRY_COMPARE(one->rootProperty("flash").toBool(), false);
    // The clock started before the press, so it cannot read less than the flash lasted; 190 leaves
    // 10 ms for the coarseness of timers.
    QVERIFY(clock.elapsed() >= 190);
    // Sent after the flash has ended, so a release that lit the button again would show in the
    // next grab.
    QTest::mouseRelease(m_app->model->qmlFrame(), Qt::LeftButton, {}, centreOf(oneItem));
    QTRY_COMPARE(pixelsNear(app.grabCanvas(), rectOf(oneItem), accent), 0);

    // Nothing reaches the processor but the polls of the mute button.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GA\"Gain 1\">2") >= 2, 15000);
    // Any other command, a recall included, fails the test and is printed as the message.
    for (const QByteArray &command : m_peer->received())
        QVERIFY2(command.startsWith("GA\"Gain 1\">2"), command.constData());
    QCOMPARE(one->command(), QStringLiteral("recall 3"));
}

void tst_GoOnlineChoice::undoneDropClosesItsOpenPopup()
{
    DropApp &app = *m_app;
    CControl *control = app.dropControl(leaf(app.entry("Source")), 40, 40);
    QVERIFY(control);
    auto *list = qobject_cast<WDropList *>(control->findWidget(QStringLiteral("droplist")));
    QVERIFY(list);
    m_peer->setAttribute(QStringLiteral("\"Source\">1"), QStringLiteral("2"));
    QVERIFY(goOnline());
    QTRY_COMPARE(list->currentIndex(), 1);
    QVERIFY(!app.grabCanvas().isNull());
    click(centreOf(qobject_cast<QQuickItem *>(list->rootItem())));
    // A QPointer turns null once its object is deleted, which is how the test sees the pop-up go.
    QPointer<QQuickItem> popup = qobject_cast<QQuickItem *>(list->popup());
    QVERIFY(popup);
    QCOMPARE(VModeManager::instance()->modalObject(), popup.data());
    // The position has to be worked out while the pop-up still exists; it is clicked after the
    // undo.
    const QPoint row = popup->childItems().at(1)->mapToScene(QPointF(10, 10)).toPoint();

    QAction *undo = app.action(ActionUndo);
    QVERIFY(undo->isEnabled());
    undo->trigger();
    // Carries out pending deleteLater() calls at once, so that the checks below see the state
    // after deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(popup.isNull());
    QCOMPARE(app.panel()->findWidget(QStringLiteral("droplist")), nullptr);
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    // A click where the pop-up was and the next cancel reach nothing gone.
    click(row);
    VModeManager::instance()->cancel();
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
}

void tst_GoOnlineChoice::designReloadRenamesShownLabelsOnly()
{
    DropApp &app = *m_app;
    CControl *shownControl = app.dropControl(app.entry("ParameterSets", "Concert"), 40, 40);
    // Two controls of the same set: one keeps the design's label, the other gets its own, so one
    // reload tests both cases.
    CControl *editedControl = app.dropControl(app.entry("ParameterSets", "Concert"), 40, 120);
    QVERIFY(shownControl && editedControl);
    // Guarded pointers, because a reload that rebuilt the controls would delete these widgets and
    // leave plain pointers dangling.
    QPointer<WTextLink> shown =
        qobject_cast<WTextLink *>(shownControl->findWidget(QStringLiteral("textlink")));
    QPointer<WTextLink> edited =
        qobject_cast<WTextLink *>(editedControl->findWidget(QStringLiteral("textlink")));
    QVERIFY(shown && edited);
    edited->setPropertyValue(PropertyIds::LabelText, QStringLiteral("Evening"));
    QCOMPARE(edited->rootProperty("text").toString(), QStringLiteral("Evening"));

    // The design changes on disk: the set is renamed, and the reload
    // prompt is answered "Yes".
    const QString design = app.model->designFilePath();
    QFile file(design);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The quotes and the attribute name limit the change to the label's value; the set keeps its
    // id and index, by which it can still be recognised.
    text.replace(QStringLiteral("value=\"Concert\""), QStringLiteral("value=\"Gala\""));
    // The answer is set before the file is written, because the prompt comes up while the event
    // loop runs in the wait below.
    m_boxes->answerIndex(0);
    QVERIFY(OnlineDesign::writeFile(design, text));
    QTRY_COMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().at(0).text,
             QStringLiteral("Content of the .tkw file is changed. Do you wish to reload it?"));
    // Reloaded into the same set: the controls stay.
    QVERIFY(!shown.isNull() && !edited.isNull());
    // Still the two controls dropped above: none was lost or added by the reload.
    QCOMPARE(app.panel()->count(), 2);
    QTRY_COMPARE(shown->rootProperty("text").toString(), QStringLiteral("Gala"));
    QCOMPARE(edited->rootProperty("text").toString(), QStringLiteral("Evening"));
}

QTEST_MAIN(tst_GoOnlineChoice)
#include "tst_GoOnlineChoice.moc"
