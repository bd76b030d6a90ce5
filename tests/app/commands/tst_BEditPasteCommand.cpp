/*
 * Puts bytes on the clipboard, by a copy or by hand, triggers the paste action and compares the
 * document before and after. Good data adds controls with fresh ids over the originals as one undo
 * entry. Refused data leaves the panel and the undo list as they were. Whatever else the bytes
 * carry, a paste may add controls to the shown panel only; a text snapshot of the rest of the
 * document proves that. Renewing ids is also tested alone, on a set put together by hand.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "BEditPasteCommand.h"
#include "CCanvas.h"
#include "HRoot.h"
#include "MProject.h"
#include "HChassis.h"
#include "support/CanvasFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

void putOnClipboard(const QByteArray &bytes)
{
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/control"), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Ids come in panel order, so lists taken before and after can be compared by position.
QList<quint32> ids(const CComposite *panel)
{
    QList<quint32> list;
    for (CControl *c : panel->children())
        list << c->id();
    return list;
}

// Everything of the document a paste must leave alone: the project record and
// exit PIN, the canvas settings, the devices' connections, the scenes and the
// file version.
QStringList outsideTheControls(const CanvasFixture &app)
{
    const CCanvas *canvas = app.model->canvasSettings();
    QStringList state{app.model->fileVersion(),
                      app.model->project()->infoString(),
                      MProject::exitPin(),
                      canvas->device(),
                      QString::number(canvas->size()),
                      QString::number(canvas->aspect()),
                      canvas->skin(),
                      canvas->accent(),
                      QString::number(canvas->width()),
                      QString::number(canvas->height())};
    HRoot *root = app.model->rootNode();
    for (int i = 0; i < root->count(); ++i) {
        auto *chassis = qobject_cast<HChassis *>(root->childAt(i));
        state << root->childAt(i)->label() + (chassis ? " " + chassis->ipAddress() : QString());
    }
    // Only a scene's direct children are counted, so a new panel or scene changes the text while a
    // control pasted into a panel does not.
    for (CControl *scene : app.model->scenes()->children())
        state << scene->name() + ":" + QString::number(static_cast<CComposite *>(scene)->count());
    return state;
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
    void pasteReadsOnlyControls_data();
    void pasteReadsOnlyControls();
    void fuzzRegressionsChangeNothingOutside();
};

void tst_BEditPasteCommand::pasteLaysCopiesOverOriginals()
{
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    app.place("A", QRectF(10, 20, 40, 30));
    app.place("B", QRectF(10, 80, 40, 30));
    app.select({"A", "B"});
    app.action(ActionCopy)->trigger();
    app.action(ActionPaste)->trigger();
    // Copies are appended in the order of their originals, so the copy of index 0 is at 2 and that
    // of index 1 at 3.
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
    // The second paste reads the same clipboard bytes, so ids taken from the bytes, or renewed
    // only once, would repeat.
    app.action(ActionPaste)->trigger();
    const QList<quint32> all = ids(app.panel());
    QCOMPARE(all.size(), 6);
    // The two labels already there keep their ids; only the copies are renumbered.
    QCOMPARE(all.mid(0, 2), originals);
    // The set drops duplicates, so six entries mean that no id occurs twice among originals and
    // both pastes.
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
    // The controls still belong to the panel. The set is a local object and must not take them
    // with it at the end of the test.
    set.setNonOwning(true);
    for (const char *name : {"A", "B", "C", "D"})
        set.addChild(app.control(name));
    const QList<quint32> before = ids(&set);

    // Called directly on the live controls, without clipboard or command, so the links can be
    // followed by name afterwards.
    BEditPasteCommand::renewIds(&set);
    const QList<quint32> after = ids(&set);
    // Each new id is checked against all the old ones, not just its own, so swapping ids within
    // the set would fail too.
    for (quint32 id : after)
        QVERIFY(!before.contains(id));
    QVERIFY(app.widget("A")->widgetId() != idA && app.widget("B")->widgetId() != idB);
    // A held 0x9002, the old id of B. It must now hold whatever new id B was given, and the same
    // the other way round.
    QCOMPARE(app.widget("A")->link(), app.widget("B")->widgetId());
    QCOMPARE(app.widget("B")->link(), app.widget("A")->widgetId());
    // No widget given an id here has 0x9100, so there is nothing to translate it to and the link
    // stays as it was.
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
    // These bytes are the golden copy and would paste elsewhere; only the kind of the panel makes
    // this row a refusal.
    QTest::newRow("onto a template panel") << good << true;
    QTest::newRow("no control") << QByteArray("<QVX><Controls></Controls></QVX>") << false;
    // Control, Controls and QVX are never closed, so a complete start of a control is already read
    // when the parser meets the end.
    QTest::newRow("does not parse")
        << QByteArray("<QVX><Controls><Control name=\"A\" type=\"Label\"><id>1</id>") << false;
    // The name refers to an entity declared in the document type. Were it accepted, a label named
    // aaaa would appear.
    QTest::newRow("document type")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE QVX [<!ENTITY a \"aaaa\">]>"
                      "<QVX><Controls><Control name=\"&a;\" type=\"Label\"/></Controls></QVX>")
        << false;
    // The tags balance, so this row is well formed and cannot be refused as a syntax error.
    QTest::newRow("too deep") << QByteArray(
        "<a><a><a><a><a><a><a><a><a><a><a><a><a><a>"
        "</a></a></a></a></a></a></a></a></a></a></a></a></a></a>")
                              << false;
    // The explicit length keeps the zero byte in the middle, where a plain string would end. Two
    // bytes, the zero, seven letters and the literal's closing zero make 11.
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
    // Counted before the paste, so that items built for controls that are then thrown away would
    // show up as extra children.
    const int items = int(view->childItems().size());
    putOnClipboard(bytes);
    // Paste is offered in every row, the template panel included, so the refusal has to come from
    // running the command.
    QVERIFY(app.action(ActionPaste)->isEnabled());
    app.action(ActionPaste)->trigger();
    QCOMPARE(app.order(), (QStringList{"A", "B"}));
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
    // Whatever was built for nothing is gone again.
    QTRY_COMPARE(int(view->childItems().size()), items);
}

void tst_BEditPasteCommand::pasteReadsOnlyControls_data()
{
    QTest::addColumn<QByteArray>("foreign");
    QTest::addColumn<bool>("withControl");
    // Each entry is a well-formed section of a panel or design file with values that differ from
    // the fixture's, so reading it would show in the snapshot.
    const QList<QPair<const char *, QByteArray>> foreign = {
        {"project record",
         "<Project><Property name=\"attributes\"><Facility><name>Hostile</name></Facility>"
         "<Customer><name>Eve</name></Customer></Property></Project>"},
        {"exit PIN", "<Project><Property name=\"attributes\"><ExitCode><exitPIN>0000</exitPIN>"
                     "</ExitCode></Property></Project>"},
        {"canvas size and skin", "<Canvas><Property name=\"attributes\"><skin>Dark</skin>"
                                 "<accent>Red</accent><size>12</size></Property></Canvas>"},
        {"connection", "<Connections><Connection name=\"Far Rack\"><Property name=\"attributes\">"
                       "<ipaddress>127.0.0.9</ipaddress></Property></Connection></Connections>"},
        {"scene", "<Scenes><Scene name=\"Taken\"><Panels><Panel name=\"P1\" type=\"complete\">"
                  "<Controls><Control name=\"S\" type=\"Label\"><id>7002</id></Control>"
                  "</Controls></Panel></Panels></Scene></Scenes>"},
        {"file version", "<Version><fileVersion>9.9</fileVersion></Version>"},
    };
    // Each section is tried with a control to paste and without one: six sections give twelve
    // rows, and the row below makes thirteen.
    for (const auto &row : foreign) {
        QTest::addRow("%s beside a control", row.first) << row.second << true;
        QTest::addRow("%s alone", row.first) << row.second << false;
    }
    // Sections inside a control are no business of a paste either.
    QTest::addRow("PIN inside a control")
        << QByteArray("<Project><Property name=\"attributes\"><ExitCode><exitPIN>0000</exitPIN>"
                      "</ExitCode></Property></Project>")
        << true;
}

void tst_BEditPasteCommand::pasteReadsOnlyControls()
{
    QFETCH(QByteArray, foreign);
    QFETCH(bool, withControl);
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    // A facility read clears the PIN, as in a file: the PIN comes after it.
    app.model->project()->readText(QStringLiteral("Facility"), QStringLiteral("name"),
                                   QStringLiteral("Hall"));
    MProject::setExitPin(QStringLiteral("4321"));
    const QStringList before = outsideTheControls(app);
    // Guards the test itself: without the PIN in the snapshot, a paste that overwrites it would go
    // unnoticed.
    QVERIFY(before.contains(QStringLiteral("4321")));

    // The control element is left open here, so that a section can be put inside it before the
    // closing tag is added.
    const QByteArray control = "<Control name=\"P\" type=\"Label\"><id>7001</id>"
                               "<Property name=\"widget\"><label><x>10</x><y>150</y>"
                               "<width>40</width><height>30</height><text>P</text></label>"
                               "</Property><Property name=\"attributes\"></Property>";
    // The row's name decides the place of the section. Normally the bytes are QVX holding the
    // section and then Controls; for the "inside" row the section follows the properties within
    // the Control element.
    const bool inside = QByteArray(QTest::currentDataTag()).contains("inside");
    QByteArray bytes = "<QVX>" + (inside ? QByteArray() : foreign) + "<Controls>";
    if (withControl)
        bytes += control + (inside ? foreign : QByteArray()) + "</Control>";
    bytes += "</Controls></QVX>";
    putOnClipboard(bytes);
    app.action(ActionPaste)->trigger();

    QCOMPARE(outsideTheControls(app), before);
    // The foreign section must not spoil the paste either: with a control present, P still arrives
    // and is recorded as one entry.
    const QStringList expected = withControl ? QStringList{"A", "B", "P"} : QStringList{"A", "B"};
    QCOMPARE(app.order(), expected);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), withControl ? 1 : 0);
}

void tst_BEditPasteCommand::fuzzRegressionsChangeNothingOutside()
{
    const QString folder = QFINDTESTDATA("../../../fuzz/regressions/paste");
    // QFINDTESTDATA gives an empty string for a folder it cannot find. This check and the next
    // keep the test from passing with no input read.
    QVERIFY(!folder.isEmpty());
    const QFileInfoList inputs = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    QVERIFY(!inputs.isEmpty());
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    MProject::setExitPin(QStringLiteral("4321"));
    // One snapshot serves all inputs. Controls that some of them add stay on the panel, which is
    // harmless because the snapshot leaves them out.
    const QStringList before = outsideTheControls(app);
    for (const QFileInfo &input : inputs) {
        QFile file(input.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        putOnClipboard(file.readAll());
        app.action(ActionPaste)->trigger();
        // The message gives the input's name and the state after its paste, since the loop has no
        // data row to tell which one failed.
        QVERIFY2(
            outsideTheControls(app) == before,
            qPrintable(input.fileName() + ": " + outsideTheControls(app).join(QLatin1Char('|'))));
    }
}

QTEST_MAIN(tst_BEditPasteCommand)
#include "tst_BEditPasteCommand.moc"
