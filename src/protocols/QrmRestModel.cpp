#include "QrmRestModel.h"
