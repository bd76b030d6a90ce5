#pragma once
#include <QTreeWidget>

class KTreeController;
class QStandardItemModel;

// The project tree on the "Project" page. It shows a QStandardItemModel
// through the tree-view interface; the widget's own item model stays unused.
// It is a QTreeWidget so that the style sheets select it by that class name.
class VTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit VTree(QWidget *parent = nullptr);

    void setItemModel(QStandardItemModel *model);
    QStandardItemModel *itemModel() const { return m_pItemModel; }
    void setController(KTreeController *controller) { m_pController = controller; }
    KTreeController *controller() const { return m_pController; }
    void setHeaderText(const QString &text);
    void setEditEnabled(bool on);
    int lastKey() const { return m_lastKey; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    QStandardItemModel *m_pItemModel = nullptr;
    KTreeController *m_pController = nullptr;
    int m_lastKey = 0;
};
