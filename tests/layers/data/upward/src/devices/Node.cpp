#include "Node.h"
#include "Hub.h"
