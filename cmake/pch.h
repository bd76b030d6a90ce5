// Precompiled Qt headers shared by the library, the executable and the tests.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtQml>
#include <QtQuick>
#include <QtNetwork>
#endif
