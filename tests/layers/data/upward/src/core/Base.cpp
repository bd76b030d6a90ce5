#include "Base.h"

#include "Node.h"
#include <QString>
