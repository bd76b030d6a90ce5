/*
 * Sends gain and mute changes to an amplifier's REST repository and starts a single-shot guard
 * after each write. Callers check the guard before they accept a polled value, and each further
 * write restarts its full interval.
 */
#include "WAmplifierBinding.h"
#include "WidgetsLogging.h"

WAmplifierBinding::WAmplifierBinding(int guardMs)
{
    m_guard.setSingleShot(true);
    m_guard.setInterval(guardMs);
}

void WAmplifierBinding::writeGainFraction(WWidget *control, double fraction, bool enabled)
{
    QrmRestApiRepository *repository = control->qrmRestRepository();
    const int channel = control->ioIndex();
    if (!repository || channel < 0 || !enabled)
        return;
    repository->writeChannelGainFraction(channel, fraction);
    m_guard.start();
}

void WAmplifierBinding::writeMute(WWidget *control, bool muted)
{
    QrmRestApiRepository *repository = control->qrmRestRepository();
    const int channel = control->ioIndex();
    if (!repository || channel < 0)
        return;
    // Inputs and output channels have separate mutes, so the same index means a different target
    // for an input widget. No guard starts when nothing could be written.
    if (control->isInputWidget())
        repository->writeInputMute(channel, muted);
    else
        repository->writeChannelMute(channel, muted);
    m_guard.start();
}

void WAmplifierBinding::warnNoRepository(const char *kind)
{
    qCWarning(lcWidgets).noquote() << QStringLiteral("The parent chassis for a QRM %1 does not "
                                                     "have a QRM repository")
                                          .arg(QLatin1String(kind));
}
