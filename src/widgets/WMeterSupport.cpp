/*
 * Provides the helpers that meter widgets share; they keep no state of their own. Saved texts
 * become settings, title placeholders are resolved against the widget's node, and channel data is
 * passed on to its transform. The channel name and index offset live with the caller:
 * processChannel fills them, handOverChannel copies them to the transform, and saveChannel writes
 * them back. Protocol meters ask for a value through requestReading, while streamFraction reads a
 * level straight from the model's lists. Callers pass a real widget, except to resolveTitle and
 * processChannel, which accept null.
 */
#include "WMeterSupport.h"
#include "QrmWebSocketModel.h"

#include "CAttributes.h"
#include "CControl.h"
#include "HNode.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "UFileNumbers.h"
#include "WWidget.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

#include <QRegularExpression>

#include <climits>

int WMeterSupport::pollInterval(const QString &rate)
{
    static const QList<QPair<QString, int>> rates = {
        {QStringLiteral("1x/s"), 1000}, {QStringLiteral("2x/s"), 500},
        {QStringLiteral("3x/s"), 333},  {QStringLiteral("4x/s"), 250},
        {QStringLiteral("5x/s"), 200},
    };
    // The match is exact: "2x/s" gives 500 ms, while "6x/s" or an empty text falls through to -1,
    // which a caller must catch before using it as an interval.
    for (const auto &row : rates) {
        if (row.first == rate)
            return row.second;
    }
    return -1;
}

double WMeterSupport::readingOffset(const HNode *node)
{
    // The blank after "Output" is part of the test, so "Output 3" qualifies and a plain "Output"
    // does not. A null node gets no offset.
    if (node && node->title().startsWith(QLatin1String("Output "))
        && node->typeNumber() == QLatin1String("2"))
        return 24.0;
    return 0.0;
}

bool WMeterSupport::linkPortLabel(const HNode *node, const CControl *control, QString &label)
{
    // On a false return the label is left untouched, so the caller must not use it.
    if (!node)
        return false;
    if (!node->title().startsWith(QLatin1String("NVALink"))
        && !node->title().startsWith(QLatin1String("Veylink")))
        return false;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = control ? control->name().split(blanks) : QStringList();
    // A name without a number picks no port: the label of index -1 stands in.
    bool ok = false;
    // The second word has to be the number: "Level 3" gives k = 3 and index 2, whereas "Left Level
    // 3" tries to read "Level" and ends at index -1.
    const qlonglong k = parts.size() > 1 ? parts.at(1).toLongLong(&ok, 10) : 0;
    const int index = (!ok || k - 1 < INT_MIN || k - 1 > INT_MAX) ? -1 : int(k - 1);
    label = node->portLabel(index);
    return true;
}

QString WMeterSupport::resolveTitle(const QString &title, WWidget *widget, QString &channelName,
                                    int indexOffset)
{
    // channelName changes only where a placeholder yields a channel; the other paths leave the
    // caller's value as it was. A placeholder that cannot be resolved comes back unchanged.
    HNode *node = widget ? widget->node() : nullptr;
    if (!node)
        return title;
    TTransform *transform = widget->transform();
    if (title == QLatin1String("*LABEL*"))
        return node->label();
    if (title == QLatin1String("*CHLABEL*")) {
        if (!node->title().contains(QLatin1String("Dante")) || !transform
            || !transform->attributes())
            return title;
        const QString channel = transform->attributes()->channelLabel();
        transform->setChannelName(channel);
        channelName = channel;
        return channel;
    }
    if (title == QLatin1String("*TITLE*")) {
        QString port;
        // Off a link node the control's own name serves as the title, and no channel is set.
        if (!linkPortLabel(node, widget->control(), port))
            return widget->control() ? widget->control()->name() : title;
        if (transform)
            transform->setChannelName(port);
        channelName = port;
        return port;
    }
    if (title == QLatin1String("*USB*"))
        return node->label() + QLatin1Char(' ') + node->portLabelAt(indexOffset);
    return title;
}

void WMeterSupport::copyCardPin(WWidget *widget, const CAttributes *attributes)
{
    if (attributes && widget->node() && widget->transform())
        widget->transform()->setCardPin(attributes->cardPin());
}

void WMeterSupport::handOverChannel(WWidget *widget, const QString &channelName, int indexOffset)
{
    TTransform *target = widget->transform();
    if (!target)
        return;
    // An empty name keeps the channel the transform already has, but the offset is written even
    // when it is 0.
    if (!channelName.isEmpty())
        target->setChannelName(channelName);
    target->setIndexOffset(indexOffset);
}

QString WMeterSupport::renamed(const QString &text, const QString &oldLabel,
                               const QString &newLabel)
{
    if (text == oldLabel)
        return newLabel;
    // With old label "Amp" and new label "Main", "Amp Level" becomes "Main Level". The empty check
    // matters because each text starts with an empty one and would get the new label put in front.
    if (!oldLabel.isEmpty() && text.startsWith(oldLabel))
        return newLabel + text.mid(oldLabel.size());
    return QString();
}

double WMeterSupport::readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

void WMeterSupport::requestReading(WWidget *widget)
{
    TTransform *target = widget->transform();
    // An inactive transform sends no request, so polling can go on while it is off.
    if (widget->protocol() && target && target->isActive())
        widget->protocol()->requestMeterStatus(target);
}

bool WMeterSupport::processChannel(const QString &name, const QString &text, QString &channelName,
                                   int &indexOffset, const WWidget *widget)
{
    if (name == QLatin1String("channelName")) {
        channelName = text;
        return true;
    }
    if (name == QLatin1String("indexOffset")) {
        // An offset into a meter reply's level list, which a reply line's
        // length keeps far below the bound.
        const std::optional<qint64> offset = UFileNumbers::integer(text, 0, MaxIndexOffset);
        // A refused offset such as 70000 resets the value to 0 instead of keeping the earlier one.
        // The element still counts as handled, hence the true below.
        indexOffset = offset ? int(*offset) : 0;
        if (!offset && UFileNumbers::finite(text)) {
            const CControl *control = widget ? widget->control() : nullptr;
            qCWarning(lcWidgets).noquote()
                << QStringLiteral("Ignoring indexOffset \"%1\" of \"%2\" out of range")
                       .arg(text, control ? control->name() : QString());
        }
        return true;
    }
    return false;
}

void WMeterSupport::saveChannel(XmlWriter *writer, const QString &channelName, int indexOffset)
{
    if (!channelName.isEmpty())
        writer->writeTextElement(QStringLiteral("channelName"), channelName);
    if (indexOffset > 0)
        writer->writeIntElement(QStringLiteral("indexOffset"), indexOffset);
}

bool WMeterSupport::streamFraction(WWidget *widget, const QrmWebSocketModel &model,
                                   const char *analogMissing, const char *neither,
                                   double *pFraction)
{
    HNode *io = widget->transformNode();
    // The index counts from 0, while the messages show it plus one.
    const int n = widget->meterIoIndex(io);
    const QList<double> *list = nullptr;
    const char *missing = nullptr;
    if (widget->meterIsInput(io)) {
        const bool digital = io->category().contains(QLatin1String("digital"), Qt::CaseInsensitive)
                             || io->title().contains(QLatin1String("digital"), Qt::CaseInsensitive);
        list = digital ? &model.digitalInputFractions : &model.analogInputFractions;
        missing =
            digital ? "No digital input meter data available for qrm channel " : analogMissing;
    } else if (widget->meterIsOutput(io)) {
        list = &model.outputFractions;
        missing = "No output meter data available for qrm channel ";
    } else {
        qCWarning(lcWidgets) << neither;
        return false;
    }
    // The check comes before the list is read, and on failure pFraction keeps its old content.
    // Widening to qint64 keeps the plus one from overflowing for the largest int.
    if (n < 0 || n >= list->size()) {
        qCDebug(lcWidgets).noquote() << QLatin1String(missing) + QString::number(qint64(n) + 1);
        return false;
    }
    *pFraction = list->at(n);
    return true;
}
