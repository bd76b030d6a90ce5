/*
 * Copies from a loaded two-label panel, once through the menu action and once on a command object
 * with nothing selected. Both tests read their result from the clipboard and the shared command
 * processor, so each first puts the clipboard into a known state. A copy is expected to change the
 * clipboard and the modified flag, yet never to enter the undo list.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "BEditCopyCommand.h"
#include "support/CanvasFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

class tst_BEditCopyCommand : public QObject
{
    Q_OBJECT
private slots:
    void copiesSelectionAsGoldenBytes();
    void copyWithoutSelectionRecordsNothing();
};

void tst_BEditCopyCommand::copiesSelectionAsGoldenBytes()
{
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    QVERIFY(app.loaded);
    app.place("A", QRectF(10, 20, 40, 30));
    app.place("B", QRectF(10, 80, 40, 30));
    QGuiApplication::clipboard()->clear();
    // Reset here so that the modified flag checked at the end can only come from the copy.
    app.model->setModified(false);
    QVERIFY(!app.action(ActionPaste)->isEnabled());
    // Selected against the panel's order A, B, so the golden bytes also pin the order of the
    // written controls.
    app.select({"B", "A"});
    app.action(ActionCopy)->trigger();

    QFile golden(QFINDTESTDATA("data/two-labels-copy.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data("application/control");
    QCOMPARE(bytes, golden.readAll());
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
    QVERIFY(app.action(ActionPaste)->isEnabled());
    QVERIFY(app.model->isModified());
}

void tst_BEditCopyCommand::copyWithoutSelectionRecordsNothing()
{
    CanvasFixture app(QFINDTESTDATA("data/two-labels.tpl"));
    auto *data = new QMimeData;
    data->setText(QStringLiteral("kept"));
    QGuiApplication::clipboard()->setMimeData(data);
    QSignalSpy history(BCommandProcessor::instance(), &BCommandProcessor::undoAvailable);
    auto *copy = new BEditCopyCommand;
    copy->setModel(app.model.get());
    copy->captureContext();
    copy->activate(0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QCOMPARE(history.size(), 0);
    QCOMPARE(BCommandProcessor::instance()->undoCount(), 0);
}

QTEST_MAIN(tst_BEditCopyCommand)
#include "tst_BEditCopyCommand.moc"
