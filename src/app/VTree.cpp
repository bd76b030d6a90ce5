#include "VTree.h"

VTree::VTree(QWidget *parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
}
