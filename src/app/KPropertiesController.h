#pragma once
#include "KController.h"

#include <QLabel>
#include <QPointer>

#include "VProperties.h"


// Controller of the "Properties" page: a title line above the property host.
class KPropertiesController : public KController
{
    Q_OBJECT
public:
    KPropertiesController(QWidget *widget, MModel *model);
    ~KPropertiesController() override;

    void init() override;
    void setGeometry(const QRect &rect) override;
    ControllerType typeId() const override;

    VProperties *host() const { return m_pHost; }
    QLabel *titleLabel() const { return m_pTitle; }

private:
    QPointer<VProperties> m_pHost;
    QPointer<QLabel> m_pTitle;
};
