/*
 * Builds the column of tabs and fits its pages into the window. init styles the tab widget, then
 * adds a page for the project tree and one for the properties, each with a controller handed to
 * the model. After that the page controllers are reached by type through findController, which
 * setGeometry uses to pass the contents area on to them. A double click on a control, reported
 * through notify, brings the properties page to the front.
 */
#include "KTabController.h"

#include "KPropertiesController.h"
#include "KTreeController.h"
#include "MModel.h"
#include "VTabBar.h"

#include <QIcon>

KTabController::KTabController(QWidget *widget, MModel *model)
    : KController(widget, model)
{
    m_pTabWidget = new VTabBar(widget);
}

KTabController::~KTabController()
{
    delete m_pTabWidget.data();
}

void KTabController::init()
{
    if (!m_pTabWidget || !m_pModel)
        return;
    // Meant to run once: each further call would add another pair of pages and controllers.
    m_pTabWidget->setController(this);
    m_pTabWidget->setupStyle();
    addProjectTab();
    addPropertiesTab();
}

void KTabController::setGeometry(const QRect &rect)
{
    if (!m_pTabWidget)
        return;
    m_pTabWidget->move(rect.topLeft());
    m_pTabWidget->resize(rect.size());
    // Read after the resize, so that both pages are laid out for the new size.
    const QRect contents = m_pTabWidget->contentsRect();
    if (KController *tree = findController(ControllerTree))
        tree->setGeometry(contents);
    if (KController *properties = findController(ControllerProperties))
        properties->setGeometry(contents);
}

void KTabController::notify(NotifyCode code)
{
    if (code == NotifyControlDoubleClicked && m_pTabWidget)
        showControllerTab(ControllerProperties);
}

void KTabController::build() {}
void KTabController::clear() {}

ControllerType KTabController::typeId() const
{
    return ControllerTab;
}

void KTabController::addProjectTab()
{
    if (!m_pModel || !m_pTabWidget)
        return;
    auto *page = new QWidget();
    m_pTabWidget->addTab(page, QIcon(QStringLiteral(":/images/ProjectTreeView.png")),
                         tr("Project"));
    m_pModel->addController(new KTreeController(page, m_pModel));
}

void KTabController::addPropertiesTab()
{
    if (!m_pModel || !m_pTabWidget)
        return;
    auto *page = new QWidget();
    m_pTabWidget->addTab(page, QIcon(QStringLiteral(":/images/PropertiesView.png")),
                         tr("Properties"));
    m_pModel->addController(new KPropertiesController(page, m_pModel));
}

void KTabController::showControllerTab(ControllerType type)
{
    KController *controller = findController(type);
    if (!controller || !m_pTabWidget)
        return;
    QWidget *page = controller->widget();
    // A controller without a page, or whose page is already in front, leaves the tabs as they are.
    if (page && m_pTabWidget->currentWidget() != page)
        m_pTabWidget->setCurrentWidget(page);
}

VTabBar *KTabController::tabWidget() const
{
    return m_pTabWidget.data();
}
