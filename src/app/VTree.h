#pragma once
#include <QTreeView>

// The project tree on the "Project" page.
class VTree : public QTreeView
{
    Q_OBJECT
public:
    explicit VTree(QWidget *parent = nullptr);
};
