#pragma once
#include "KController.h"

#include <QList>

// The model's list of controllers. It owns them and passes on only
// notifications and the model; callers reach one controller by its type id.
class KComposite : public KController
{
    Q_OBJECT
public:
    KComposite();
    KComposite(QWidget *widget, MModel *model);
    ~KComposite() override;

    void init() override;
    void notify(NotifyCode code) override;
    void add(KController *controller) override;
    bool removeById(ControllerType type) override;
    bool remove(KController *controller) override;
    KController *findById(ControllerType type) override;
    void setModel(MModel *model) override;

    const QList<KController *> &children() const { return m_children; }

private:
    QList<KController *> m_children;
};
