#pragma once

#include "WPolygon.h"

#include <QTimer>

// A freely shaped area of a panel that takes the user to another panel when
// it is pressed outside edit mode.
class WRegion : public WPolygon
{
    Q_OBJECT

public:
    static constexpr int JumpDelayMs = 5;

    explicit WRegion(QQuickItem *parent = nullptr);
    ~WRegion() override;

    void replacePathPrefix(const QString &oldPrefix, const QString &newPrefix) override;
    const QTimer &jumpTimer() const { return m_jumpTimer; }

public slots:
    // Takes the position in the mouse zone's frame.
    bool outputPressed(float x, float y) override;
    void onJumpTimerTimeout();

private:
    QTimer m_jumpTimer;
};
