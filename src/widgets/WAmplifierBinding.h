#pragma once
#include "QrmModelRepository.h"
#include "QrmRestApiRepository.h"
#include "WWidget.h"

#include <QTimer>

// What the controls on a network amplifier share: following the REST model
// (faders, mute buttons) or the meter stream (meters) of the amplifier's
// session, and the guard that holds off the model after the control wrote,
// so a poll answered before the amplifier took the write cannot move the
// control back.
class WAmplifierBinding
{
public:
    explicit WAmplifierBinding(int guardMs);

    // Follows the REST model of the control's amplifier; false for other
    // devices. A repository not polling yet takes the chassis's address, so
    // a control writes before going online too.
    template<class Control>
    static bool followRestModel(Control *control, void (Control::*onModel)(QrmRestModel))
    {
        if (!control->isQrmDevice())
            return false;
        if (QrmRestApiRepository *repository = control->qrmRestRepository()) {
            QObject::connect(repository, &QrmRestApiRepository::qrmRestPostSuccess, control,
                             onModel, Qt::UniqueConnection);
            if (!repository->isPolling())
                repository->setIpAddress(control->chassisIpAddress());
        }
        return true;
    }

    // Follows the meter stream of the meter's amplifier; false for other
    // devices. Binding neither opens nor closes the stream, as only going
    // online opens it: onClosed shows a stream closed now, onDropped (when
    // given) one that closes later.
    template<class Meter, class Closed>
    static bool followMeterStream(Meter *meter, const char *kind,
                                  void (Meter::*onModel)(QrmWebSocketModel), Closed onClosed,
                                  void (Meter::*onDropped)() = nullptr)
    {
        if (!meter->isQrmDevice())
            return false;
        QrmModelRepository *repository = meter->qrmModelRepository(meter->chassis());
        if (!repository) {
            warnNoRepository(kind);
            return true;
        }
        QObject::connect(repository, &QrmModelRepository::audioModelUpdate, meter, onModel,
                         Qt::UniqueConnection);
        if (onDropped)
            QObject::connect(repository, &QrmModelRepository::websocketDisconnect, meter, onDropped,
                             Qt::UniqueConnection);
        if (!repository->isWebSocketOpen())
            onClosed();
        return true;
    }

    // Writes through the control's amplifier repository on the control's
    // channel, then guards; nothing without a repository, a channel or, for
    // the gain, a control that may send.
    void writeGainFraction(WWidget *control, double fraction, bool enabled);
    void writeMute(WWidget *control, bool muted);

    const QTimer &guard() const { return m_guard; }
    bool isGuarding() const { return m_guard.isActive(); }
    void startGuard() { m_guard.start(); }
    void setGuardMs(int ms) { m_guard.setInterval(ms); }

private:
    static void warnNoRepository(const char *kind);

    QTimer m_guard;
};
