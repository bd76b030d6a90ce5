#pragma once
#include "HAudioIO.h"

// A link card joining processors.
class HNVALink : public HAudioIO
{
    Q_OBJECT
public:
    HNVALink();
    ~HNVALink() override;
};
