// The interface's values as widgets follow them: one connection per value
// and interface object, each follower told of the values it follows, in the
// order it began to, until it stops or is gone.
#include <QtTest>

#include "WInterfaceFollowers.h"

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Has a property and a change signal for each value the tests set. With MEMBER and NOTIFY, the
// signal is sent only when the stored value really changes, so a test has to set something other
// than the starting value.
class Interface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor textColor MEMBER m_textColor NOTIFY textColorChanged)
    Q_PROPERTY(double textSize MEMBER m_textSize NOTIFY textSizeChanged)
    Q_PROPERTY(QColor fieldColor MEMBER m_fieldColor NOTIFY fieldColorChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor NOTIFY borderColorChanged)
    Q_PROPERTY(double controlRadius MEMBER m_controlRadius NOTIFY controlRadiusChanged)
    Q_PROPERTY(double pixelScale MEMBER m_pixelScale NOTIFY pixelScaleChanged)

public:
    // Starts as an invalid colour, so the first real colour set is a change and is signalled.
    QColor m_textColor;
    double m_textSize = 0;
    QColor m_fieldColor;
    QColor m_borderColor;
    double m_controlRadius = 0;
    double m_pixelScale = 1;

    // QObject::receivers() is protected, hence this way in. It counts the connections to the
    // signal, not the followers behind them.
    int textColorReceivers() const { return receivers(SIGNAL(textColorChanged())); }

signals:
    void textColorChanged();
    void textSizeChanged();
    void fieldColorChanged();
    void borderColorChanged();
    void controlRadiusChanged();
    void pixelScaleChanged();
};

using Log = QList<QPair<int, int>>; // follower, value

// Opens the base class's calls to the tests and writes each value told into a log that several
// followers share, so that the order between them can be compared too.
class Follower final : public WInterfaceFollower
{
public:
    Follower(int id, Log *log)
        : m_id(id)
        , m_pLog(log)
    {
    }
    // Does not unfollow by itself: the tests that delete followers while they still follow rely on
    // the base class to take them off the list.
    ~Follower() = default;

    void follow(QObject *interfaceObject, quint32 values)
    {
        followInterface(interfaceObject, values);
    }
    void unfollow(quint32 values) { unfollowInterface(values); }
    quint32 followed() const { return followedValues(); }

    // Logs before it runs the callback, so whatever the callback does to other followers comes
    // after this entry.
    void interfaceValueChanged(int value) override
    {
        m_pLog->append({m_id, value});
        // Calling an empty std::function throws, and most followers here have none set.
        if (onChange)
            onChange();
    }

    std::function<void()> onChange;

private:
    int m_id;
    // Not owned. The log must outlive the follower, so each test declares it first.
    Log *m_pLog;
};

constexpr quint32 bit(WInterfaceFollowers::Value value)
{
    return WInterfaceFollowers::bit(value);
}

} // namespace

class tst_WInterfaceFollowers : public QObject
{
    Q_OBJECT

private slots:
    void eachFollowerToldOfWhatItFollows_data();
    void eachFollowerToldOfWhatItFollows();
    void oneConnectionPerValueForAllFollowers();
    void followersThatStopOrGoAreToldNoMore();
    void changesDuringAChangeKeepTheList();
    void interfaceGoneBeforeItsFollowers();
};

void tst_WInterfaceFollowers::eachFollowerToldOfWhatItFollows_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    // The whole log expected after one change: follower id and value, in the order told.
    QTest::addColumn<Log>("told");
    using F = WInterfaceFollowers;
    // Two followers share this value. Follower 1 began before follower 3 and so is told first.
    QTest::newRow("text colour") << QByteArray("textColor") << QVariant(QColor(Qt::red))
                                 << Log{{1, F::TextColor}, {3, F::TextColor}};
    QTest::newRow("text size") << QByteArray("textSize") << QVariant(15.0) << Log{{1, F::TextSize}};
    QTest::newRow("fill") << QByteArray("fieldColor") << QVariant(QColor(Qt::blue))
                          << Log{{2, F::FieldColor}};
    QTest::newRow("border") << QByteArray("borderColor") << QVariant(QColor(Qt::green))
                            << Log{{2, F::BorderColor}};
    QTest::newRow("radius") << QByteArray("controlRadius") << QVariant(4.0)
                            << Log{{2, F::ControlRadius}};
    // Nobody follows the scale, so its change must leave the log empty.
    QTest::newRow("scale, followed by none") << QByteArray("pixelScale") << QVariant(2.0) << Log{};
}

void tst_WInterfaceFollowers::eachFollowerToldOfWhatItFollows()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(Log, told);
    using F = WInterfaceFollowers;
    Interface intrf;
    Log log;
    Follower first(1, &log);
    Follower second(2, &log);
    Follower third(3, &log);
    first.follow(&intrf, bit(F::TextColor));
    first.follow(&intrf, bit(F::TextSize)); // added to what it follows
    second.follow(&intrf, bit(F::FieldColor) | bit(F::BorderColor) | bit(F::ControlRadius));
    third.follow(&intrf, bit(F::TextColor));
    // A second follow() adds its bits to those already followed. Had it replaced them, only the
    // text size would be left.
    QCOMPARE(first.followed(), bit(F::TextColor) | bit(F::TextSize));
    // setProperty() returns false for a name that is not declared, so a misspelt row fails here
    // and does not pass as a change nobody was told of.
    QVERIFY(intrf.setProperty(property.constData(), value));
    QCOMPARE(log, told);
}

void tst_WInterfaceFollowers::oneConnectionPerValueForAllFollowers()
{
    Interface intrf;
    Log log;
    std::vector<std::unique_ptr<Follower>> followers;
    for (int i = 0; i < 50; ++i) {
        followers.push_back(std::make_unique<Follower>(i, &log));
        followers.back()->follow(&intrf, bit(WInterfaceFollowers::TextColor));
    }
    // Fifty followers, one receiver: the shared connection hands the change on. A count of 50
    // would mean that each follower had connected by itself.
    QCOMPARE(intrf.textColorReceivers(), 1);
    intrf.setProperty("textColor", QColor(Qt::red));
    QCOMPARE(log.size(), 50);
    // The size alone would not show a follower told twice and another left out. Comparing each id
    // also checks the order.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(log.at(i).first, i);
}

void tst_WInterfaceFollowers::followersThatStopOrGoAreToldNoMore()
{
    using F = WInterfaceFollowers;
    Interface intrf;
    Log log;
    std::vector<std::unique_ptr<Follower>> followers;
    for (int i = 0; i < 40; ++i) {
        followers.push_back(std::make_unique<Follower>(i, &log));
        followers.back()->follow(&intrf, bit(F::TextColor) | bit(F::TextSize));
    }
    // One stops following the size only; most go, as a closed panel's do,
    // so that the list is swept while the rest still follow.
    followers.at(1)->unfollow(bit(F::TextSize));
    QCOMPARE(followers.at(1)->followed(), bit(F::TextColor));
    // Deletes followers 2 to 37, 36 of the 40, without an unfollow. Left are 0, 1, 38 and 39.
    for (int i = 2; i < 38; ++i)
        followers.at(i).reset();
    // Stops following everything but stays alive, unlike those just deleted, so that it can start
    // again below.
    followers.at(38)->unfollow(bit(F::TextColor) | bit(F::TextSize));
    QCOMPARE(followers.at(38)->followed(), 0u);

    intrf.setProperty("textSize", 20.0);
    // Follower 1 gave up the size and 38 gave up both values, which leaves 0 and 39.
    QCOMPARE(log, (Log{{0, F::TextSize}, {39, F::TextSize}}));
    log.clear();
    intrf.setProperty("textColor", QColor(Qt::red));
    // Follower 1 is told here, since it gave up the size only.
    QCOMPARE(log, (Log{{0, F::TextColor}, {1, F::TextColor}, {39, F::TextColor}}));

    // A follower that starts again is told after those still following.
    log.clear();
    // It joins at the end again, so 38 comes after 39: the order is that of joining, not of the
    // ids or of the first time.
    followers.at(38)->follow(&intrf, bit(F::TextColor));
    intrf.setProperty("textColor", QColor(Qt::blue));
    QCOMPARE(log,
             (Log{{0, F::TextColor}, {1, F::TextColor}, {39, F::TextColor}, {38, F::TextColor}}));
}

void tst_WInterfaceFollowers::changesDuringAChangeKeepTheList()
{
    using F = WInterfaceFollowers;
    Interface intrf;
    Log log;
    auto first = std::make_unique<Follower>(1, &log);
    auto second = std::make_unique<Follower>(2, &log);
    auto third = std::make_unique<Follower>(3, &log);
    // Declared outside the callback so that the new follower lives on after the change that made
    // it.
    std::unique_ptr<Follower> late;
    for (Follower *f : {first.get(), second.get(), third.get()})
        f->follow(&intrf, bit(F::TextColor));
    // The first, told, deletes the second and makes a new follower: the
    // second is told no more, the new one from the next change on.
    first->onChange = [&] {
        // Lets the callback act on the first change only. On the second it would otherwise replace
        // follower 4 in the middle of a change that 4 is still to be told of.
        if (late)
            return;
        // The second is next in turn while the list is being walked, so the walk must not reach
        // for the follower just deleted.
        second.reset();
        late = std::make_unique<Follower>(4, &log);
        late->follow(&intrf, bit(F::TextColor));
    };
    intrf.setProperty("textColor", QColor(Qt::red));
    QCOMPARE(log, (Log{{1, F::TextColor}, {3, F::TextColor}}));
    log.clear();
    intrf.setProperty("textColor", QColor(Qt::blue));
    // The first three places keep their order, without the deleted one, and follower 4 comes last
    // because it joined last.
    QCOMPARE(log, (Log{{1, F::TextColor}, {3, F::TextColor}, {4, F::TextColor}}));
}

void tst_WInterfaceFollowers::interfaceGoneBeforeItsFollowers()
{
    using F = WInterfaceFollowers;
    Log log;
    Follower follower(1, &log);
    auto intrf = std::make_unique<Interface>();
    follower.follow(intrf.get(), bit(F::FieldColor));
    intrf.reset();
    // The follower outlives the interface and must be left following nothing, so that it holds on
    // to no deleted object.
    QCOMPARE(follower.followed(), 0u);
    // A new interface object has followers of its own from the start.
    Interface next;
    Follower other(2, &log);
    other.follow(&next, bit(F::FieldColor));
    // A follower that lost its interface can take up another. Only the border is asked for, and
    // the field colour it followed before must not come along.
    follower.follow(&next, bit(F::BorderColor));
    next.setProperty("fieldColor", QColor(Qt::red));
    next.setProperty("borderColor", QColor(Qt::red));
    // The entries stand in the order of the two changes. Follower 1 hears nothing of the field
    // colour, as its earlier wish ended with the old object.
    QCOMPARE(log, (Log{{2, F::FieldColor}, {1, F::BorderColor}}));
}

QTEST_MAIN(tst_WInterfaceFollowers)
#include "tst_WInterfaceFollowers.moc"
