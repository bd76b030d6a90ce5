// builder-peers: simulated processors and loudspeaker arrays for every
// processor and array of a design file, so the builder can go online on one
// machine. Each listens on its chassis's "ipAddress" and "serialPortNumber";
// addresses outside 127.0.0.0/8 are refused. --array-state picks the state
// each array answers from, by name.
// With --receive, a simulated mobile device also takes panel files on port
// 10056 and saves each one into the folder given. A network amplifier gets a
// simulated amplifier on port 80 of its address (HTTP and the meter stream),
// accepting the credentials of the file named by --credentials or by
// BUILDER_PEERS_CREDENTIALS (user name on the first line, password on the
// second), so they never appear on a command line.
// The main processor, when its title marks it "(QPD)", also relays for the
// network amplifiers: a simulated processor listens at its address on each
// amplifier's serial port, where the amplifier's transport connects.
#include "AmplifierPeer.h"
#include "ArrayPeer.h"
#include "HChassis.h"
#include "HRoot.h"
#include "MobileReceiverPeer.h"
#include "ProcessorPeer.h"
#include "XTKWHandler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

namespace {

// One socket to open, with the kind of peer that answers on it. With no flag set it is a plain
// processor. main tests the flags in the order amplifier, array, proxy, so an endpoint marked as
// both amplifier and array would be served as an amplifier.
struct Endpoint
{
    QString label;
    QHostAddress address;
    quint16 port = 0;
    bool array = false;
    bool amplifier = false;
    bool proxy = false;
};

// Both lines are taken as they stand, without trimming, so a trailing space becomes part of the
// name or password. Text mode has already turned "\r\n" into "\n". QStringList::value() gives an
// empty string for a line that is absent, so a file with one line still returns true, with an
// empty password.
bool readCredentials(const QString &path, QString *pUser, QString *pPassword, QString *pError)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *pError = QStringLiteral("cannot open the credentials file %1").arg(path);
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    *pUser = lines.value(0);
    *pPassword = lines.value(1);
    return true;
}

// Fills pRoot from the file while the parser runs. After a false return pError says why and the
// tree must not be used; main quits at that point.
bool readDesign(HRoot *pRoot, const QString &path, QString *pError)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *pError = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QXmlSimpleReader reader;
    // The source reads from the file during parse(), so the file has to outlive it. Declaring the
    // file first ensures that, since locals are destroyed in reverse order.
    QXmlInputSource source(&file);
    XTKWHandler handler;
    handler.install(&reader);
    handler.setRoot(pRoot);
    // The false turns off incremental parsing: this one call reads the whole document. It drives
    // the handler's callbacks, so the handler needs its reader and root before it.
    if (!reader.parse(&source, false)) {
        *pError = QStringLiteral("%1 is not a readable design file").arg(path);
        return false;
    }
    return true;
}

// The processors of the design, and its loudspeaker arrays marked as such.
QList<Endpoint> processorsOf(HRoot *pRoot, QString *pError)
{
    // One refused chassis discards the whole list. main opens no peer of the design until this
    // function and proxiesOf() have both finished, so a design that is partly unacceptable starts
    // none of its peers.
    QList<HNode *> nodes;
    pRoot->collectByCategory(QStringLiteral("Chassis"), &nodes);
    QList<Endpoint> out;
    for (HNode *pNode : std::as_const(nodes)) {
        // The category alone does not prove the type. The cast gives null for a node that is no
        // HChassis, and such a node is skipped without an error.
        auto *pChassis = qobject_cast<HChassis *>(pNode);
        if (!pChassis)
            continue;
        Endpoint endpoint;
        endpoint.label = pChassis->label();
        endpoint.array = pChassis->platform() == QLatin1String("KVL40R");
        endpoint.amplifier = pChassis->isAmplifier();
        bool portOk = false;
        // Read as uint, wider than a port, so that the range check below sees the real number:
        // 70000 is refused there instead of being cut down to 4464 by the conversion to quint16.
        // Text that is no number leaves portOk false.
        const uint port = pChassis->serialPort().toUInt(&portOk);
        // setAddress() comes first because it parses the text into the endpoint that isLoopback()
        // then examines. Text it cannot parse, such as a host name, ends in the same refusal as a
        // foreign address.
        if (!endpoint.address.setAddress(pChassis->ipAddress())
            || !ProcessorPeer::isLoopback(endpoint.address)) {
            *pError = QStringLiteral("refused: %1 has the address \"%2\", outside 127.0.0.0/8")
                          .arg(endpoint.label, pChassis->ipAddress());
            return {};
        }
        // Leaves before the port check, because an amplifier is served on port 80 whatever its
        // serial port says. That serial port matters only for a proxy, and proxiesOf() checks it
        // there.
        if (endpoint.amplifier) {
            endpoint.port = 80;
            out.append(endpoint);
            continue;
        }
        if (!portOk || port == 0 || port > 65535) {
            *pError = QStringLiteral("refused: %1 has the port \"%2\"")
                          .arg(endpoint.label, pChassis->serialPort());
            return {};
        }
        endpoint.port = quint16(port);
        out.append(endpoint);
    }
    // Gives an empty result a message in this case too, so the caller may take an empty list as
    // failure and always has something to print.
    if (out.isEmpty() && pError->isEmpty())
        *pError = QStringLiteral("the design holds no processor and no array");
    return out;
}

// The proxy of each network amplifier whose design has a QPD: the main
// processor's address on the amplifier's serial port.
QList<Endpoint> proxiesOf(HRoot *pRoot, QString *pError)
{
    // Unlike processorsOf(), an empty list is an ordinary result here, for a design without a
    // relaying processor. Failure shows only in pError, which the caller therefore has to pass in
    // empty.
    QList<HNode *> nodes;
    pRoot->collectByCategory(QStringLiteral("Chassis"), &nodes);
    QList<Endpoint> out;
    for (HNode *pNode : std::as_const(nodes)) {
        auto *pAmplifier = qobject_cast<HChassis *>(pNode);
        // The main chassis can be missing or of another type. Both cases give null, and the test
        // below then passes over this amplifier.
        auto *pMain = pAmplifier ? qobject_cast<HChassis *>(pAmplifier->mainChassis()) : nullptr;
        if (!pAmplifier || !pAmplifier->isAmplifier() || !pMain
            || !pMain->title().contains(QLatin1String("(QPD)")))
            continue;
        // The label comes from the amplifier, but the address comes from the main processor. Only
        // the proxy flag is set, so main does not take this endpoint for the amplifier itself,
        // which has its own entry from processorsOf().
        Endpoint endpoint;
        endpoint.label = pAmplifier->label();
        endpoint.proxy = true;
        bool portOk = false;
        const uint port = pAmplifier->serialPort().toUInt(&portOk);
        if (!endpoint.address.setAddress(pMain->ipAddress())
            || !ProcessorPeer::isLoopback(endpoint.address)) {
            *pError = QStringLiteral("refused: the proxy of %1 has the address \"%2\", outside "
                                     "127.0.0.0/8")
                          .arg(endpoint.label, pMain->ipAddress());
            return {};
        }
        if (!portOk || port == 0 || port > 65535) {
            *pError = QStringLiteral("refused: %1 has the port \"%2\"")
                          .arg(endpoint.label, pAmplifier->serialPort());
            return {};
        }
        endpoint.port = quint16(port);
        out.append(endpoint);
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("builder-peers"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated processors, one per processor of a design file, on loopback addresses."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("design"),
                                 QStringLiteral("The design file (.tkw)."),
                                 QStringLiteral("[design]"));
    const QCommandLineOption receive(
        QStringLiteral("receive"),
        QStringLiteral("Receive panel files and save them into <folder>."),
        QStringLiteral("folder"));
    const QCommandLineOption receiverAddress(
        QStringLiteral("receiver-address"),
        QStringLiteral("The loopback address of the mobile receiver (default 127.0.0.1)."),
        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption arrayState(
        QStringLiteral("array-state"),
        QStringLiteral("The state an array answers from: <state> for every array, or "
                       "<label>=<state> for one; states: %1 (default normal).")
            .arg(ArrayPeer::stateNames().join(QStringLiteral(", "))),
        QStringLiteral("state"));
    const QCommandLineOption credentials(
        QStringLiteral("credentials"),
        QStringLiteral("A file holding the amplifiers' user name and password, one a line."),
        QStringLiteral("file"));
    parser.addOptions({receive, receiverAddress, arrayState, credentials});
    parser.process(app);
    const bool receiving = parser.isSet(receive);
    // The design may be left out only when receiving. showHelp() prints the usage and ends the
    // process with code 2, so the code below can rely on at most one argument, and on exactly one
    // when not receiving.
    if (parser.positionalArguments().size() > 1
        || (!receiving && parser.positionalArguments().isEmpty()))
        parser.showHelp(2);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Lives on main's stack, so it keeps serving until exec() returns. Without --receive it never
    // listens.
    MobileReceiverPeer receiver;
    if (receiving) {
        const QString folder = parser.value(receive);
        const QHostAddress address(parser.value(receiverAddress));
        // Exit code 2 stands for input that cannot be used, such as a folder, address, design or
        // option value. Code 1 is kept for a socket that could not be opened.
        if (!QDir().mkpath(folder)) {
            err << "builder-peers: cannot make the folder " << folder << Qt::endl;
            return 2;
        }
        if (!ProcessorPeer::isLoopback(address)) {
            err << "builder-peers: refused: the receiver address \""
                << parser.value(receiverAddress) << "\" is outside 127.0.0.0/8" << Qt::endl;
            return 2;
        }
        receiver.setSaveFolder(folder);
        if (!receiver.listen(address)) {
            err << "builder-peers: cannot listen on " << address.toString() << ':'
                << MobileReceiverPeer::Port << Qt::endl;
            return 1;
        }
        // The lambda holds a reference to out, which is valid because the event loop runs inside
        // main. Qt::endl flushes each line, so a program reading through a pipe sees it at once.
        QObject::connect(&receiver, &MobileReceiverPeer::fileSaved, &app,
                         [&out](const QString &path) { out << "saved " << path << Qt::endl; });
        out << "mobile receiver " << address.toString() << ':' << MobileReceiverPeer::Port
            << Qt::endl;
        // Without a design the receiver is the only peer and serves from here. With one, "ready"
        // waits until the design's peers listen too.
        if (parser.positionalArguments().isEmpty()) {
            out << "ready" << Qt::endl;
            return app.exec();
        }
    }
    HRoot root;
    QString error;
    if (!readDesign(&root, parser.positionalArguments().constFirst(), &error)) {
        err << "builder-peers: " << error << Qt::endl;
        return 2;
    }
    QList<Endpoint> endpoints = processorsOf(&root, &error);
    if (endpoints.isEmpty()) {
        err << "builder-peers: " << error << Qt::endl;
        return 2;
    }
    // error is still empty here: each path in processorsOf() that sets it also returns an empty
    // list, which has ended the program above. Any text found after this call comes from the
    // proxies.
    const QList<Endpoint> proxies = proxiesOf(&root, &error);
    if (!error.isEmpty()) {
        err << "builder-peers: " << error << Qt::endl;
        return 2;
    }
    // Proxies go last so that every processor of the design already listens and stands in peers
    // when the loop below looks for one to share. With the opposite order a proxy could take the
    // main processor's own port first, and that processor's listen() would fail.
    endpoints += proxies;
    QString user;
    QString password;
    // The option wins over the environment variable, which is read only when the option is absent.
    const QString credentialsFile = parser.isSet(credentials)
                                        ? parser.value(credentials)
                                        : qEnvironmentVariable("BUILDER_PEERS_CREDENTIALS");
    if (!credentialsFile.isEmpty() && !readCredentials(credentialsFile, &user, &password, &error)) {
        err << "builder-peers: " << error << Qt::endl;
        return 2;
    }
    // The state of each array by its label ("" for every array).
    QHash<QString, QString> arrayStates;
    for (const QString &value : parser.values(arrayState)) {
        // Splits at the last '=', so a label may contain that sign itself: "A=B=unknown" gives the
        // label "A=B" and the state "unknown". With no '=' the index is -1 and the whole value is
        // the state name.
        const qsizetype equals = value.lastIndexOf(QLatin1Char('='));
        const QString name = equals < 0 ? value : value.mid(equals + 1);
        if (!ArrayPeer::stateNames().contains(name)) {
            err << "builder-peers: unknown array state \"" << name
                << "\" (states: " << ArrayPeer::stateNames().join(QStringLiteral(", ")) << ')'
                << Qt::endl;
            return 2;
        }
        // insert() replaces an earlier entry, so the last option given for a label wins.
        arrayStates.insert(equals < 0 ? QString() : value.left(equals), name);
    }
    // Holds only ProcessorPeer objects, for the proxy lookup below. It does not own them: every
    // peer is a child of app and is destroyed with it.
    QList<ProcessorPeer *> peers;
    for (const Endpoint &endpoint : endpoints) {
        if (endpoint.amplifier) {
            auto *pAmplifier = new AmplifierPeer(&app);
            if (!credentialsFile.isEmpty())
                pAmplifier->setCredentials(user, password);
            if (!pAmplifier->listen(endpoint.address, endpoint.port)) {
                err << "builder-peers: cannot listen on " << endpoint.address.toString()
                    << ":80; an amplifier needs root or a lower "
                       "net.ipv4.ip_unprivileged_port_start"
                    << Qt::endl;
                return 1;
            }
            pAmplifier->setFrameRate(4);
            out << endpoint.label << ' ' << endpoint.address.toString() << ":80 amplifier"
                << Qt::endl;
            continue;
        }
        if (endpoint.array) {
            // The array's own entry comes first, then the entry for every array, then "normal".
            // With "--array-state unknown --array-state Array=normal", the array labelled Array
            // answers as normal and the others as unknown.
            const QString name = arrayStates.value(
                endpoint.label, arrayStates.value(QString(), QStringLiteral("normal")));
            ArrayPeer::State state;
            // The name is either one that passed the check on the options above or the default.
            ArrayPeer::namedState(name, &state);
            auto *pArray = new ArrayPeer(&app);
            pArray->setState(state);
            if (!pArray->listen(endpoint.address, endpoint.port)) {
                err << "builder-peers: cannot listen on " << endpoint.address.toString() << ':'
                    << endpoint.port << " (UDP)" << Qt::endl;
                return 1;
            }
            out << endpoint.label << ' ' << endpoint.address.toString() << ':' << endpoint.port
                << " array " << name << Qt::endl;
            continue;
        }
        if (endpoint.proxy) {
            // The main processor's own peer relays when it listens on that port.
            bool listening = false;
            for (const ProcessorPeer *pPeer : std::as_const(peers))
                listening =
                    listening
                    || (pPeer->address() == endpoint.address && pPeer->port() == endpoint.port);
            if (listening) {
                out << endpoint.label << " proxy " << endpoint.address.toString() << ':'
                    << endpoint.port << Qt::endl;
                continue;
            }
        }
        auto *pPeer = new ProcessorPeer(&app);
        if (!pPeer->listen(endpoint.address, endpoint.port)) {
            err << "builder-peers: cannot listen on " << endpoint.address.toString() << ':'
                << endpoint.port << Qt::endl;
            return 1;
        }
        out << endpoint.label << (endpoint.proxy ? " proxy " : " ") << endpoint.address.toString()
            << ':' << endpoint.port << Qt::endl;
        // Proxy peers are recorded as well, so two amplifiers with the same serial port behind one
        // main processor share a single listener instead of failing on the second listen().
        peers.append(pPeer);
    }
    // Printed only after every listen() has succeeded, so whoever started the program can wait for
    // this line and then connect.
    out << "ready" << Qt::endl;
    return app.exec();
}
