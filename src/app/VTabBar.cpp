#include "VTabBar.h"

#include <QTabBar>

VTabBar::VTabBar(QWidget *parent)
    : QTabWidget(parent)
{
}

void VTabBar::setupStyle()
{
    // Through the tab widget, so that its later shape updates keep the triangles.
    setTabShape(QTabWidget::Triangular);
    setTabPosition(QTabWidget::South);
    setContentsMargins(2, 2, 7, tabBar()->height());
}
