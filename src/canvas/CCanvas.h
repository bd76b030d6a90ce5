#pragma once
#include <QString>

class MModel;
class QQuickView;

// Placeholder with the interface the application core calls; the canvas
// model provides the real canvas settings. Holds the construction defaults.
class CCanvas
{
public:
    CCanvas();
    virtual ~CCanvas();

    void setModel(MModel *model) { m_pModel = model; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    float aspect() const { return m_aspect; }
    bool horizCenter() const { return m_horizCenter; }
    bool multiplyScaleFactor() const { return m_multiplyScaleFactor; }
    QString skin() const { return m_skin; }
    QString accent() const { return m_accent; }

    void reset();
    void refresh();
    bool loadDesktop(QQuickView *view);

private:
    float m_aspect = 1.7777778f;
    int m_width = 200;
    int m_height = 300;
    bool m_horizCenter = true;
    QString m_skin = QStringLiteral("Light");
    QString m_accent = QStringLiteral("Blue");
    MModel *m_pModel = nullptr;
    bool m_multiplyScaleFactor = true;
};
