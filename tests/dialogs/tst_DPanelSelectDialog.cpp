// The panel select dialog: preselection by whole path, what clicks and
// double-clicks pick, and its form.
#include <QtTest>

#include "CComposite.h"
#include "DPanelSelectDialog.h"

#include "support/FakeDocument.h"
#include "support/ModalDriver.h"
#include "support/SceneFixture.h"

#include <QStandardItemModel>
#include <QTreeView>

namespace {

// Scenes A and B; both hold a panel named "Same" (A2 and B1 renamed).
struct Canvas
{
    FakeDocument model;
    Canvas()
    {
        // build numbers the panels of each scene from 1, so after the two renames A holds A1 and
        // Same, and B holds Same and B2.
        SceneFixture::build(model, {{QStringLiteral("A"), 2}, {QStringLiteral("B"), 2}});
        SceneFixture::panel(model, QStringLiteral("A2"))->setName(QStringLiteral("Same"));
        SceneFixture::panel(model, QStringLiteral("B1"))->setName(QStringLiteral("Same"));
    }
    CComposite *scene(int i) const { return static_cast<CComposite *>(model.scenes()->at(i)); }
    CComposite *panel(int scene, int i) const
    {
        return static_cast<CComposite *>(this->scene(scene)->at(i));
    }
};

// visualRect is in viewport coordinates, so the point fits clicks sent to the viewport, not to the
// view. The row must be laid out and its parents expanded, otherwise the rectangle is empty.
QPoint centreOf(DPanelSelectDialog &dialog, CComposite *composite)
{
    return dialog.treeView()->visualRect(composite->treeIndex()).center();
}

void doubleClick(DPanelSelectDialog &dialog, CComposite *composite)
{
    QWidget *viewport = dialog.treeView()->viewport();
    // A double-click begins with the press of a first click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(dialog, composite));
    // The position is worked out again in case the first click scrolled the tree.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(dialog, composite));
}

} // namespace

class tst_DPanelSelectDialog : public QObject
{
    Q_OBJECT
private slots:
    void preselectsByWholePath_data();
    void preselectsByWholePath();
    void clickOnSceneKeepsPreselectedPanel();
    void doubleClickPicksOnlyPanels();
    void form();
};

void tst_DPanelSelectDialog::preselectsByWholePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("scene"); // -1: nothing preselected
    QTest::addColumn<int>("panel"); // -1: the scene itself
    QTest::newRow("existing panel") << "..\\A\\A1" << 0 << 0;
    // The name alone fits two panels; the scene in the path decides, here B's first panel rather
    // than A's second.
    QTest::newRow("same name, second scene") << "..\\B\\Same" << 1 << 0;
    QTest::newRow("same name, first scene") << "..\\A\\Same" << 0 << 1;
    QTest::newRow("scene") << "..\\B" << 1 << -1;
    QTest::newRow("unknown panel") << "..\\A\\Gone" << -1 << -1;
    // A1 exists, but not in a scene C, so no part of the path is used.
    QTest::newRow("renamed scene") << "..\\C\\A1" << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
    QTest::newRow("no backslash") << "A1" << -1 << -1;
}

void tst_DPanelSelectDialog::preselectsByWholePath()
{
    QFETCH(QString, path);
    QFETCH(int, scene);
    QFETCH(int, panel);
    Canvas canvas;
    // The scene is tested first: scene 1 with panel -1 stands for scene B itself, while scene -1
    // gives null whatever the panel says.
    CComposite *expected = scene < 0   ? nullptr
                           : panel < 0 ? canvas.scene(scene)
                                       : canvas.panel(scene, panel);
    DPanelSelectDialog dialog;
    dialog.setModel(&canvas.model);
    dialog.setPath(path);
    QModelIndex current;
    ModalDriver::whenOpen(&dialog, [&] {
        // currentIndex is taken before accept, so it shows what setPath preselected without a
        // click.
        current = dialog.treeView()->currentIndex();
        dialog.accept();
    });
    QVERIFY(dialog.doModal());
    QCOMPARE(dialog.selection(), expected);
    // With nothing to preselect the current index must be invalid, and accepting still succeeds
    // with a null selection.
    QCOMPARE(current, expected ? expected->treeIndex() : QModelIndex());
    QCOMPARE(dialog.status(), qint32(DModalDialog::StatusPassed));
}

void tst_DPanelSelectDialog::clickOnSceneKeepsPreselectedPanel()
{
    Canvas canvas;
    DPanelSelectDialog dialog;
    dialog.setModel(&canvas.model);
    dialog.setPath(QStringLiteral("..\\A\\A1"));
    CComposite *picked = nullptr;
    ModalDriver::whenOpen(&dialog, [&] {
        QWidget *viewport = dialog.treeView()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(dialog, canvas.scene(1)));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(dialog, canvas.model.scenes()));
        // Clicks on scene B and on the root must leave A1 picked. The value is saved here because
        // the next click replaces it with B2.
        picked = dialog.selection();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(dialog, canvas.panel(1, 1)));
        dialog.reject();
    });
    QVERIFY(!dialog.doModal());
    QCOMPARE(picked, canvas.panel(0, 0));
    // reject makes doModal return false but does not undo the last pick.
    QCOMPARE(dialog.selection(), canvas.panel(1, 1));
    QCOMPARE(dialog.status(), qint32(DModalDialog::StatusFailed));
}

void tst_DPanelSelectDialog::doubleClickPicksOnlyPanels()
{
    Canvas canvas;
    DPanelSelectDialog dialog;
    dialog.setModel(&canvas.model);
    bool openAfterScene = false;
    ModalDriver::whenOpen(&dialog, [&] {
        doubleClick(dialog, canvas.scene(0));
        openAfterScene = dialog.isVisible();
        // The steps never call accept, so a true answer from doModal can come only from this
        // double-click.
        doubleClick(dialog, canvas.panel(1, 1));
    });
    QVERIFY(dialog.doModal());
    QVERIFY(openAfterScene);
    QCOMPARE(dialog.selection(), canvas.panel(1, 1));
    // B2 kept its name, and pathOf gives the same form of path that setPath takes.
    QCOMPARE(canvas.model.scenes()->pathOf(dialog.selection()), QStringLiteral("..\\B\\B2"));
}

void tst_DPanelSelectDialog::form()
{
    DPanelSelectDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.size(), QSize(231, 300));
    QCOMPARE(dialog.minimumSize(), QSize(100, 300));
    QCOMPARE(dialog.maximumSize(), QSize(330, 330));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog.treeView()->isHeaderHidden());
    // Otherwise a double-click on a scene would also fold or unfold its branch.
    QVERIFY(!dialog.treeView()->expandsOnDoubleClick());
    QVERIFY(dialog.treeView()->dragEnabled());
    // Without a model the tree stays empty and OK answers no panel.
    QString title;
    ModalDriver::whenOpen(&dialog, [&] {
        // The title is Dialog until the dialog runs and Layout while it is open.
        title = dialog.windowTitle();
        dialog.accept();
    });
    QVERIFY(dialog.doModal());
    QCOMPARE(title, QStringLiteral("Layout"));
    QCOMPARE(dialog.treeModel()->rowCount(), 0);
    QVERIFY(!dialog.selection());
}

QTEST_MAIN(tst_DPanelSelectDialog)
#include "tst_DPanelSelectDialog.moc"
