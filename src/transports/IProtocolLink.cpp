#include "IProtocolLink.h"

IProtocolLink::~IProtocolLink() = default;
