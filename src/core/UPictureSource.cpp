#include "UPictureSource.h"

#include <QUrl>

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// "//host/share" and "\\host\share", in any mix of the two separators, name a
// share on another machine: Windows takes either for a separator.
bool namesShare(QStringView path)
{
    return path.size() >= 2 && isSeparator(path.at(0)) && isSeparator(path.at(1));
}
} // namespace

bool UPictureSource::isLocal(const QString &source)
{
    const QString text = source.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1String(":/")))
        return true;
    if (namesShare(text))
        return false;
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    // A drive letter reads as a one-letter scheme; the rest is a local path.
    if (scheme.isEmpty() || scheme.size() == 1 || scheme == QLatin1String("qrc"))
        return true;
    if (scheme != QLatin1String("file"))
        return false;
    // "file://host/..." names the host; "file:////host/..." leaves it empty
    // and puts the share into the path.
    return url.host().isEmpty() && !namesShare(url.path(QUrl::FullyDecoded));
}
