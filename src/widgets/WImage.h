#pragma once

#include "WWidget.h"

// A picture on a panel: an ordinary item, or the panel's background filling
// the canvas in one of Qt Quick's fill modes. The picture travels in the
// control-panel archive under "image".
class WImage : public WWidget
{
    Q_OBJECT

public:
    static constexpr int NotRemembered = -999;

    explicit WImage(QQuickItem *parent = nullptr);
    ~WImage() override;

    void init(QObject *rootItem) override;
    bool processAttribute(const QString &name, const QString &text) override;
    bool saveXml(XmlWriter *writer) override;
    QRectF geometry() const override;
    bool providesName() const override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    // Shows a picture only from the archive, the program or a local file;
    // anything else is refused with a warning and shows no picture.
    void setPath(const char *propertyName, const QString &text);
    void setBackgroundFillMode(int mode);
    void setOpacity(double opacity);

    // The ordinary rectangle kept while the image is a background.
    QRect rememberedRect() const { return QRect(m_x, m_y, m_width, m_height); }

private:
    void forgetRect();

    qint32 m_x = NotRemembered;
    qint32 m_y = NotRemembered;
    qint32 m_width = NotRemembered;
    qint32 m_height = NotRemembered;
};
