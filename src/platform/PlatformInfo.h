#pragma once
#include <QString>

// What the desktop build answers when the shared panel code asks where it runs.
class PlatformInfo
{
public:
    static QString platformName() { return QStringLiteral("desktop"); }
};
