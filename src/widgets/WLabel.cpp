#include "WLabel.h"

#include "UFileNumbers.h"

#include "CControl.h"
#include "HNode.h"
#include "WPropertyLinks.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr int AlignLeft = 1;
constexpr int AlignRight = 2;
constexpr int AlignCenter = 4;
const QString kPlaceholder = QStringLiteral("*LABEL*");
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");
// Far beyond any label's use; a scale beyond it would only make the text
// larger than the panel.
constexpr float MaxTextScale = 100.0f;
// The text size follows the height and the scale, which a drag or the
// property panel may still change: the font takes at most a panel's extent.
constexpr double MaxPixelSize = UFileNumbers::MaxExtent;

QString boolText(const QVariant &value)
{
    return value.toBool() ? kTrue : kFalse;
}

// The item's values that its look derives from, and the look itself.
enum LabelValue {
    TextColor,
    Color,
    TextSize,
    FaceBold,
    FaceItalic,
    FaceUnderline,
    Height,
    Width,
    TextScale,
    Text,
    AutoSize,
    Font,
    HorizontalAlignment,
    TextFormat,
    EnableEdit,
    SelEnable
};

// What a label's values make of its font.
struct FontLook
{
    int pixelSize;
    bool bold;
    bool italic;
    bool underline;
    bool operator==(const FontLook &other) const
    {
        return pixelSize == other.pixelSize && bold == other.bold && italic == other.italic
               && underline == other.underline;
    }
};

const WPropertyLinks &labelValues()
{
    static const WPropertyLinks values{
        "textColor",           "color",         "textSize",   "faceBold",
        "faceItalic",          "faceUnderline", "height",     "width",
        "textScale",           "text",          "autoSize",   "font",
        "horizontalAlignment", "textFormat",    "enableEdit", "selEnable"};
    return values;
}

enum InterfaceValue { InterfaceTextColor, InterfaceTextSize };

const WPropertyLinks &interfaceValues()
{
    static const WPropertyLinks values{"textColor", "textSize"};
    return values;
}
} // namespace

template<typename T>
void WLabel::writeValue(int name, const char *key, const T &value)
{
    // Straight to the item's own property; a name the item lacks becomes a
    // dynamic property, as through setRootProperty.
    const WPropertyLinks &values = labelValues();
    if (values.has(m_pWidget, name))
        values.write(m_pWidget.data(), name, value);
    else
        setRootProperty(key, QVariant::fromValue(value));
}

WLabel::WLabel(QQuickItem *parent)
    : WWidget(parent)
{
}

WLabel::~WLabel() = default;

void WLabel::init(QObject *rootItem)
{
    // Connections rather than bindings in the item: a panel holds thousands
    // of labels, and a binding object per value and label cost more than the
    // label itself.
    static const int colour = staticMetaObject.indexOfSlot("applyColor()");
    static const int font = staticMetaObject.indexOfSlot("applyFont()");
    static const int fit = staticMetaObject.indexOfSlot("fitText()");
    const WPropertyLinks &values = labelValues();
    m_initDone = true;
    m_pInterface = interfaceObject();
    // The interface's values first, so that the look is made once; a colour
    // the file gave before init stays.
    if (!m_colorRead)
        followTextColor();
    followTextSize();
    // The item's latest signals first: its table of connections is then
    // made once at its full size, not grown with each later signal.
    for (int name : {FaceUnderline, FaceItalic, FaceBold, TextSize})
        values.follow(rootItem, name, this, font);
    values.follow(rootItem, TextColor, this, colour);
    for (int name : {TextScale, Text, Width, Height})
        values.follow(rootItem, name, this, fit);
    // A label sized by its own values never follows the interface's size
    // again (a file's text or size sizes it before init).
    followInterface(
        m_pInterface,
        WInterfaceFollowers::bit(WInterfaceFollowers::TextColor)
            | (m_textSizeFollows ? WInterfaceFollowers::bit(WInterfaceFollowers::TextSize) : 0u));
    applyColor();
    applyFont();
}

void WLabel::applyColor()
{
    const WPropertyLinks &values = labelValues();
    values.write(m_pWidget.data(), Color, values.read<QColor>(m_pWidget, TextColor));
}

void WLabel::applyFont()
{
    const WPropertyLinks &values = labelValues();
    QObject *root = m_pWidget;
    if (!values.has(root, Font))
        return;
    const QFont current = values.read<QFont>(root, Font);
    const double size = values.read<double>(root, TextSize);
    const FontLook look{std::isfinite(size) ? qRound(qBound(1.0, size, MaxPixelSize)) : 1,
                        values.read<bool>(root, FaceBold), values.read<bool>(root, FaceItalic),
                        values.read<bool>(root, FaceUnderline)};
    // Labels of one look share one font, so its engine is looked up once for
    // all of them and not again in each label's text layout. Kept for the
    // program's life: a font must not outlive the application's font cache.
    // The font it was made from and the look it was given are kept with it:
    // the next label of the same font and look takes it without making its
    // own first.
    static QFont *const shared = new QFont;
    static QFont *const sharedFrom = new QFont;
    static std::optional<FontLook> sharedLook;
    const bool sameAsShared = sharedLook && *sharedLook == look && current == *sharedFrom
                              && current.resolveMask() == sharedFrom->resolveMask();
    QFont font = sameAsShared ? *shared : current;
    if (!sameAsShared) {
        font.setPixelSize(look.pixelSize);
        font.setBold(look.bold);
        font.setItalic(look.italic);
        font.setUnderline(look.underline);
    }
    if (font == current && font.resolveMask() == current.resolveMask())
        return;
    if (font == *shared && font.resolveMask() == shared->resolveMask()) {
        font = *shared;
    } else {
        *shared = font;
        *sharedFrom = current;
        sharedLook = look;
    }
    values.write(root, Font, font);
}

void WLabel::interfaceValueChanged(int value)
{
    if (value == WInterfaceFollowers::TextColor)
        followTextColor();
    else if (value == WInterfaceFollowers::TextSize)
        followTextSize();
}

void WLabel::fitText()
{
    if (m_textSizeFollows) {
        m_textSizeFollows = false;
        unfollowInterface(WInterfaceFollowers::bit(WInterfaceFollowers::TextSize));
    }
    const WPropertyLinks &values = labelValues();
    QObject *root = m_pWidget;
    const double scale =
        values.read<bool>(root, AutoSize) ? 1.0 : values.read<double>(root, TextScale);
    values.write(root, TextSize, values.read<double>(root, Height) * 0.5 * scale);
}

void WLabel::followTextColor()
{
    if (m_pInterface)
        labelValues().write(m_pWidget.data(), TextColor,
                            interfaceValues().read<QColor>(m_pInterface, InterfaceTextColor));
}

void WLabel::followTextSize()
{
    if (!m_textSizeFollows || !m_pInterface)
        return;
    const WPropertyLinks &values = labelValues();
    const double size = interfaceValues().read<double>(m_pInterface, InterfaceTextSize);
    values.write(m_pWidget.data(), TextSize, size * values.read<double>(m_pWidget, TextScale));
}

bool WLabel::processAttribute(const QString &name, const QString &text)
{
    const int sized = m_initDone || !m_pWidget ? -1 : sizingValue(name);
    if (sized < 0)
        return processValue(name, text);
    // Nothing follows the item's values before init: a change to what sizes
    // the text stops it following the interface's, as it does afterwards.
    const WPropertyLinks &values = labelValues();
    QObject *root = m_pWidget;
    bool changed = false;
    bool done = false;
    if (sized == Text) {
        const QString before = values.read<QString>(root, Text);
        done = processValue(name, text);
        changed = values.read<QString>(root, Text) != before;
    } else {
        const double before = values.read<double>(root, sized);
        done = processValue(name, text);
        changed = values.read<double>(root, sized) != before;
    }
    if (changed)
        fitText();
    return done;
}

int WLabel::sizingValue(const QString &name)
{
    if (name == QLatin1String("width"))
        return Width;
    if (name == QLatin1String("height"))
        return Height;
    if (name == QLatin1String("text"))
        return Text;
    if (name == QLatin1String("scale"))
        return TextScale;
    return -1;
}

bool WLabel::processValue(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processFraction(name, text))
        return true;
    if (name == QLatin1String("text")) {
        QString value = text;
        if (CControl *owner = control()) {
            if (value.contains(kPlaceholder)) {
                QString block = owner->blockName();
                const QStringList parts = block.split(QLatin1Char('-'));
                if (parts.size() == 2 && owner->name() == QLatin1String("Room Name"))
                    block = QLatin1Char('[') + parts.at(1);
                value.replace(kPlaceholder, block);
            }
        } else {
            qCDebug(lcWidgets) << "Null parent found when processing WLabel";
        }
        return setText(value);
    }
    if (name == QLatin1String("align"))
        return setAlignment(text);
    if (name == QLatin1String("face"))
        return applyFace(text);
    if (name == QLatin1String("color")) {
        m_colorRead = true;
        writeValue(TextColor, "textColor", QColor::fromString(text));
        return true;
    }
    if (name == QLatin1String("rotation")) {
        m_flags |= RotationRead;
        setRootProperty("rotation", text);
        return true;
    }
    if (name == QLatin1String("scale"))
        return setTextScale(text);
    if (name == QLatin1String("edit")) {
        setEnableEdit(text);
        return true;
    }
    if (name == QLatin1String("select")) {
        setSelEnable(text);
        return true;
    }
    if (name == QLatin1String("autosize")) {
        setAutoSize(text);
        return true;
    }
    qCDebug(lcWidgets) << "Unexpected value for WLabel attribute name: " << name;
    return false;
}

bool WLabel::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("text"), plainText());
    writer->writeTextElement(QStringLiteral("align"), alignmentName(false));
    writer->writeTextElement(QStringLiteral("color"), rootColorName("textColor"));
    // One face element per face, so that every face survives a reload.
    const QString face = QStringLiteral("face");
    if (m_flags & Bold)
        writer->writeTextElement(face, QStringLiteral("bold"));
    if (m_flags & Italic)
        writer->writeTextElement(face, QStringLiteral("italic"));
    if (m_flags & Underline)
        writer->writeTextElement(face, QStringLiteral("underline"));
    if (m_flags & RotationRead)
        writer->writeTextElement(QStringLiteral("rotation"), rootProperty("rotation").toString());
    if (m_flags & ScaleRead)
        writer->writeFloatElement(QStringLiteral("scale"), rootProperty("textScale").toFloat());
    if (m_flags & EditRead)
        writer->writeTextElement(QStringLiteral("edit"), boolText(rootProperty("enableEdit")));
    if (m_flags & SelectRead)
        writer->writeTextElement(QStringLiteral("select"), boolText(rootProperty("selEnable")));
    if (m_flags & AutoSizeRead)
        writer->writeTextElement(QStringLiteral("autosize"), boolText(rootProperty("autoSize")));
    writer->writeEndElement(m_typeKey);
    return true;
}

void WLabel::setTitle(const QString &text)
{
    setText(text);
}

void WLabel::setNode(HNode *node)
{
    WWidget::setNode(node);
    disconnect(m_reloadConnection);
    if (node)
        m_reloadConnection =
            connect(node, &HNode::labelChangedByReload, this, &WLabel::onLabelChangedByReload);
}

void WLabel::disconnectNode()
{
    disconnect(m_reloadConnection);
}

QVariant WLabel::propertyValue(PropertyId id) const
{
    if (id == PropertyIds::Alignment)
        return alignmentName(true);
    if (id == PropertyIds::TextScale)
        return scaleText();
    return WWidget::propertyValue(id);
}

void WLabel::setPropertyValue(PropertyId id, const QVariant &value)
{
    if (id == PropertyIds::Alignment)
        setAlignment(value.toString());
    else if (id == PropertyIds::TextScale)
        setTextScale(value.toString());
    else
        WWidget::setPropertyValue(id, value);
}

bool WLabel::setText(const QString &text)
{
    if (!m_pWidget)
        return false;
    // Text from files and devices is never taken as markup.
    writeValue(TextFormat, "textFormat", 0 /* Text.PlainText */);
    writeValue(Text, "text", text);
    return true;
}

bool WLabel::setAlignment(const QString &text)
{
    int alignment = AlignLeft;
    if (text.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
        alignment = AlignCenter;
    else if (text.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
        alignment = AlignRight;
    writeValue(HorizontalAlignment, "horizontalAlignment", alignment);
    return true;
}

QString WLabel::alignmentName(bool capitalise) const
{
    QString name = QStringLiteral("left");
    if (m_pWidget) {
        const int alignment = rootProperty("horizontalAlignment").toInt();
        if (alignment == AlignCenter)
            name = QStringLiteral("center");
        else if (alignment == AlignRight)
            name = QStringLiteral("right");
    }
    if (capitalise)
        name[0] = name.at(0).toUpper();
    return name;
}

bool WLabel::setTextScale(const QString &text)
{
    m_flags |= ScaleRead;
    if (!m_pWidget)
        return false;
    if (const std::optional<float> scale = UFileNumbers::boundedFloat(text, 0.0f, MaxTextScale))
        writeValue(TextScale, "textScale", double(*scale));
    else if (CControl *owner = control())
        owner->noteRefusedNumber(QStringLiteral("scale"), text);
    return true;
}

QString WLabel::scaleText() const
{
    QString text = QString::number(rootProperty("textScale").toFloat(), 'g', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

void WLabel::setEnableEdit(const QString &text)
{
    m_flags |= EditRead;
    writeValue(EnableEdit, "enableEdit", text == kTrue);
}

void WLabel::setSelEnable(const QString &text)
{
    m_flags |= SelectRead;
    writeValue(SelEnable, "selEnable", text == kTrue);
}

void WLabel::setAutoSize(const QString &text)
{
    m_flags |= AutoSizeRead;
    writeValue(AutoSize, "autoSize", text == kTrue);
}

void WLabel::makeBold()
{
    m_flags |= Bold;
    writeValue(FaceBold, "faceBold", true);
}

void WLabel::makeItalic()
{
    m_flags |= Italic;
    writeValue(FaceItalic, "faceItalic", true);
}

void WLabel::makeUnderline()
{
    m_flags |= Underline;
    writeValue(FaceUnderline, "faceUnderline", true);
}

bool WLabel::applyFace(const QString &text)
{
    if (text == QLatin1String("bold"))
        makeBold();
    else if (text == QLatin1String("italic"))
        makeItalic();
    else if (text == QLatin1String("underline"))
        makeUnderline();
    return true;
}

QString WLabel::plainText() const
{
    return text();
}

void WLabel::properties() {}

void WLabel::redraw(QQuickItem *parent)
{
    if (parent)
        parent->update();
    else
        qCDebug(lcWidgets) << "No parent lebel for WLabel";
}

void WLabel::onLabelChangedByReload(QString oldLabel, QString newLabel)
{
    const QString current = plainText();
    if (current == oldLabel)
        setText(newLabel);
    else if (!oldLabel.isEmpty() && current.startsWith(oldLabel))
        WWidget::setText(newLabel + current.mid(oldLabel.size()));
}
