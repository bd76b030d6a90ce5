#pragma once
#include <QLoggingCategory>

// One category for the device tree.
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
// A line per node of a large tree; off unless asked for
// (QT_LOGGING_RULES="builder.devices.nodes.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcDevicesNodes)
