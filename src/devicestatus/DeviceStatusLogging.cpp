/*
 * Defines the logging category builder.devicestatus.object, which Qt's logging rules can filter by
 * name.
 */
#include "DeviceStatusLogging.h"

Q_LOGGING_CATEGORY(lcDeviceStatus, "builder.devicestatus.object")
