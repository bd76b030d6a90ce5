#pragma once
#include "KController.h"

#include <QLabel>
#include <QPointer>

#include "CComposite.h"
#include "VProperties.h"

// Controller of the "Properties" page: a title line above the property host,
// which shows the property panel of the one selected control.
class KPropertiesController : public KController
{
    Q_OBJECT
public:
    KPropertiesController(QWidget *widget, MModel *model);
    ~KPropertiesController() override;

    void init() override;
    void setGeometry(const QRect &rect) override;
    void notify(NotifyCode code) override;
    void clear() override;
    void build() override;
    void setTitle(const QString &title) override;
    ControllerType typeId() const override;

    void clearProperties();
    void showProperties();

    VProperties *host() const { return m_pHost; }
    QLabel *titleLabel() const { return m_pTitle; }
    const CComposite &selection() const { return m_selection; }

private:
    void refresh();

    QPointer<VProperties> m_pHost;
    // Holds the selected controls without owning them.
    CComposite m_selection;
    QPointer<QLabel> m_pTitle;
};
