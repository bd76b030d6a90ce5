#pragma once
#include <QTabWidget>

class KTabController;

// The tab column on the left of the main window ("Project", "Properties").
class VTabBar : public QTabWidget
{
    Q_OBJECT
public:
    explicit VTabBar(QWidget *parent = nullptr);

    void setController(KTabController *controller) { m_pController = controller; }
    KTabController *controller() const { return m_pController; }
    void setupStyle();

private:
    KTabController *m_pController = nullptr;
};
