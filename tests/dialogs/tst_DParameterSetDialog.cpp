/*
 * Opens the parameter-set dialog modally over three sets labelled A, B and C and checks its rows,
 * its ticks, when its buttons are enabled and the sort keys it writes. A test hands a lambda to
 * whenOpen before it calls doModal, because the lambda has to run while that call is still
 * waiting. Inside the lambda, Form stands for the user's hands and eyes, and what it sees is
 * copied into locals. The comparisons come after doModal has returned, since a failed QVERIFY or
 * QCOMPARE in a lambda would leave only the lambda and not the test.
 */
#include <QtTest>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <vector>

#include "DParameterSetDialog.h"
#include "HParameterSet.h"

#include "support/ModalDriver.h"

using ModalDriver::whenOpen;

class tst_DParameterSetDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numbersTickedRowsInListOrder();
    void selectAllStaysTickedWhenOneRowIsCleared();
    void reopenedDialogShowsRowsUntickedInCallerOrder_data();
    void reopenedDialogShowsRowsUntickedInCallerOrder();
    void okNeedsATickedRow();
    void movesFollowLastClickedRow();
    void nullSetsShowEmptyList();

private:
    // Finds a set by label and gives nullptr for an unknown one. The tests use the result at once,
    // so they may ask only for A, B or C.
    HNode *set(const QString &label) const;

    // Owns the sets; m_list holds plain pointers to the same objects and must not outlive them.
    std::vector<std::unique_ptr<HParameterSet>> m_sets;
    QList<HNode *> m_list; // A, B, C
};

// The dialog's form, found by the object names its callers and tests rely on.
struct Form
{
    // Looks up every widget once, so the dialog must already have its form and must outlive this
    // object. findChild gives null for a name it does not find, and the button box is used right
    // here to reach OK and Cancel.
    explicit Form(QDialog *dialog)
        : list(dialog->findChild<QListWidget *>(QStringLiteral("m_pList")))
        , selectAll(dialog->findChild<QCheckBox *>(QStringLiteral("m_pSelectBox")))
        , moveUp(dialog->findChild<QPushButton *>(QStringLiteral("m_pMoveUp")))
        , moveDown(dialog->findChild<QPushButton *>(QStringLiteral("m_pMoveDown")))
        , ok(dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                 ->button(QDialogButtonBox::Ok))
        , cancel(dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                     ->button(QDialogButtonBox::Cancel))
    {
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    QStringList tickedRows() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                texts << list->item(i)->text();
        }
        return texts;
    }
    // Sets the state through the item and sends no mouse event, so the row is not clicked and the
    // current row stays as it was.
    void tick(int row, bool on)
    {
        list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // A click on the row's text, away from its tick box.
    void clickRow(int row)
    {
        // Item views take mouse events on their viewport, and visualItemRect answers in viewport
        // coordinates, so the point needs no conversion.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // As a user's click: does nothing while the button is disabled.
    static void click(QAbstractButton *button) { button->click(); }
    // Row order, the button states and the current row, as the user sees them.
    QString state() const
    {
        // The flags print as 0 or 1, and "-" stands for no current row, as in "A,C,B up=1 down=0
        // current=B". Each arg call scans the text left by the one before it, so a label must not
        // contain a marker such as %2.
        return QStringLiteral("%1 up=%2 down=%3 current=%4")
            .arg(rows().join(QLatin1Char(',')))
            .arg(moveUp->isEnabled())
            .arg(moveDown->isEnabled())
            .arg(list->currentItem() ? list->currentItem()->text() : QStringLiteral("-"));
    }

    QListWidget *list;
    QCheckBox *selectAll;
    QPushButton *moveUp;
    QPushButton *moveDown;
    QPushButton *ok;
    QPushButton *cancel;
};

void tst_DParameterSetDialog::init()
{
    // Qt Test calls init before each test function and again before each data row, so sort keys
    // written by one run never reach the next.
    for (const char *label : {"A", "B", "C"}) {
        auto node = std::make_unique<HParameterSet>();
        node->setLabel(QString::fromLatin1(label));
        // The plain pointer has to be taken before the move below, which leaves node empty.
        m_list << node.get();
        m_sets.push_back(std::move(node));
    }
}

void tst_DParameterSetDialog::cleanup()
{
    // The pointers go first, so m_list never refers to sets that are already deleted.
    m_list.clear();
    m_sets.clear();
}

HNode *tst_DParameterSetDialog::set(const QString &label) const
{
    for (HNode *node : m_list) {
        if (node->label() == label)
            return node;
    }
    return nullptr;
}

// Two moves take C to the top: A,B,C becomes A,C,B and then C,A,B. Ticked rows are numbered from 0
// in that order, giving C 0 and A 1. B is not ticked, so its old key 4 is replaced by -1 and does
// not survive.
void tst_DParameterSetDialog::numbersTickedRowsInListOrder()
{
    set(QStringLiteral("B"))->setSortKey(4); // from an earlier choice
    DParameterSetDialog dialog;
    dialog.setParameterSets(&m_list);
    QStringList rowsAtOk;
    whenOpen(&dialog, [&] {
        Form form(&dialog);
        form.tick(2, true);
        form.tick(0, true);
        form.clickRow(2);
        Form::click(form.moveUp);
        Form::click(form.moveUp);
        rowsAtOk = form.rows();
        Form::click(form.ok);
    });

    QVERIFY(dialog.doModal());
    QCOMPARE(rowsAtOk, QStringList({"C", "A", "B"}));
    QCOMPARE(set(QStringLiteral("C"))->sortKey(), 0);
    QCOMPARE(set(QStringLiteral("A"))->sortKey(), 1);
    QCOMPARE(set(QStringLiteral("B"))->sortKey(), -1);
}

// The select-all box is not a summary of the rows: clearing row 1 leaves it ticked. The keys have
// no gap for the cleared row, so A gets 0 and C gets 1.
void tst_DParameterSetDialog::selectAllStaysTickedWhenOneRowIsCleared()
{
    DParameterSetDialog dialog;
    dialog.setParameterSets(&m_list);
    bool boxTickedAtOk = false;
    QStringList tickedAtOk;
    whenOpen(&dialog, [&] {
        Form form(&dialog);
        Form::click(form.selectAll);
        form.tick(1, false);
        boxTickedAtOk = form.selectAll->isChecked();
        tickedAtOk = form.tickedRows();
        Form::click(form.ok);
    });

    QVERIFY(dialog.doModal());
    QVERIFY(boxTickedAtOk);
    QCOMPARE(tickedAtOk, QStringList({"A", "C"}));
    QCOMPARE(set(QStringLiteral("A"))->sortKey(), 0);
    QCOMPARE(set(QStringLiteral("B"))->sortKey(), -1);
    QCOMPARE(set(QStringLiteral("C"))->sortKey(), 1);
}

// The ways to leave the dialog without OK; each must make doModal return false and leave the keys
// alone.
enum class Close { CancelButton, Escape, CloseWindow };
// Lets the enum be stored as a test data column and fetched again with QFETCH.
Q_DECLARE_METATYPE(Close)

void tst_DParameterSetDialog::reopenedDialogShowsRowsUntickedInCallerOrder_data()
{
    QTest::addColumn<Close>("how");
    QTest::newRow("cancel button") << Close::CancelButton;
    QTest::newRow("escape") << Close::Escape;
    QTest::newRow("window closed") << Close::CloseWindow;
}

void tst_DParameterSetDialog::reopenedDialogShowsRowsUntickedInCallerOrder()
{
    QFETCH(Close, how);
    {
        // The inner scope destroys this dialog before the second one is built. What remains of the
        // first run is the keys on the sets: A 0, B 1, C 2.
        DParameterSetDialog first;
        first.setParameterSets(&m_list);
        whenOpen(&first, [&first] {
            Form form(&first);
            Form::click(form.selectAll);
            Form::click(form.ok);
        });
        QVERIFY(first.doModal());
    }

    // This order disagrees with the keys from the first run, which would sort as A,B,C. Rows that
    // read C,A,B therefore follow the caller's list and not the stored keys.
    QList<HNode *> callerOrder{set(QStringLiteral("C")), set(QStringLiteral("A")),
                               set(QStringLiteral("B"))};
    DParameterSetDialog dialog;
    dialog.setParameterSets(&callerOrder);
    QString title;
    QStringList rows, ticked;
    QList<HNode *> addresses;
    // Starts as the opposite of the expected value, so the check fails if the lambda did not run.
    bool okEnabled = true;
    whenOpen(&dialog, [&] {
        Form form(&dialog);
        title = dialog.windowTitle();
        rows = form.rows();
        ticked = form.tickedRows();
        okEnabled = form.ok->isEnabled();
        for (int i = 0; i < form.list->count(); ++i) {
            // Each item carries the address of its set as a quint64 under Qt::UserRole. Going
            // through quintptr brings it to pointer width before the cast. Comparing the addresses
            // shows that the rows stand for the caller's own sets, which equal texts alone would
            // not prove.
            const quint64 address = form.list->item(i)->data(Qt::UserRole).value<quint64>();
            addresses << reinterpret_cast<HNode *>(quintptr(address));
        }
        switch (how) {
        case Close::CancelButton:
            Form::click(form.cancel);
            break;
        case Close::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Close::CloseWindow:
            dialog.close();
            break;
        }
    });

    QVERIFY(!dialog.doModal());
    QCOMPARE(title, QStringLiteral("Parameter Set Configuration"));
    QCOMPARE(rows, QStringList({"C", "A", "B"}));
    QVERIFY(ticked.isEmpty());
    QVERIFY(!okEnabled);
    QCOMPARE(addresses, callerOrder);
    // Only OK writes keys; the first run's stay.
    QCOMPARE(set(QStringLiteral("A"))->sortKey(), 0);
    QCOMPARE(set(QStringLiteral("B"))->sortKey(), 1);
    QCOMPARE(set(QStringLiteral("C"))->sortKey(), 2);
    // Cancelling leaves the status at StatusOpen, so a caller learns of it from the result of
    // doModal.
    QCOMPARE(dialog.status(), int(DModalDialog::StatusOpen));
}

// Samples the OK button five times: nothing ticked, row 1 ticked, row 1 cleared, all ticked
// through the select-all box, and all cleared by its second click. That gives false, true, false,
// true, false.
void tst_DParameterSetDialog::okNeedsATickedRow()
{
    DParameterSetDialog dialog;
    dialog.setParameterSets(&m_list);
    QList<bool> okEnabled;
    QStringList tickedAfterSelectNone;
    bool openAfterDisabledOk = false;
    whenOpen(&dialog, [&] {
        Form form(&dialog);
        okEnabled << form.ok->isEnabled();
        form.tick(1, true);
        okEnabled << form.ok->isEnabled();
        form.tick(1, false);
        okEnabled << form.ok->isEnabled();
        Form::click(form.selectAll);
        okEnabled << form.ok->isEnabled();
        Form::click(form.selectAll);
        okEnabled << form.ok->isEnabled();
        tickedAfterSelectNone = form.tickedRows();
        // OK is disabled at this point, so the click must have no effect and the dialog must still
        // be visible on the next line.
        Form::click(form.ok);
        openAfterDisabledOk = dialog.isVisible();
        Form::click(form.cancel);
    });

    QVERIFY(!dialog.doModal());
    QCOMPARE(okEnabled, QList<bool>({false, true, false, true, false}));
    QVERIFY(tickedAfterSelectNone.isEmpty());
    QVERIFY(openAfterDisabledOk);
    // No key was set in this test, so -1 is also the value that a new set starts with.
    for (HNode *node : std::as_const(m_list))
        QCOMPARE(node->sortKey(), -1);
}

// The move buttons act on the row last clicked, which is not the same as the list's current row.
// The lambda records the state after each step, and the expected strings below follow in the same
// order.
void tst_DParameterSetDialog::movesFollowLastClickedRow()
{
    DParameterSetDialog dialog;
    dialog.setParameterSets(&m_list);
    QStringList seen;
    whenOpen(&dialog, [&] {
        Form form(&dialog);
        seen << form.state();
        Form::click(form.moveDown); // no row clicked yet
        seen << form.state();
        // Makes A current without a click, so the Move Down that follows must leave the order at
        // A,B,C.
        form.list->setCurrentRow(0); // reached without a click
        Form::click(form.moveDown);
        seen << form.state();
        form.clickRow(1);
        seen << form.state();
        Form::click(form.moveDown);
        seen << form.state();
        Form::click(form.moveDown); // disabled on the last row
        seen << form.state();
        // B is last in A,C,B, so two moves bring it to the top as B,A,C. It stays the current row
        // and the row being moved, with no new click between the moves.
        Form::click(form.moveUp);
        Form::click(form.moveUp);
        seen << form.state();
        Form::click(form.cancel);
    });

    QVERIFY(!dialog.doModal());
    QCOMPARE(seen, QStringList({
                       "A,B,C up=0 down=1 current=-",
                       "A,B,C up=0 down=1 current=-",
                       "A,B,C up=0 down=1 current=A",
                       "A,B,C up=1 down=1 current=B",
                       "A,C,B up=1 down=0 current=B",
                       "A,C,B up=1 down=0 current=B",
                       "B,A,C up=0 down=1 current=B",
                   }));
}

// Never calls setParameterSets, so the dialog opens without a list. The expected state begins with
// a space because joining no rows gives an empty text.
void tst_DParameterSetDialog::nullSetsShowEmptyList()
{
    DParameterSetDialog dialog;
    QString seen;
    bool okEnabled = true;
    whenOpen(&dialog, [&] {
        Form form(&dialog);
        seen = form.state();
        okEnabled = form.ok->isEnabled();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });

    QVERIFY(!dialog.doModal());
    QCOMPARE(seen, QStringLiteral(" up=0 down=0 current=-"));
    QVERIFY(!okEnabled);
}

// Creates the application object and runs the private slots. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_DParameterSetDialog)
#include "tst_DParameterSetDialog.moc"
