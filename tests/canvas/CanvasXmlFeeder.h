#pragma once

// Test stand-in for the panel-file reader: walks a written "Canvas" element
// with QXmlStreamReader and makes the calls the reader makes on CCanvas.

#include "CCanvas.h"

#include <QXmlStreamReader>

inline bool feedCanvas(const QByteArray &xml, CCanvas &canvas)
{
    QXmlStreamReader reader(xml);
    bool inAttributes = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("Canvas")) {
                canvas.resetForLoad();
            } else if (reader.name() == QLatin1String("Property")) {
                inAttributes =
                    reader.attributes().value(QLatin1String("name")) == QLatin1String("attributes");
            } else if (inAttributes) {
                const QString name = reader.name().toString();
                const QString text = reader.readElementText().simplified();
                if (!text.isEmpty())
                    canvas.setAttribute(name, text);
                canvas.onAttributeRead(name);
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("Property")) {
            inAttributes = false;
        }
    }
    return !reader.hasError();
}
