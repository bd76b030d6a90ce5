#pragma once
#include "IDispatchThread.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QList>
#include <QObject>

// Each write a dispatch makes, with its time on the wall clock, taken as the
// dispatch writes it: the dispatch runs on the thread that made it.
struct DispatchWrites
{
    explicit DispatchWrites(IDispatchThread *pDispatch)
    {
        clock.start();
        QObject::connect(
            pDispatch, &IDispatchThread::sendMessage, &context,
            [this](const QByteArray &written, quint32 &) {
                bytes << written;
                times << clock.elapsed();
            },
            Qt::DirectConnection);
    }

    QElapsedTimer clock;
    QObject context;
    QByteArrayList bytes;
    QList<qint64> times;
};
