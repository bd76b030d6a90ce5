#include <QtTest>

#include "BCommandProcessor.h"
#include "BEditPasteCommand.h"
#include "commands/CanvasFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

void putOnClipboard(const QByteArray &bytes)
{
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/control"), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

QList<quint32> ids(const CComposite *panel)
{
    QList<quint32> list;
    for (CControl *c : panel->children())
        list << c->id();
    return list;
}

} // namespace

class tst_BEditPasteCommand : public QObject
{
    Q_OBJECT
private slots:
    void pasteLaysCopiesOverOriginals();
    void eachPasteGivesFreshIds();
    void renewedLinksPointInsideThePastedSet();
    void refusedDataChangesNothing_data();
    void refusedDataChangesNothing();
};

void tst_BEditPasteCommand::pasteLaysCopiesOverOriginals()
{
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    app.place("A", QRectF(10, 20, 40, 30));
    app.place("B", QRectF(10, 80, 40, 30));
    app.select({"A", "B"});
    app.action(ActionCopy)->trigger();
    app.action(ActionPaste)->trigger();
    QCOMPARE(app.order(), (QStringList{"A", "B", "A", "B"}));
    // No offset: each copy lies exactly over its original.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(app.panel()->at(i + 2)->bounds(), app.panel()->at(i)->bounds());
    QCOMPARE(BCommandProcessor::instance()->undoCommandAt(0)->description(),
             QStringLiteral("Paste"));
    app.action(ActionUndo)->trigger();
    QCOMPARE(app.order(), (QStringList{"A", "B"}));
    app.action(ActionRedo)->trigger();
    QCOMPARE(app.panel()->count(), 4);
}

void tst_BEditPasteCommand::eachPasteGivesFreshIds()
{
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    const QList<quint32> originals = ids(app.panel());
    app.select({"A", "B"});
    app.action(ActionCopy)->trigger();
    app.action(ActionPaste)->trigger();
    app.action(ActionPaste)->trigger();
    const QList<quint32> all = ids(app.panel());
    QCOMPARE(all.size(), 6);
    QCOMPARE(all.mid(0, 2), originals);
    QCOMPARE(QSet<quint32>(all.begin(), all.end()).size(), 6);
}

void tst_BEditPasteCommand::renewedLinksPointInsideThePastedSet()
{
    CanvasFixture app(QFINDTESTDATA("data/four-frames.tpl"));
    // A and B link to each other, C links to a widget outside the set.
    const quint32 idA = 0x9001, idB = 0x9002, outside = 0x9100;
    app.widget("A")->setWidgetId(idA);
    app.widget("A")->setLink(idB);
    app.widget("B")->setWidgetId(idB);
    app.widget("B")->setLink(idA);
    app.widget("C")->setLink(outside);
    app.widget("D")->setLink(5); // a local link inside its own control
    CComposite set;
    set.setNonOwning(true);
    for (const char *name : {"A", "B", "C", "D"})
        set.addChild(app.control(name));
    const QList<quint32> before = ids(&set);

    BEditPasteCommand::renewIds(&set);
    const QList<quint32> after = ids(&set);
    for (quint32 id : after)
        QVERIFY(!before.contains(id));
    QVERIFY(app.widget("A")->widgetId() != idA && app.widget("B")->widgetId() != idB);
    QCOMPARE(app.widget("A")->link(), app.widget("B")->widgetId());
    QCOMPARE(app.widget("B")->link(), app.widget("A")->widgetId());
    QCOMPARE(app.widget("C")->link(), outside);
    QCOMPARE(app.widget("D")->link(), 5u);
}

void tst_BEditPasteCommand::refusedDataChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("templatePanel");
    QFile golden(QFINDTESTDATA("data/two-labels-copy.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray good = golden.readAll();
    QTest::newRow("onto a template panel") << good << true;
    QTest::newRow("no control") << QByteArray("<QVX><Controls></Controls></QVX>") << false;
    QTest::newRow("does not parse")
        << QByteArray("<QVX><Controls><Control name=\"A\" type=\"Label\"><id>1</id>") << false;
    QTest::newRow("document type")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE QVX [<!ENTITY a \"aaaa\">]>"
                      "<QVX><Controls><Control name=\"&a;\" type=\"Label\"/></Controls></QVX>")
        << false;
    QTest::newRow("too deep") << QByteArray(
        "<a><a><a><a><a><a><a><a><a><a><a><a><a><a>"
        "</a></a></a></a></a></a></a></a></a></a></a></a></a></a>")
                              << false;
    QTest::newRow("not xml") << QByteArray("\xff\xfe\x00garbage", 11) << false;
}

void tst_BEditPasteCommand::refusedDataChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, templatePanel);
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    if (templatePanel)
        app.panel()->setPanelKind(QStringLiteral("template"));
    auto *view = qobject_cast<QQuickItem *>(app.model->qmlView());
    const int items = int(view->childItems().size());
    putOnClipboard(bytes);
    QVERIFY(app.action(ActionPaste)->isEnabled());
    app.action(ActionPaste)->trigger();
    QCOMPARE(app.order(), (QStringList{"A", "B"}));
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
    // Whatever was built for nothing is gone again.
    QTRY_COMPARE(int(view->childItems().size()), items);
}

QTEST_MAIN(tst_BEditPasteCommand)
#include "tst_BEditPasteCommand.moc"
