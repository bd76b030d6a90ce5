/*
 * Defines lcCanvas, the logging category filtered under the name builder.canvas.
 */
#include "CanvasLogging.h"

Q_LOGGING_CATEGORY(lcCanvas, "builder.canvas")
