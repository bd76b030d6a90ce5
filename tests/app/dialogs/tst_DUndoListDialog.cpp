/*
 * Checks that DUndoListDialog mirrors the history in BCommandProcessor and that a double-click on
 * a row undoes or redoes up to and including that row. The dialog blocks while open, so the checks
 * are handed to ModalDriver beforehand and run inside its loop. The first test goes through the
 * application's action with three recorded commands; the second opens the dialog directly, with no
 * history.
 */
#include <QtTest>

#include "BCommandProcessor.h"
#include "DUndoListDialog.h"
#include "support/RecordedCommand.h"
#include "support/ModalDriver.h"
#include "support/RunningApp.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>

namespace {

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void doubleClickRow(QListWidget *list, int row)
{
    // The rectangle is in viewport coordinates, so the events go to the viewport and not to the
    // list widget.
    const QRect rect = list->visualItemRect(list->item(row));
    // The view reacts to a double-click only on the item the first press hit.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

QStringList descriptions(bool redo)
{
    BCommandProcessor *p = BCommandProcessor::instance();
    QStringList texts;
    for (int i = 0; i < (redo ? p->redoCount() : p->undoCount()); ++i)
        texts << (redo ? p->redoCommandAt(i) : p->undoCommandAt(i))->description();
    return texts;
}

// Rows of the list with dark (text) pixels in a grab of the dialog.
bool rowHasText(const QImage &shot, const QListWidget *list, int row, const QWidget *dialog)
{
    const QRect rect = list->visualItemRect(list->item(row));
    // The grab covers the whole dialog, so the row's corner is moved from viewport to dialog
    // coordinates.
    const QPoint origin = list->viewport()->mapTo(dialog, rect.topLeft());
    const qreal dpr = shot.devicePixelRatio();
    for (int y = origin.y(); y < origin.y() + rect.height(); ++y) {
        for (int x = origin.x(); x < origin.x() + rect.width(); ++x) {
            // The image is in device pixels: at a ratio of 2 the point (10, 20) is read at (20,
            // 40). A grey value below 96 of 255 counts as text.
            if (qGray(shot.pixel(QPoint(x, y) * dpr)) < 96)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_DUndoListDialog : public QObject
{
    Q_OBJECT
private slots:
    void undoListActionShowsHistoryAndStepsByRow();
    void closedDialogAnswersFalse();
};

void tst_DUndoListDialog::undoListActionShowsHistoryAndStepsByRow()
{
    // Set before the application starts, so that warnings from its start-up count too.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("not available")));
    RunningApp app;
    for (const char *text : {"Drag", "Resize", "Align Left"})
        BCommandProcessor::instance()->execute(new RecordedCommand(QString::fromLatin1(text)));
    // Triggering a disabled action does nothing, and the dialog would not open.
    QVERIFY(app.action(ActionUndoList)->isEnabled());

    // A failed check in the callback leaves only the callback, and one that never runs checks
    // nothing; this flag exposes the second case.
    bool ran = false;
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        ran = true;
        QVERIFY(qobject_cast<DUndoListDialog *>(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Undo/Redo"));
        QCOMPARE(dialog->size(), QSize(330, 300));
        // Equal limits mean that the user cannot resize the dialog.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(),
                 QStringLiteral("Undo List"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_2"))->text(),
                 QStringLiteral("Redo List"));
        // Both pointers are used until the dialog closes, so the steps below must refill these
        // lists, not replace them.
        auto *undoList = dialog->findChild<QListWidget *>(QStringLiteral("m_pUndoList"));
        auto *redoList = dialog->findChild<QListWidget *>(QStringLiteral("m_pRedoList"));
        QCOMPARE(rows(undoList), (QStringList{"Align Left", "Resize", "Drag"}));
        QVERIFY(rows(redoList).isEmpty());
        const QImage shot = dialog->grab().toImage();
        QVERIFY(rowHasText(shot, undoList, 0, dialog));
        QVERIFY(undoList->x() + undoList->width() <= redoList->x());

        // Resize and everything above it is undone, newest first.
        doubleClickRow(undoList, 1);
        QCOMPARE(descriptions(false), QStringList{"Drag"});
        QCOMPARE(rows(undoList), QStringList{"Drag"});
        QCOMPARE(rows(redoList), (QStringList{"Resize", "Align Left"}));
        QVERIFY(dialog->isVisible());

        // Undoing Drag puts it on top of the redo list, whose first row is the next command to
        // redo.
        doubleClickRow(undoList, 0);
        QVERIFY(rows(undoList).isEmpty());
        QCOMPARE(rows(redoList), (QStringList{"Drag", "Resize", "Align Left"}));
        QVERIFY(app.action(ActionRedo)->isEnabled());
        QVERIFY(!app.action(ActionUndo)->isEnabled());

        // Row 1 is Resize, so Drag is redone first and then Resize; Align Left stays undone.
        doubleClickRow(redoList, 1);
        QCOMPARE(rows(undoList), (QStringList{"Resize", "Drag"}));
        QCOMPARE(rows(redoList), QStringList{"Align Left"});

        // Closes the dialog, which lets the trigger() call below return.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    });
    app.action(ActionUndoList)->trigger();
    QVERIFY(ran);
    // The steps remain in force after the dialog closes. The processor's undo entries are expected
    // oldest first here, the reverse of the list, which showed Resize above Drag.
    QCOMPARE(descriptions(false), (QStringList{"Drag", "Resize"}));
    QCOMPARE(descriptions(true), QStringList{"Align Left"});
}

void tst_DUndoListDialog::closedDialogAnswersFalse()
{
    DUndoListDialog dialog;
    ModalDriver::whenOpen(&dialog, [&] {
        // Without a processor both lists stay empty.
        QVERIFY(dialog.findChildren<QAbstractButton *>().isEmpty());
        for (auto *list : dialog.findChildren<QListWidget *>())
            QCOMPARE(list->count(), 0);
        dialog.close();
    });
    // Closing gives false, and the status afterwards still reads StatusOpen.
    QCOMPARE(dialog.doModal(), false);
    QCOMPARE(dialog.status(), int(DModalDialog::StatusOpen));
}

QTEST_MAIN(tst_DUndoListDialog)
#include "tst_DUndoListDialog.moc"
