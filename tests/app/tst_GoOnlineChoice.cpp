// Choice controls dropped in the running main window and driven online
// against a simulated processor: a parameter set's text link and a selector
// block's drop list, clicked through the canvas.
#include <QtTest>

#include "UMessageBox.h"
#include "VModeManager.h"
#include "WDropList.h"
#include "WTextLink.h"
#include "commands/DropFixture.h"
#include "support/OnlineDesign.h"

namespace {

// The peer's design with a selector block "Source" and the parameter sets
// "Lecture" (index 2) and "Concert" (index 3).
bool writeChoiceDesign(const QString &path, ProcessorPeer *peer)
{
    if (!OnlineDesign::writeDesign(path, {peer}))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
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
                     "<Property name=\"label\" value=\"Lecture\" />"
                     "<Property name=\"index\" value=\"2\" /></ParameterSet>\n"
                     "<ParameterSet id=\"8\"><Property name=\"title\" value=\"Param Set\" />"
                     "<Property name=\"label\" value=\"Concert\" />"
                     "<Property name=\"index\" value=\"3\" /></ParameterSet>\n"
                     "</ParameterSets>\n"));
    text.replace(QStringLiteral("<Assignment />"),
                 QStringLiteral("<Assignment><ParameterSet id=\"7\" /><ParameterSet id=\"8\" />"
                                "</Assignment>"));
    return OnlineDesign::writeFile(path, text);
}

QStandardItem *leaf(QStandardItem *item)
{
    while (item && item->rowCount())
        item = item->child(0);
    return item;
}

} // namespace

class tst_GoOnlineChoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textLinkSetsTheParameterSetAndLightsOnItsReport();
    void dropListSendsTheChoiceAndFollowsThePeer();
    void silentPeerLeavesBothAsTheyWereUntilItAnswers();

private:
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QPoint at) { QTest::mouseClick(m_app->model->qmlFrame(), Qt::LeftButton, {}, at); }
    bool goOnline()
    {
        QAction *online = m_app->action(ActionGoOnline);
        if (!online->isEnabled())
            return false;
        online->trigger();
        return m_app->model->isOnline();
    }

    std::unique_ptr<UMessageBox::TestHook> m_boxes;
    std::unique_ptr<DropApp> m_app;
    std::unique_ptr<ProcessorPeer> m_peer;
};

void tst_GoOnlineChoice::init()
{
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    m_peer = std::make_unique<ProcessorPeer>();
    QVERIFY(OnlineDesign::listenAll({m_peer.get()}, 43, 1));
    m_app = std::make_unique<DropApp>();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->window()));
    const QString design = m_app->dir.filePath(QStringLiteral("choice.tkw"));
    QVERIFY(writeChoiceDesign(design, m_peer.get()));
    QVERIFY(m_app->openDesign(design));
    QVERIFY(m_app->setViewScaleOne());
}

void tst_GoOnlineChoice::cleanup()
{
    if (m_app && m_app->model->isOnline())
        m_app->action(ActionGoOnline)->trigger();
    m_app.reset();
    m_peer.reset();
    m_boxes.reset();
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
    QCOMPARE(index, 3);
    QCOMPARE(link->rootProperty("index").toInt(), index);
    auto *item = qobject_cast<QQuickItem *>(link->rootItem());
    auto *caption = item->findChild<QQuickItem *>(QStringLiteral("caption"));
    QVERIFY(caption);
    const QColor accent = app.intrf()->property("accentColor").value<QColor>();
    m_peer->clearCounters();

    QVERIFY(goOnline());
    QTRY_VERIFY(m_peer->count("GS ") >= 1);
    QVERIFY(caption->property("color").value<QColor>() != accent);

    // A click sends the set's index in the parameter-set form.
    click(centreOf(item));
    QTRY_COMPARE(m_peer->parameterSet(), index);
    QTRY_COMPARE(link->current(), index);
    QTRY_COMPARE(caption->property("color").value<QColor>(), accent);

    // Another set reported by the processor turns the link back.
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index + 1, 16)));
    QTRY_VERIFY(link->current() != index);
    QTRY_VERIFY(caption->property("color").value<QColor>() != accent);
    // And the link's own set reported again lights it.
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index, 16)));
    QTRY_COMPARE(caption->property("color").value<QColor>(), accent);
}

void tst_GoOnlineChoice::dropListSendsTheChoiceAndFollowsThePeer()
{
    DropApp &app = *m_app;
    CControl *control = app.dropControl(leaf(app.entry("Source")), 40, 40);
    QVERIFY(control);
    auto *list = qobject_cast<WDropList *>(control->findWidget(QStringLiteral("droplist")));
    QVERIFY(list);
    QCOMPARE(list->entries(), (QStringList{"CD", "Radio", "Tuner"}));
    const QString address = QStringLiteral("\"Source\">1");
    m_peer->setAttribute(address, QStringLiteral("1"));

    QVERIFY(goOnline());
    QTRY_COMPARE(list->currentIndex(), 0);

    // The second entry chosen in the pop-up sends 2.
    click(centreOf(qobject_cast<QQuickItem *>(list->rootItem())));
    auto *popup = qobject_cast<QQuickItem *>(list->popup());
    QVERIFY(popup);
    QCOMPARE(VModeManager::instance()->modalObject(), popup);
    QQuickItem *body = popup->childItems().at(1);
    const qreal rowHeight = app.intrf()->property("menuTextSize").toReal() * 3;
    QTRY_VERIFY(body->height() >= 2 * rowHeight);
    // Clicked once the pop-up has settled on the canvas.
    QVERIFY(!app.grabCanvas().isNull());
    click(body->mapToScene(QPointF(body->width() / 2, 1.5 * rowHeight)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->attribute(address), QStringLiteral("2"), 15000);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);

    // A value changed at the processor selects its entry once polled.
    m_peer->setAttribute(address, QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex(), 2, 15000);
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
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index, 16)));

    QVERIFY(goOnline());
    QTRY_COMPARE(list->currentIndex(), 1);
    QTRY_COMPARE(link->current(), index);

    // The processor goes quiet and its state moves on: the controls keep
    // what they last showed while requests go unanswered.
    m_peer->setFailureMode(ProcessorPeer::Silence);
    m_peer->setAttribute(address, QStringLiteral("3"));
    QVERIFY(m_peer->recognises("SS " + QByteArray::number(index + 1, 16)));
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

QTEST_MAIN(tst_GoOnlineChoice)
#include "tst_GoOnlineChoice.moc"
