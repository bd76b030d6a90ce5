/*
 * Defines the lcApp category; logging rules address it as builder.app.
 */
#include "AppLogging.h"

Q_LOGGING_CATEGORY(lcApp, "builder.app")
