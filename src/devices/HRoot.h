#pragma once
#include "HComposite.h"

// The one root of the device tree, owned by the model hub.
class HRoot : public HComposite
{
    Q_OBJECT
public:
    HRoot();
    ~HRoot() override;

    QString category() const override;
};
