/*
 * Checks the two-page tab widget that KTabController builds on a central widget. Adding the
 * controller to an initialized model is enough to create the tabs and to register the tree and
 * properties controllers, whose widgets become the pages. The tests then drive it from two sides:
 * notifications sent through the model, which may change the current page, and setGeometry(),
 * which must reach the contents of both pages.
 */
#include <QtTest>

#include "KPropertiesController.h"
#include "KTabController.h"
#include "KTreeController.h"
#include "MModel.h"
#include "VProperties.h"
#include "VTabBar.h"
#include "VTree.h"

#include <QTabBar>

class tst_KTabController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initMakesProjectThenPropertiesPage();
    void initNeedsModel();
    void styleHasTabsBelow();
    void doubleClickedControlShowsProperties();
    void geometryReachesBothPages();

private:
    // Parent of the tab widget. It is deleted after the model, so it is still there while the
    // model takes its controllers down.
    QWidget *m_pCentral = nullptr;
    MModel *m_pModel = nullptr;
    KTabController *m_pController = nullptr;
};

void tst_KTabController::init()
{
    m_pCentral = new QWidget();
    m_pCentral->resize(800, 600);
    m_pModel = new MModel();
    m_pModel->initialize();
    m_pController = new KTabController(m_pCentral, m_pModel);
    // No test calls init() on this controller: the tabs must exist once it has been added.
    m_pModel->addController(m_pController);
}

void tst_KTabController::cleanup()
{
    delete m_pModel;
    delete m_pCentral;
}

void tst_KTabController::initMakesProjectThenPropertiesPage()
{
    VTabBar *tabs = m_pController->tabWidget();
    QVERIFY(tabs);
    QCOMPARE(tabs->parentWidget(), m_pCentral);
    QCOMPARE(tabs->controller(), m_pController);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Project"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Properties"));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!tabs->tabIcon(0).availableSizes().isEmpty());
    QVERIFY(!tabs->tabIcon(1).availableSizes().isEmpty());

    KController *tree = m_pModel->findController(ControllerTree);
    KController *properties = m_pModel->findController(ControllerProperties);
    QVERIFY(qobject_cast<KTreeController *>(tree));
    QVERIFY(qobject_cast<KPropertiesController *>(properties));
    QCOMPARE(tree->widget(), tabs->widget(0));
    QCOMPARE(properties->widget(), tabs->widget(1));
    QCOMPARE(static_cast<KTreeController *>(tree)->tree()->parentWidget(), tabs->widget(0));
}

void tst_KTabController::initNeedsModel()
{
    QWidget central;
    // Never added to a model, so init() is called by hand. Without a model the tab widget is still
    // made, but it gets no pages and no link back to the controller.
    KTabController orphan(&central, nullptr);
    orphan.init();
    QCOMPARE(orphan.tabWidget()->count(), 0);
    QCOMPARE(orphan.tabWidget()->controller(), nullptr);
}

void tst_KTabController::styleHasTabsBelow()
{
    VTabBar *tabs = m_pController->tabWidget();
    QCOMPARE(tabs->tabPosition(), QTabWidget::South);
    QCOMPARE(tabs->tabBar()->shape(), QTabBar::TriangularSouth);
    const QMargins margins = tabs->contentsMargins();
    QCOMPARE(margins.left(), 2);
    QCOMPARE(margins.top(), 2);
    QCOMPARE(margins.right(), 7);
}

void tst_KTabController::doubleClickedControlShowsProperties()
{
    VTabBar *tabs = m_pController->tabWidget();
    QSignalSpy changed(tabs, &QTabWidget::currentChanged);

    // Other notifications must leave the page alone, so these two come first, while the Project
    // page is still current.
    m_pModel->notifyControllers(NotifySelectionChanged);
    m_pModel->notifyControllers(NotifyModelLoaded);
    QCOMPARE(tabs->currentIndex(), 0);

    m_pModel->notifyControllers(NotifyControlDoubleClicked);
    QCOMPARE(tabs->currentIndex(), 1);
    m_pModel->notifyControllers(NotifyControlDoubleClicked);
    QCOMPARE(tabs->currentIndex(), 1);
    // The second double click finds the page already shown, so the signal came once, not twice.
    QCOMPARE(changed.size(), 1);

    // Nothing switches back on its own.
    m_pModel->notifyControllers(NotifyModelLoaded);
    QCOMPARE(tabs->currentIndex(), 1);
}

void tst_KTabController::geometryReachesBothPages()
{
    m_pController->setGeometry(QRect(2, 2, 248, 500));
    VTabBar *tabs = m_pController->tabWidget();
    QCOMPARE(tabs->geometry(), QRect(2, 2, 248, 500));
    const QRect contents = tabs->contentsRect();

    auto *tree = static_cast<KTreeController *>(m_pModel->findController(ControllerTree));
    QCOMPARE(tree->tree()->geometry(), contents);
    auto *properties =
        static_cast<KPropertiesController *>(m_pModel->findController(ControllerProperties));
    // The contents are the widget less its margins: 248 - 2 - 7 leaves a width of 239, so the
    // title is expected at (2, 2), 239 wide and 20 high.
    QCOMPARE(properties->titleLabel()->geometry(),
             QRect(contents.left(), contents.top(), contents.width(), 20));
    // The host takes what is left below the title, starting at y = 22, so both together fill the
    // contents exactly.
    QCOMPARE(properties->host()->geometry(),
             QRect(contents.left(), contents.top() + 20, contents.width(), contents.height() - 20));
}

QTEST_MAIN(tst_KTabController)
#include "tst_KTabController.moc"
