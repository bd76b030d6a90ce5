#include "UWords.h"

namespace {
// What "\s" matches in a Qt regular expression: the ASCII blanks only.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}
} // namespace

QStringView UWords::at(QStringView text, int index)
{
    qsizetype begin = 0;
    for (int piece = 0;; ++piece) {
        qsizetype end = begin;
        while (end < text.size() && !isBlank(text.at(end)))
            ++end;
        if (piece == index)
            return text.isNull() ? QStringView(u"") : text.sliced(begin, end - begin);
        if (end == text.size())
            return QStringView();
        begin = end + 1;
    }
}
