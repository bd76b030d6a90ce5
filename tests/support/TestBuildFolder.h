// The build folder QFINDTESTDATA resolves a test's source path against: ccache
// hands the compiler source paths relative to it. It is read at run time, so
// that no test object holds the checkout's own folder and a checkout in
// another folder still finds every test in the cache.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace TestBuildFolder {

inline const char *path()
{
    // CTest sets it; by hand, tests run from the build's tests folder.
    static const QByteArray folder = qEnvironmentVariableIsSet("BUILDER_BUILD_DIR")
                                         ? qgetenv("BUILDER_BUILD_DIR")
                                         : QByteArrayLiteral("..");
    return folder.constData();
}

} // namespace TestBuildFolder
