/*
 * Keeps the state of one pad button and creates or removes its face and labels as that state
 * requires. Simple setters store a value and signal a real change; those that can alter what is
 * shown go through withDerived(), which compares the derived answers before and after and calls
 * updateParts() if the face or labels are affected. Several colours, the text size and the shrink
 * margin follow a default until their setter marks them in m_set, after which the stored value
 * wins. No part is built before componentComplete().
 */
#include "WDialerKey.h"

#include "WInterfaceFollowers.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace {
// Stores the value and tells whether it differed, so callers signal real changes only; setting 5
// over 5 returns false, which also stops QML bindings from feeding each other endlessly.
template<typename T>
bool change(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}
} // namespace

// A button is 30 by 30 until its pad sizes it.
WDialerKey::WDialerKey(QQuickItem *parent)
    : QQuickItem(parent)
{
    setSize(QSizeF(30, 30));
}

WDialerKey::~WDialerKey() = default;

// Looks up the interface on first use. Without a QML context it returns null and leaves
// m_coloursLooked unset, so a later call tries again.
const WInterfaceFollowers *WDialerKey::colours() const
{
    if (!m_coloursLooked) {
        const QQmlContext *context = qmlContext(this);
        if (!context)
            return nullptr;
        // Set before followInterface(), so a call that came back here from inside it would not
        // start a second lookup.
        m_coloursLooked = true;
        // The cast is needed because the const colour getters lead here. If the context has no
        // "intrf" property, the variant converts to a null pointer, and that is what gets passed
        // on.
        const_cast<WDialerKey *>(this)->followInterface(
            context->contextProperty(QStringLiteral("intrf")).value<QObject *>(),
            WInterfaceFollowers::bit(WInterfaceFollowers::TextColor)
                | WInterfaceFollowers::bit(WInterfaceFollowers::AccentColor));
    }
    return followed();
}

// Looked up as soon as the button is complete, so that a change of the
// interface's colours reaches it even if nothing has read them yet.
void WDialerKey::componentComplete()
{
    // The base call comes first because it sets the flag behind isComponentComplete(), without
    // which updateParts() returns at once.
    QQuickItem::componentComplete();
    colours();
    updateParts();
}

void WDialerKey::setFaceComponent(QQmlComponent *component)
{
    // After completion this builds a missing face right away if one is wanted. A face already
    // shown stays, and the new component serves the next time one is made.
    m_pFaceComponent = component;
    updateParts();
}

void WDialerKey::setLabelsComponent(QQmlComponent *component)
{
    m_pLabelsComponent = component;
    updateParts();
}

// Returns null when there is no component, when creation fails or when the root object is not an
// item; callers store that null, so a later updateParts() tries again.
QQuickItem *WDialerKey::make(QQmlComponent *component, bool below)
{
    if (!component)
        return nullptr;
    QQmlContext *context = component->creationContext();
    // The creation context lets the part see the ids of the QML file that wrote the component. A
    // component made without one falls back to the button's own context.
    QObject *made = component->beginCreate(context ? context : qmlContext(this));
    auto *item = qobject_cast<QQuickItem *>(made);
    if (item) {
        // The object parent owns the part and deletes it with the button; the parent item makes it
        // appear inside the button. Both are set before completeCreate(), so the part has its
        // parent when its completion handlers run.
        item->setParent(this);
        item->setParentItem(this);
        // Read after the part has joined the button, so the list holds at least that part and
        // first() has something to return.
        const QList<QQuickItem *> children = childItems();
        if (below && children.first() != item)
            item->stackBefore(children.first());
    }
    // Has to follow beginCreate() even if the root is not an item, and before such an object is
    // deleted.
    component->completeCreate();
    if (!item)
        delete made;
    return item;
}

// Takes the pointer by reference so that the member is null on return and updateParts() sees the
// part as gone.
void WDialerKey::dispose(QQuickItem *&item)
{
    if (!item)
        return;
    // Detaching and hiding take effect at once, while deletion waits for the event loop, as the
    // call may come from a handler inside the part itself. The object parent stays, so the button
    // still deletes the part if it goes first.
    item->setParentItem(nullptr);
    item->setVisible(false);
    item->deleteLater();
    item = nullptr;
}

// As a loader would: each part made when it is first shown and gone when it
// is no longer.
void WDialerKey::updateParts()
{
    if (!isComponentComplete())
        return;
    // Acts only when what is wanted and what exists disagree. With border width going from 0 to 2,
    // showsFace() is true and m_pFace null, so a face is made; at 3 both agree and nothing
    // happens.
    if (showsFace() != (m_pFace != nullptr)) {
        if (m_pFace)
            dispose(m_pFace);
        else
            m_pFace = make(m_pFaceComponent, true);
        emit faceChanged();
    }
    if (showsLabels() != (m_pLabels != nullptr)) {
        if (m_pLabels)
            dispose(m_pLabels);
        else
            m_pLabels = make(m_pLabelsComponent, false);
    }
}

// Gives an invalid QColor while no interface is followed.
QColor WDialerKey::interfaceText() const
{
    const WInterfaceFollowers *followed = colours();
    return followed ? followed->read(WInterfaceFollowers::TextColor).value<QColor>() : QColor();
}

QColor WDialerKey::interfaceAccent() const
{
    const WInterfaceFollowers *followed = colours();
    return followed ? followed->read(WInterfaceFollowers::AccentColor).value<QColor>() : QColor();
}

// One interface colour feeds two properties each time. A property with its own value no longer
// depends on the interface, so it sends no signal here.
void WDialerKey::interfaceValueChanged(int value)
{
    if (value == WInterfaceFollowers::TextColor) {
        if (!isSet(TextColorSet))
            emit textColorChanged();
        if (!isSet(ImageTextColorSet))
            emit imageTextColorChanged();
    } else if (value == WInterfaceFollowers::AccentColor) {
        if (!isSet(SecondaryTextColorSet))
            emit secondaryTextColorChanged();
        if (!isSet(BorderColorSet))
            emit borderColorChanged();
    }
}

// The caller works out the old effective colour as an argument, before the flag is set; read
// afterwards it would already be the new one. Setting the colour that the default gives sends no
// signal but still pins it, so later changes of the default pass it by.
void WDialerKey::setFollowed(Followed which, QColor &member, const QColor &color, const QColor &was,
                             void (WDialerKey::*changed)())
{
    m_set |= which;
    member = color;
    if (color != was)
        emit(this->*changed)();
}

void WDialerKey::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The default text size is half the width: going from 30 to 60 wide moves it from 15 to 30. A
    // change of height alone leaves it as it was.
    if (!isSet(ButtonTextSizeSet) && newGeometry.width() != oldGeometry.width())
        emit buttonTextSizeChanged();
}

// The three answers are taken before the change and asked for again after it. Setting text "5" on
// a button with m_hasText on and no text yet turns showsLabels() from false to true, so its signal
// goes out and the labels are made. The setter sends its own signal last, when the parts are up to
// date.
template<typename Change>
void WDialerKey::withDerived(Change change)
{
    const bool pressedImage = showsPressedImage();
    const bool face = showsFace();
    const bool labels = showsLabels();
    change();
    if (pressedImage != showsPressedImage())
        emit showsPressedImageChanged();
    if (face != showsFace())
        emit showsFaceChanged();
    if (labels != showsLabels())
        emit showsLabelsChanged();
    if (face != showsFace() || labels != showsLabels())
        updateParts();
}

bool WDialerKey::showsPressedImage() const
{
    // Every state other than "RELEASED" counts as pressed, an empty one included.
    return m_buttonState != QLatin1String("RELEASED") && !m_imageWhenPressed.isEmpty();
}

bool WDialerKey::showsFace() const
{
    // A button once pressed keeps its face while m_wasPressed is set; otherwise a border or a
    // background that is not fully transparent calls for one.
    return m_wasPressed || m_borderWidth > 0 || m_backgroundColor.alpha() > 0;
}

bool WDialerKey::showsLabels() const
{
    // Secondary text plays no part, so a button with that alone gets no labels, and
    // setSecondaryText() can do without withDerived().
    return m_hasText && (!m_text.isEmpty() || !m_imageText.isEmpty());
}

void WDialerKey::setButtonState(const QString &state)
{
    if (state == m_buttonState)
        return;
    withDerived([&] { m_buttonState = state; });
    emit buttonStateChanged();
}

void WDialerKey::setWasHeld(bool held)
{
    if (change(m_wasHeld, held))
        emit wasHeldChanged();
}

void WDialerKey::setWasPressed(bool pressed)
{
    if (pressed == m_wasPressed)
        return;
    withDerived([&] { m_wasPressed = pressed; });
    emit wasPressedChanged();
}

void WDialerKey::setFiveSecondsMs(int ms)
{
    if (change(m_fiveSecondsMs, ms))
        emit fiveSecondsMsChanged();
}

void WDialerKey::setInset(qreal inset)
{
    if (change(m_inset, inset))
        emit insetChanged();
}

void WDialerKey::setText(const QString &text)
{
    if (text == m_text)
        return;
    withDerived([&] { m_text = text; });
    emit textChanged();
}

void WDialerKey::setSecondaryText(const QString &text)
{
    if (change(m_secondaryText, text))
        emit secondaryTextChanged();
}

void WDialerKey::setImageText(const QString &text)
{
    if (text == m_imageText)
        return;
    withDerived([&] { m_imageText = text; });
    emit imageTextChanged();
}

qreal WDialerKey::buttonTextSize() const
{
    return isSet(ButtonTextSizeSet) ? m_buttonTextSize : width() / 2;
}

void WDialerKey::setButtonTextSize(qreal size)
{
    // Read before the flag is set, while it can still be the width's half. Setting 15 on a button
    // 30 wide sends nothing, yet from then on resizing no longer changes the text size.
    const qreal was = buttonTextSize();
    m_set |= ButtonTextSizeSet;
    m_buttonTextSize = size;
    if (size != was)
        emit buttonTextSizeChanged();
}

void WDialerKey::setRadiusFactor(qreal factor)
{
    if (change(m_radiusFactor, factor))
        emit radiusFactorChanged();
}

void WDialerKey::setHasText(bool has)
{
    if (has == m_hasText)
        return;
    withDerived([&] { m_hasText = has; });
    emit hasTextChanged();
}

void WDialerKey::setHasImage(bool has)
{
    if (change(m_hasImage, has))
        emit hasImageChanged();
}

QColor WDialerKey::textColor() const
{
    return isSet(TextColorSet) ? m_textColor : interfaceText();
}

void WDialerKey::setTextColor(const QColor &color)
{
    setFollowed(TextColorSet, m_textColor, color, textColor(), &WDialerKey::textColorChanged);
}

QColor WDialerKey::imageTextColor() const
{
    return isSet(ImageTextColorSet) ? m_imageTextColor : interfaceText();
}

void WDialerKey::setImageTextColor(const QColor &color)
{
    setFollowed(ImageTextColorSet, m_imageTextColor, color, imageTextColor(),
                &WDialerKey::imageTextColorChanged);
}

QColor WDialerKey::secondaryTextColor() const
{
    return isSet(SecondaryTextColorSet) ? m_secondaryTextColor : interfaceAccent();
}

void WDialerKey::setSecondaryTextColor(const QColor &color)
{
    setFollowed(SecondaryTextColorSet, m_secondaryTextColor, color, secondaryTextColor(),
                &WDialerKey::secondaryTextColorChanged);
}

QColor WDialerKey::borderColor() const
{
    return isSet(BorderColorSet) ? m_borderColor : interfaceAccent();
}

void WDialerKey::setBorderColor(const QColor &color)
{
    setFollowed(BorderColorSet, m_borderColor, color, borderColor(),
                &WDialerKey::borderColorChanged);
}

void WDialerKey::setBorderWidth(int width)
{
    if (width == m_borderWidth)
        return;
    withDerived([&] { m_borderWidth = width; });
    emit borderWidthChanged();
    // The default margin depends on the border, so a border going from 0 to 2 turns it from "5" to
    // "3".
    if (!isSet(ShrinkMarginSet))
        emit shrinkMarginChanged();
}

void WDialerKey::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    withDerived([&] { m_backgroundColor = color; });
    emit backgroundColorChanged();
}

void WDialerKey::setImageNormal(const QString &path)
{
    if (change(m_imageNormal, path))
        emit imageNormalChanged();
}

void WDialerKey::setImageWhenPressed(const QString &path)
{
    if (path == m_imageWhenPressed)
        return;
    withDerived([&] { m_imageWhenPressed = path; });
    emit imageWhenPressedChanged();
}

void WDialerKey::setImageSize(qreal size)
{
    if (change(m_imageSize, size))
        emit imageSizeChanged();
}

void WDialerKey::setImageAlignTop(bool top)
{
    if (change(m_imageAlignTop, top))
        emit imageAlignTopChanged();
}

void WDialerKey::setIsImageOnlyButton(bool imageOnly)
{
    if (!change(m_isImageOnlyButton, imageOnly))
        return;
    emit isImageOnlyButtonChanged();
    // The default pressed and held colours switch between transparent and blue or red with this
    // flag, so their signals go out here unless a setter has fixed them.
    if (!isSet(ColorWhenPressedSet))
        emit colorWhenPressedChanged();
    if (!isSet(ColorWhenHeldSet))
        emit colorWhenHeldChanged();
}

QColor WDialerKey::colorWhenPressed() const
{
    if (isSet(ColorWhenPressedSet))
        return m_colorWhenPressed;
    return m_isImageOnlyButton ? QColor(Qt::transparent) : QColor(Qt::blue);
}

void WDialerKey::setColorWhenPressed(const QColor &color)
{
    // The default here comes from the image-only flag and not the interface, but the same rule of
    // pinning applies.
    setFollowed(ColorWhenPressedSet, m_colorWhenPressed, color, colorWhenPressed(),
                &WDialerKey::colorWhenPressedChanged);
}

QColor WDialerKey::colorWhenHeld() const
{
    if (isSet(ColorWhenHeldSet))
        return m_colorWhenHeld;
    return m_isImageOnlyButton ? QColor(Qt::transparent) : QColor(Qt::red);
}

void WDialerKey::setColorWhenHeld(const QColor &color)
{
    setFollowed(ColorWhenHeldSet, m_colorWhenHeld, color, colorWhenHeld(),
                &WDialerKey::colorWhenHeldChanged);
}

QString WDialerKey::shrinkMargin() const
{
    if (isSet(ShrinkMarginSet))
        return m_shrinkMargin;
    return m_borderWidth == 0 ? QStringLiteral("5") : QStringLiteral("3");
}

void WDialerKey::setShrinkMargin(const QString &margin)
{
    // The same steps as setFollowed(), written out because that one takes colours and this is a
    // string.
    const QString was = shrinkMargin();
    m_set |= ShrinkMarginSet;
    m_shrinkMargin = margin;
    if (margin != was)
        emit shrinkMarginChanged();
}
