#pragma once

#include "MModel.h"
#include "MQmlInterface.h"

#include <QTest>

// The view scales for a new size on the next turn: until it has.
inline bool viewSettled(const MModel *model)
{
    const MQmlInterface *qml = model ? model->qmlInterface() : nullptr;
    return !qml || QTest::qWaitFor([qml] { return !qml->isResizePending(); });
}
