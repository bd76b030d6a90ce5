/*
 * Defines the logging category whose messages filter rules address as builder.core.
 */
#include "CoreLogging.h"

Q_LOGGING_CATEGORY(lcCore, "builder.core")
