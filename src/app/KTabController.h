#pragma once
#include "KController.h"

#include <QPointer>

class VTabBar;

// Controller of the tab column: makes the "Project" and "Properties" pages
// with their controllers and lays them out.
class KTabController : public KController
{
    Q_OBJECT
public:
    KTabController(QWidget *widget, MModel *model);
    ~KTabController() override;

    void init() override;
    void setGeometry(const QRect &rect) override;
    void notify(NotifyCode code) override;
    void build() override;
    void clear() override;
    ControllerType typeId() const override;

    void addProjectTab();
    void addPropertiesTab();
    void showControllerTab(ControllerType type);
    VTabBar *tabWidget() const;

private:
    QPointer<VTabBar> m_pTabWidget;
};
