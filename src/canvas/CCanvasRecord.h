/*
 * Holds one device's name, diagonal and aspect ratio, filled from a tab-separated line or through
 * the setters.
 */
#pragma once

#include <QByteArray>
#include <QString>

// One target device of the canvas-setup dialog's device list.
class CCanvasRecord
{
public:
    CCanvasRecord();
    virtual ~CCanvasRecord();

    // The aspect text must end in a newline: without one, takeField yields nothing and that field
    // becomes empty.
    void parseLine(const QByteArray &line);
    void setAspectText(const QString &text);
    void dump() const;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    float diagonal() const { return m_diagonal; }
    void setDiagonal(float diagonal) { m_diagonal = diagonal; }
    float aspect() const { return m_aspect; }
    void setAspect(float aspect) { m_aspect = aspect; }
    QString aspectText() const { return m_aspectText; }

private:
    QString m_name;
    float m_diagonal = 0.0f;
    float m_aspect = 0.0f;
    QString m_aspectText;
};
