#include "QrmWebSocketModel.h"
