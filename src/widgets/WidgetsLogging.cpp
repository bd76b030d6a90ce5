/*
 * Defines the logging category the widget factory writes its messages to.
 */
#include "WidgetsLogging.h"

Q_LOGGING_CATEGORY(lcWidgets, "builder.widgets")
