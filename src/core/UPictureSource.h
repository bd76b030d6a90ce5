#pragma once
#include <QString>

// The one check of where a picture named by a file may come from. Pictures
// are shown from this machine only: resources, paths relative to the control
// files or the panel, local absolute paths, file URLs without a host and
// files of the opened archive. A share on another host (in any of its
// spellings) or any network scheme is refused, so that opening a panel
// never makes the builder fetch anything from elsewhere.
class UPictureSource
{
public:
    static bool isLocal(const QString &source);
};
