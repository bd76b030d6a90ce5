#include "DevicesLogging.h"

Q_LOGGING_CATEGORY(lcDevices, "builder.devices")
