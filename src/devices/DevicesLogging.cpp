/*
 * Defines the device logging categories; the node category starts at info level.
 */
#include "DevicesLogging.h"

Q_LOGGING_CATEGORY(lcDevices, "builder.devices")
Q_LOGGING_CATEGORY(lcDevicesNodes, "builder.devices.nodes", QtInfoMsg)
