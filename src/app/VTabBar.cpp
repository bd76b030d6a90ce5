/*
 * Puts triangular tabs below the pages, with a bottom margin of one tab bar height.
 */
#include "VTabBar.h"

#include <QTabBar>

VTabBar::VTabBar(QWidget *parent)
    : QTabWidget(parent)
{
}

void VTabBar::setupStyle()
{
    tabBar()->setShape(QTabBar::TriangularSouth);
    setTabPosition(QTabWidget::South);
    setContentsMargins(2, 2, 7, tabBar()->height());
}
