/*
 * Draws a filled rectangle with an optional border by turning values held on the QML item into the
 * colour, radius and pen it shows. During init, interface values are written to the item, the
 * item's change signals are connected to the apply slots, and those slots are run once by hand.
 * Afterwards an interface change is written to the item first, and the item's own signal then
 * updates the look. The border width takes one step more: it is scaled into trueWidth, whose
 * signal redraws the pen.
 */
#include "WFrame.h"

#include "WPropertyLinks.h"
#include "XmlWriter.h"

#include <QColor>
#include <QEvent>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace {
// The frame's values that its look derives from, and the look itself.
enum FrameValue {
    // The enumerators are indexes into the list in frameValues(), so both must keep the same
    // order; a name added to one alone shifts those after it.
    FieldColor,
    BorderColor,
    FrameRadius,
    BorderWidth,
    TrueWidth,
    HasBorder,
    Color,
    Radius,
    Border
};

const WPropertyLinks &frameValues()
{
    static const WPropertyLinks values{"fieldColor",  "borderColor", "frameRadius",
                                       "borderWidth", "trueWidth",   "hasBorder",
                                       "color",       "radius",      "border"};
    return values;
}

enum PenValue { PenWidth, PenColor };

const WPropertyLinks &penValues()
{
    static const WPropertyLinks values{"width", "color"};
    return values;
}

// A numbering of its own, apart from WInterfaceFollowers::Value: the field colour is 0 here and 2
// there, so the two must not be mixed.
enum InterfaceValue { InterfaceFieldColor, InterfaceBorderColor, ControlRadius, PixelScale };

const WPropertyLinks &interfaceValues()
{
    static const WPropertyLinks values{"fieldColor", "borderColor", "controlRadius", "pixelScale"};
    return values;
}
} // namespace

WFrame::WFrame(QQuickItem *parent)
    : WWidget(parent)
{
}

WFrame::~WFrame() = default;

void WFrame::init(QObject *rootItem)
{
    const WPropertyLinks &values = frameValues();
    // Bounds draw nothing and have no look to follow.
    if (!values.has(rootItem, FieldColor))
        return;
    // Connections rather than bindings in the item, as for labels: a panel
    // holds frames by the thousand.
    static const int fill = staticMetaObject.indexOfSlot("applyFill()");
    static const int radius = staticMetaObject.indexOfSlot("applyRadius()");
    static const int border = staticMetaObject.indexOfSlot("applyBorder()");
    static const int trueWidth = staticMetaObject.indexOfSlot("applyTrueWidth()");
    m_pInterface = interfaceObject();
    // Left presses on a frame stop there and do not reach the items below.
    if (auto *item = qobject_cast<QQuickItem *>(rootItem)) {
        item->setAcceptedMouseButtons(Qt::LeftButton);
        item->installEventFilter(this);
    }
    m_pBorder = values.read<QObject *>(rootItem, Border);
    // The interface's values first, so that the look is made once; colours
    // the file gave before init stay.
    if (!m_fieldColorRead)
        followFieldColor();
    if (!m_borderColorRead)
        followBorderColor();
    followRadius();
    // Sets trueWidth while nothing is connected to it yet; the pen gets it from the applyBorder()
    // call at the end of init.
    applyTrueWidth();
    // The item's latest signals first, as for labels: its table of
    // connections is made once at its full size.
    for (int name : {HasBorder, TrueWidth})
        values.follow(rootItem, name, this, border);
    values.follow(rootItem, BorderWidth, this, trueWidth);
    values.follow(rootItem, FrameRadius, this, radius);
    values.follow(rootItem, BorderColor, this, border);
    values.follow(rootItem, FieldColor, this, fill);
    using Followers = WInterfaceFollowers;
    // Following reports later changes only, which is why the current values were fetched by hand
    // above.
    followInterface(m_pInterface, Followers::bit(Followers::PixelScale)
                                      | Followers::bit(Followers::FieldColor)
                                      | Followers::bit(Followers::BorderColor)
                                      | Followers::bit(Followers::ControlRadius));
    applyFill();
    applyRadius();
    applyBorder();
}

bool WFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pWidget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Taken whole, as a mouse area would: the press makes the item the
        // grabber, and what follows of the gesture ends here too.
        event->accept();
        return true;
    default:
        return false;
    }
}

void WFrame::applyFill()
{
    const WPropertyLinks &values = frameValues();
    values.write(m_pWidget.data(), Color, values.read<QColor>(m_pWidget, FieldColor));
}

void WFrame::applyRadius()
{
    const WPropertyLinks &values = frameValues();
    values.write(m_pWidget.data(), Radius, values.read<double>(m_pWidget, FrameRadius));
}

void WFrame::applyBorder()
{
    const WPropertyLinks &values = frameValues();
    QObject *border = m_pBorder;
    if (!border)
        return;
    // Drawn in whole pixels, never thinner than one.
    const double width = values.read<double>(m_pWidget, TrueWidth);
    // Rounds half up before the lower limit applies: 2.5 becomes 3, 1.4 becomes 1, and 0.4 rounds
    // to 0 and is raised to 1.
    penValues().write(border, PenWidth, std::max(1.0, std::floor(width + 0.5)));
    const bool shown = values.read<bool>(m_pWidget, HasBorder);
    // As the width never falls below one, a border is hidden by its colour, not by a width of
    // zero.
    penValues().write(border, PenColor,
                      shown ? values.read<QColor>(m_pWidget, BorderColor)
                            : QColor(Qt::transparent));
}

// Multiplies the item's border width by the interface's pixelScale, or by 1 without an interface
// object: width 2 at scale 1.5 gives 3. It runs when either factor changes, and the pen follows
// through the signal of trueWidth.
void WFrame::applyTrueWidth()
{
    const double scale =
        m_pInterface ? interfaceValues().read<double>(m_pInterface, PixelScale) : 1.0;
    const WPropertyLinks &values = frameValues();
    values.write(m_pWidget.data(), TrueWidth, values.read<double>(m_pWidget, BorderWidth) * scale);
}

// The value is a WInterfaceFollowers::Value, not one of the indexes declared above. For the
// colours and the radius no apply slot is called here, as writing the item's value sets it off.
void WFrame::interfaceValueChanged(int value)
{
    switch (value) {
    case WInterfaceFollowers::PixelScale:
        applyTrueWidth();
        break;
    case WInterfaceFollowers::FieldColor:
        followFieldColor();
        break;
    case WInterfaceFollowers::BorderColor:
        followBorderColor();
        break;
    case WInterfaceFollowers::ControlRadius:
        followRadius();
        break;
    default:
        break;
    }
}

// Writes the interface's colour over whatever the item holds; the flag that keeps a colour from
// the file is looked at in init alone.
void WFrame::followFieldColor()
{
    if (m_pInterface)
        frameValues().write(m_pWidget.data(), FieldColor,
                            interfaceValues().read<QColor>(m_pInterface, InterfaceFieldColor));
}

void WFrame::followBorderColor()
{
    if (m_pInterface)
        frameValues().write(m_pWidget.data(), BorderColor,
                            interfaceValues().read<QColor>(m_pInterface, InterfaceBorderColor));
}

void WFrame::followRadius()
{
    if (m_pInterface)
        frameValues().write(m_pWidget.data(), FrameRadius,
                            interfaceValues().read<double>(m_pInterface, ControlRadius));
}

bool WFrame::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text))
        return true;
    // Saved as fixed words by saveXml() and without effect here; returning true marks them as
    // known.
    if (name == QLatin1String("shape") || name == QLatin1String("shadow"))
        return true;
    // Noted for init, which then leaves the colour alone instead of writing the interface's over
    // it.
    if (name == QLatin1String("fieldcolor"))
        m_fieldColorRead = true;
    else if (name == QLatin1String("bordercolor"))
        m_borderColorRead = true;
    if (processFillAndBorder(name, text))
        return true;
    if (name == QLatin1String("hasBorder")) {
        bool ok = false;
        // Only a whole decimal number counts: "1" gives 1, while "true" or empty text ends up as
        // 0.
        const int on = text.toInt(&ok, 10);
        setRootProperty("hasBorder", ok ? on : 0);
        return true;
    }
    return false;
}

bool WFrame::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("shape"), QStringLiteral("box"));
    writer->writeTextElement(QStringLiteral("shadow"), QStringLiteral("plain"));
    writer->writeTextElement(QStringLiteral("fieldcolor"), rootColorName("fieldColor"));
    writer->writeTextElement(QStringLiteral("bordercolor"), rootColorName("borderColor"));
    writer->writeFloatElement(QStringLiteral("borderwidth"), rootProperty("borderWidth").toFloat());
    // Written as a number because processAttribute() reads it with toInt(), which would not accept
    // the word true.
    writer->writeIntElement(QStringLiteral("hasBorder"), rootProperty("hasBorder").toInt());
    writer->writeEndElement(m_typeKey);
    return true;
}

QVariant WFrame::propertyValue(PropertyId id) const
{
    return WWidget::propertyValue(id);
}
