// Dropping a parameter-set list entry asks the application's own chooser,
// the parameter-set dialog, which sets are offered and in what order.
#include <QtTest>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>

#include "DParameterSetDialog.h"
#include "HParameterSet.h"
#include "support/ModalDriver.h"
#include "support/ParameterSetTree.h"

class tst_HParameterSetChooser : public QObject
{
    Q_OBJECT
private slots:
    // The application's own chooser, as the hub installs it.
    void initTestCase() { HParameterSet::setSetChooser(&DParameterSetDialog::chooseSets); }
    void dropOfListEntryRunsTheDialog();
    void cancelledDialogCreatesNothing();
};

namespace {

// Answers the parameter-set dialog once it is open: records the rows it
// shows, ticks the rows given by their texts, moves the row moveToTop up to
// the top and presses OK, or cancels when no row is to be ticked.
void answerDialog(const QStringList &tick, const QString &moveToTop, QStringList *pShown)
{
    ModalDriver::whenAnyOpen([=](QDialog *pDialog) {
        auto *pList = pDialog->findChild<QListWidget *>(QStringLiteral("m_pList"));
        auto *pButtons = pDialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(pList && pButtons);
        for (int row = 0; row < pList->count(); ++row) {
            QListWidgetItem *pItem = pList->item(row);
            pShown->append(pItem->text() + (pItem->checkState() == Qt::Checked ? "+" : ""));
            if (tick.contains(pItem->text()))
                pItem->setCheckState(Qt::Checked);
        }
        if (tick.isEmpty()) {
            pButtons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        if (!moveToTop.isEmpty()) {
            QListWidgetItem *pItem = pList->findItems(moveToTop, Qt::MatchExactly).value(0);
            QVERIFY(pItem);
            // Move Up acts on the row last clicked.
            const QRect rect = pList->visualItemRect(pItem);
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rect.center());
            auto *pUp = pDialog->findChild<QPushButton *>(QStringLiteral("m_pMoveUp"));
            QVERIFY(pUp);
            while (pList->row(pItem) > 0 && pUp->isEnabled())
                pUp->click();
        }
        pButtons->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace

void tst_HParameterSetChooser::dropOfListEntryRunsTheDialog()
{
    ParameterSetTree tree;
    QStandardItemModel model;
    tree.root.buildModel(&model);
    HParameterSet *pFirst = tree.sets.at(0);
    for (int round = 0; round < 2; ++round) {
        QStringList shown;
        answerDialog({"Lecture", "Dinner"}, QStringLiteral("Dinner"), &shown);
        QVERIFY(pFirst->acceptControlDrop(QStringLiteral("ParameterList"), true));
        // Every opening shows all sets unticked, in tree order.
        QCOMPARE(shown, QStringList({"Lecture", "Concert", "Dinner"}));
        QCOMPARE(tree.sets.at(2)->sortKey(), 0);
        QCOMPARE(tree.sets.at(0)->sortKey(), 1);
        QCOMPARE(tree.sets.at(1)->sortKey(), -1);
    }

    // What a drop list over the sets offers: ascending keys, unticked ones left out.
    QList<HNode *> offered;
    QVERIFY(tree.pChassis->collectByCategory(QStringLiteral("ParameterSets"), &offered));
    tree.pChassis->sortByKey(&offered);
    offered.removeIf([](const HNode *pNode) { return pNode->sortKey() == -1; });
    QCOMPARE(offered, QList<HNode *>({tree.sets.at(2), tree.sets.at(0)}));
}

void tst_HParameterSetChooser::cancelledDialogCreatesNothing()
{
    ParameterSetTree tree;
    QStandardItemModel model;
    tree.root.buildModel(&model);
    tree.sets.at(1)->setSortKey(0);
    QStringList shown;
    answerDialog({}, QString(), &shown);
    QVERIFY(!tree.sets.at(0)->acceptControlDrop(QStringLiteral("ParameterList"), false));
    QCOMPARE(shown.size(), 3);
    QCOMPARE(tree.sets.at(1)->sortKey(), 0);
    QCOMPARE(tree.sets.at(0)->sortKey(), -1);

    // With nobody to ask, a list is not dropped and the keys stay.
    HParameterSet::setSetChooser({});
    QVERIFY(!tree.sets.at(0)->acceptControlDrop(QStringLiteral("ParameterList"), true));
    HParameterSet::setSetChooser(&DParameterSetDialog::chooseSets);
    QCOMPARE(tree.sets.at(1)->sortKey(), 0);
}

QTEST_MAIN(tst_HParameterSetChooser)
#include "tst_HParameterSetChooser.moc"
