#pragma once
#include "HAudioIO.h"

// A network-audio card.
class HDante : public HAudioIO
{
    Q_OBJECT
public:
    HDante(); // for the meta-type system only
    HDante(const QString &cardType, int direction);
    ~HDante() override;
};
