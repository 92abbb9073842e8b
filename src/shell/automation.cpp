#include "shell/automation.h"

#include "document/model.h"
#include "document/model_face.h"
#include "model/BRAO.h"
#include "model/ObjectLifetime.h"
#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_razitko.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFileInfo>
#include <QThread>
#include <QRegularExpression>
#include <unistd.h>

namespace {

// The prompt in force while a client's call runs: nothing waits for a
// user.  Messages are collected for the call's error; a question gets the
// answer that changes nothing.
class TAutomationPrompt : public IUserPrompt
{
public:
    TAutomationPrompt() : m_previous(&userPrompt()) { setUserPrompt(this); }
    ~TAutomationPrompt() override { setUserPrompt(m_previous); }
    TAutomationPrompt(const TAutomationPrompt &) = delete;
    TAutomationPrompt &operator=(const TAutomationPrompt &) = delete;

    void showMessage(const QString &text, Icon) override { Messages << text; }
    Answer ask(const QString &text, Buttons buttons, Icon) override
    {
        Messages << text;
        return buttons == YesNoCancel || buttons == YesNoCancelAll ? Cancel : buttons == YesNo ? No : Ok;
    }
    void processEvents() override {}

    QString Text() const { return Messages.join(QLatin1Char('\n')); }
    QStringList Messages;

private:
    IUserPrompt *m_previous;
};

TVariant toVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return TVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar: return TVariant(value.toInt());
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return TVariant(int(v));
        return TVariant(value.toDouble());
    }
    case QMetaType::Double: return TVariant(value.toDouble());
    default: return TVariant(value.toString());
    }
}

QVariant fromVariant(const TVariant &value)
{
    switch (value.Type()) {
    case BRST_INT: return value.AsInt();
    case BRST_REAL:
    case BRST_DATE: return value.AsReal();
    case BRST_BOOL: return value.AsBool();
    case BRST_STRING: return value.AsString();
    default: return QString();
    }
}

} // namespace

// ---------------------------------------------------------------- a model

TAutomationModel::TAutomationModel(TAutomationServer &server, TModel *model, QObject *parent)
    : QObject(parent), m_server(server), m_model(model)
{
}

void TAutomationModel::fail(QDBusError::ErrorType type, const QString &text)
{
    m_failed = true;
    LastError = text;
    if (calledFromDBus())
        sendErrorReply(type, text);
}

bool TAutomationModel::ready()
{
    if (!m_server.CallerAllowed(*this))
        return false;
    if (!m_model) {
        fail(QDBusError::UnknownObject, QStringLiteral("Model už není otevřen"));
        return false;
    }
    return true;
}

template <class Get>
auto TAutomationModel::guarded(Get get) -> decltype(get())
{
    try {
        return get();
    } catch (const EBrindleError &e) {
        fail(QDBusError::Failed, e.message());
    }
    return {};
}

QDBusObjectPath TAutomationModel::objectPath(TBRAO *object) { return m_server.PathOfObject(object); }

#define FACE_COUNT(Name)                                                                                                \
    int TAutomationModel::Name() { return ready() ? TModelFace(*m_model).Name() : 0; }
#define FACE_OBJECT(Name)                                                                                               \
    QDBusObjectPath TAutomationModel::Name(int i)                                                                       \
    {                                                                                                                   \
        if (!ready())                                                                                                   \
            return QDBusObjectPath(QStringLiteral("/"));                                                                \
        return guarded([&] { return objectPath(TModelFace(*m_model).Name(i)); });                                       \
    }
#define FACE_TEXT(Name)                                                                                                 \
    QString TAutomationModel::Name() { return ready() ? TModelFace(*m_model).Name() : QString(); }                    \
    void TAutomationModel::Set##Name(const QString &value)                                                             \
    {                                                                                                                   \
        if (ready())                                                                                                    \
            TModelFace(*m_model).Set##Name(value);                                                                      \
    }
#define FACE_DATE(Name)                                                                                                 \
    double TAutomationModel::Name() { return ready() ? TModelFace(*m_model).Name() : 0.0; }                           \
    void TAutomationModel::Set##Name(double value)                                                                     \
    {                                                                                                                   \
        if (ready())                                                                                                    \
            TModelFace(*m_model).Set##Name(value);                                                                      \
    }

FACE_COUNT(AttribCount)
FACE_OBJECT(Attrib)
FACE_COUNT(EntityCount)
FACE_OBJECT(Entities)
FACE_COUNT(RelCount)
FACE_OBJECT(Rel)
FACE_COUNT(DictCount)
FACE_OBJECT(DictIt)
FACE_COUNT(TypeCount)
FACE_OBJECT(TypeIt)
FACE_COUNT(IndexCount)
FACE_OBJECT(Index)
FACE_COUNT(IndexItemsCount)
FACE_OBJECT(IndexItem)
FACE_COUNT(TriggersCount)
FACE_OBJECT(Trigger)
FACE_OBJECT(FindEntOid)
FACE_OBJECT(FindAttrOid)
FACE_OBJECT(FindRelOid)
FACE_OBJECT(FindDictItOid)
FACE_OBJECT(FindTypeItOID)
FACE_OBJECT(FindIndexOid)
FACE_OBJECT(FindIndexItOid)
FACE_COUNT(AlterKeysCount)
FACE_OBJECT(AlterKey)
FACE_OBJECT(AlterKeyItem)
FACE_TEXT(ModelFileName)
FACE_TEXT(ScriptBefore)
FACE_TEXT(ScriptAfter)
FACE_TEXT(ModelName)
FACE_TEXT(ProjectName)
FACE_TEXT(Version)
FACE_TEXT(Author)
FACE_TEXT(Company)
FACE_DATE(ModelCreated)
FACE_DATE(ModelModified)

int TAutomationModel::AlterKeyItemsCount(int unused) { return ready() ? TModelFace(*m_model).AlterKeyItemsCount(unused) : 0; }
bool TAutomationModel::Changed() { return ready() && m_model->Changed; }

void TAutomationModel::RedrawDesign()
{
    if (ready())
        TModelFace(*m_model).RedrawDesign();
}

QString TAutomationModel::DatType(int attributeId)
{
    if (!ready())
        return {};
    return guarded([&] { return TModelFace(*m_model).DatType(attributeId); });
}

QString TAutomationModel::Members() { return ready() ? m_model->MembersText() : QString(); }

void TAutomationModel::SaveToFile(const QString &fileName)
{
    if (!ready())
        return;
    if (fileName.trimmed().isEmpty() || QFileInfo(fileName).isDir()) {
        fail(QDBusError::InvalidArgs, QStringLiteral("Neplatný název souboru: \"%1\"").arg(fileName));
        return;
    }
    // A read-only question is answered "no" here: the save fails with the
    // question as its reason instead of waiting for somebody to answer.
    TAutomationPrompt prompt;
    try {
        if (TModelFace(*m_model).SaveToFile(fileName))
            return;
    } catch (const EBrindleError &e) {
        // A failed write comes back as the call's error; it must not end
        // the program from inside the bus dispatch.
        prompt.Messages << e.message();
    }
    fail(QDBusError::Failed, prompt.Text().isEmpty() ? QStringLiteral("Model se nepodařilo uložit do %1").arg(fileName)
                                                     : prompt.Text());
}

void TAutomationModel::Save()
{
    if (!ready())
        return;
    TAutomationPrompt prompt;
    try {
        if (TModelFace(*m_model).Save())
            return;
    } catch (const EBrindleError &e) {
        prompt.Messages << e.message();
    }
    fail(QDBusError::Failed, prompt.Text().isEmpty() ? QStringLiteral("Model se nepodařilo uložit") : prompt.Text());
}

void TAutomationModel::ModelClose()
{
    if (!ready())
        return;
    m_server.ModelClose(m_server.PathOf(m_model));
}

QDBusVariant TAutomationModel::Call(const QString &member, const QVariantList &arguments)
{
    m_failed = false;
    if (!ready())
        return {};
    const TLateBoundResult r = m_server.CallMember(m_model, member, arguments);
    if (!r.Ok) {
        fail(r.ErrorType, r.Error);
        return {};
    }
    return QDBusVariant(m_server.ToClient(r.Value));
}

QDBusVariant TAutomationModel::Evaluate(const QString &path)
{
    m_failed = false;
    if (!ready())
        return {};
    // Name or Name(arg, ...), joined by dots; an argument is a whole number,
    // a number or a text in single or double quotes.
    static const QRegularExpression step(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*(?:\(([^()]*)\))?\s*(?:\.|$))"));
    static const QRegularExpression argument(QStringLiteral(R"re(^\s*(?:'([^']*)'|"([^"]*)"|([-+]?[0-9]+)|([-+]?[0-9]*\.[0-9]+))\s*$)re"));
    TBRAO *object = m_model;
    qsizetype at = 0;
    while (true) {
        const QRegularExpressionMatch m = step.match(QStringView(path).mid(at));
        if (!m.hasMatch() || m.capturedLength() == 0) {
            fail(QDBusError::InvalidArgs, QStringLiteral("Nesrozumitelná cesta \"%1\" od znaku %2").arg(path).arg(at + 1));
            return {};
        }
        QVariantList args;
        if (m.capturedLength(2) > 0 || !m.captured(2).isNull()) {
            const QString list = m.captured(2);
            if (!list.trimmed().isEmpty()) {
                for (const QString &part : list.split(QLatin1Char(','))) {
                    const QRegularExpressionMatch a = argument.match(part);
                    if (!a.hasMatch()) {
                        fail(QDBusError::InvalidArgs, QStringLiteral("Nesrozumitelný argument \"%1\"").arg(part.trimmed()));
                        return {};
                    }
                    if (!a.captured(1).isNull() || !a.captured(2).isNull())
                        args << (a.captured(1).isNull() ? a.captured(2) : a.captured(1));
                    else if (!a.captured(3).isNull())
                        args << a.captured(3).toLongLong();
                    else
                        args << a.captured(4).toDouble();
                }
            }
        }
        at += m.capturedLength();
        const bool last = at >= path.size();
        if (last && m.captured(0).trimmed().endsWith(QLatin1Char('.'))) {
            fail(QDBusError::InvalidArgs, QStringLiteral("Nesrozumitelná cesta \"%1\" od znaku %2").arg(path).arg(at + 1));
            return {};
        }
        const TLateBoundResult r = m_server.CallMember(object, m.captured(1), args);
        if (!r.Ok) {
            fail(r.ErrorType, r.Error);
            return {};
        }
        if (last)
            return QDBusVariant(m_server.ToClient(r.Value));
        if (r.Value.Type() != BRST_DISP || !r.Value.AsObject()) {
            fail(QDBusError::InvalidArgs, QStringLiteral("%1 není objekt").arg(m.captured(1)));
            return {};
        }
        object = r.Value.AsObject();
    }
}

// ---------------------------------------------------------------- the server

TAutomationServer::TAutomationServer(IAutomationHost &host, const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_host(host), m_connection(connection)
{
    m_modelObjects = new TAutomationObjects(*this, this);
    m_listener = TBraoLifetime::AddListener([this](TBRAO *freed) { forget(freed); });
}

TAutomationServer::~TAutomationServer()
{
    TBraoLifetime::RemoveListener(m_listener);
    m_connection.unregisterObject(QString::fromLatin1(kAutomationPath));
    m_connection.unregisterObject(QString::fromLatin1(kObjectsPath), QDBusConnection::UnregisterTree);
    for (TAutomationModel *o : std::as_const(m_objects))
        m_connection.unregisterObject(o->objectName());
}

bool TAutomationServer::Register(QString *error, bool takeServiceName)
{
    if (!m_connection.isConnected()) {
        if (error)
            *error = m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerObject(QString::fromLatin1(kAutomationPath), this, QDBusConnection::ExportAllSlots)) {
        if (error)
            *error = m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kObjectsPath), m_modelObjects, QDBusConnection::SubPath)) {
        if (error)
            *error = m_connection.lastError().message();
        return false;
    }
    if (takeServiceName && !m_connection.registerService(QString::fromLatin1(kAutomationService))) {
        if (error)
            *error = m_connection.lastError().message();
        return false;
    }
    return true;
}

bool TAutomationServer::CallerAllowed(const QDBusContext &context)
{
    if (!context.calledFromDBus())
        return true;
    // The session bus is the user's, but its socket may be reachable by
    // others (a shared or forwarded bus): serve our own user only.
    const QDBusReply<uint> uid = context.connection().interface()->serviceUid(context.message().service());
    if (uid.isValid() && uid.value() == uint(::getuid()))
        return true;
    context.sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Přístup odepřen: volající běží pod jiným uživatelem"));
    return false;
}

bool TAutomationServer::CallerAllowed(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QDBusReply<uint> uid = connection.interface()->serviceUid(message.service());
    if (uid.isValid() && uid.value() == uint(::getuid()))
        return true;
    connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                             QStringLiteral("Přístup odepřen: volající běží pod jiným uživatelem")));
    return false;
}

QDBusObjectPath TAutomationServer::PathOfObject(TBRAO *object)
{
    if (!object)
        return QDBusObjectPath(QStringLiteral("/"));
    for (TModel *m : m_host.Models())
        if (static_cast<TBRAO *>(m) == object)
            return PathOf(m);
    return QDBusObjectPath(m_modelObjects->PathOf(object));
}

QVariant TAutomationServer::ToClient(const TVariant &value)
{
    if (value.Type() == BRST_DISP)
        return QVariant::fromValue(PathOfObject(value.AsObject()));
    return fromVariant(value);
}

TLateBoundResult TAutomationServer::CallMember(TBRAO *object, const QString &member, const QVariantList &arguments)
{
    TLateBoundResult r;
    int id = -1;
    if (object->GetIDsOfNames(member, id) != S_OK) {
        r.ErrorType = QDBusError::UnknownMethod;
        r.Error = QStringLiteral("Objekt %1 nezná člen %2").arg(object->GetInterfaceName(), member);
        return r;
    }
    TVariantList args;
    for (const QVariant &a : arguments) {
        const QVariant v = a.canConvert<QDBusVariant>() ? a.value<QDBusVariant>().variant() : a;
        if (v.userType() == qMetaTypeId<QDBusObjectPath>()) {
            // An object the client was given, passed back by its path.
            const QString path = v.value<QDBusObjectPath>().path();
            TBRAO *o = m_modelObjects->ObjectAt(path);
            if (!o)
                o = modelAt(QDBusObjectPath(path));
            if (!o && path != QLatin1String("/")) {
                r.ErrorType = QDBusError::InvalidArgs;
                r.Error = QStringLiteral("Objekt %1 neexistuje").arg(path);
                return r;
            }
            args.push_back(TVariant(o));
            continue;
        }
        args.push_back(toVariant(v));
    }
    TAutomationPrompt prompt;
    try {
        const HRESULT hr = object->Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &r.Value);
        if (hr != S_OK) {
            r.ErrorType = QDBusError::NotSupported;
            r.Error = QStringLiteral("Člen %1 nelze zavolat").arg(member);
            return r;
        }
    } catch (const BRAO_Exception &e) {
        r.Error = e.Source.isEmpty() ? e.message() : QStringLiteral("%1: %2").arg(e.Source, e.message());
        return r;
    } catch (const EBrindleError &e) {
        r.Error = e.message();
        return r;
    }
    r.Ok = true;
    return r;
}

// ------------------------------------------------------------ model objects

TAutomationObjects::TAutomationObjects(TAutomationServer &server, QObject *parent)
    : QDBusVirtualObject(parent), m_server(server)
{
}

QString TAutomationObjects::PathOf(TBRAO *object)
{
    quint64 &id = m_ids[object];
    if (id == 0) {
        id = m_nextId++;
        m_objects.insert(id, object);
    }
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(kObjectsPath)).arg(id);
}

TBRAO *TAutomationObjects::ObjectAt(const QString &path) const
{
    const QString prefix = QString::fromLatin1(kObjectsPath) + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return nullptr;
    bool ok = false;
    const quint64 id = QStringView(path).mid(prefix.size()).toULongLong(&ok);
    return ok ? m_objects.value(id) : nullptr;
}

void TAutomationObjects::Forget(TBRAO *freed)
{
    const auto it = m_ids.constFind(freed);
    if (it == m_ids.cend())
        return;
    m_objects.remove(*it);
    m_ids.erase(it);
}

QString TAutomationObjects::introspect(const QString &path) const
{
    if (!ObjectAt(path))
        return {};
    return QStringLiteral(
        "<interface name=\"net.brindle2.Object\">"
        "<method name=\"Call\"><arg name=\"member\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"arguments\" type=\"av\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
        "<method name=\"InterfaceName\"><arg type=\"s\" direction=\"out\"/></method>"
        "<method name=\"Members\"><arg type=\"s\" direction=\"out\"/></method>"
        "</interface>");
}

bool TAutomationObjects::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // The model lives on the GUI thread: a call that arrives elsewhere is
    // served there, and answered from there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, message, connection] { handle(message, connection); }, Qt::QueuedConnection);
        return true;
    }
    handle(message, connection);
    return true;
}

void TAutomationObjects::handle(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (!m_server.CallerAllowed(message, connection))
        return;
    const auto reply = [&](const QVariant &value) { connection.send(message.createReply(value)); };
    const auto error = [&](QDBusError::ErrorType type, const QString &text) {
        connection.send(message.createErrorReply(type, text));
    };
    if (!message.interface().isEmpty() && message.interface() != QLatin1String("net.brindle2.Object")) {
        error(QDBusError::UnknownInterface, QStringLiteral("Neznámé rozhraní %1").arg(message.interface()));
        return;
    }
    TBRAO *object = ObjectAt(message.path());
    if (!object) {
        error(QDBusError::UnknownObject, QStringLiteral("Objekt %1 už neexistuje").arg(message.path()));
        return;
    }
    const QString member = message.member();
    const QVariantList args = message.arguments();
    if (member == QLatin1String("InterfaceName") && args.isEmpty()) {
        reply(object->GetInterfaceName());
        return;
    }
    if (member == QLatin1String("Members") && args.isEmpty()) {
        reply(object->MembersText());
        return;
    }
    if (member != QLatin1String("Call") || message.signature() != QLatin1String("sav")) {
        error(QDBusError::UnknownMethod, QStringLiteral("Neznámá metoda %1 (%2)").arg(member, message.signature()));
        return;
    }
    QVariantList callArgs;
    const QVariant list = args.value(1);
    if (list.canConvert<QDBusArgument>())
        callArgs = qdbus_cast<QVariantList>(list.value<QDBusArgument>());
    else
        callArgs = list.toList();
    const TLateBoundResult r = m_server.CallMember(object, args.value(0).toString(), callArgs);
    if (!r.Ok) {
        error(r.ErrorType, r.Error);
        return;
    }
    reply(QVariant::fromValue(QDBusVariant(m_server.ToClient(r.Value))));
}

void TAutomationServer::forget(TBRAO *freed)
{
    m_modelObjects->Forget(freed);
    // Called from the object's destructor: its dynamic type is gone, so the
    // model is found by address.
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if (static_cast<TBRAO *>(it.key()) != freed)
            continue;
        TAutomationModel *o = it.value();
        m_objects.erase(it);
        m_connection.unregisterObject(o->objectName());
        o->Forget();
        o->deleteLater();
        return;
    }
}

QDBusObjectPath TAutomationServer::PathOf(TModel *model)
{
    if (!model)
        return QDBusObjectPath(QStringLiteral("/"));
    TAutomationModel *&o = m_objects[model];
    if (!o) {
        o = new TAutomationModel(*this, model, this);
        o->setObjectName(QStringLiteral("/Models/%1").arg(m_nextId++));
        m_connection.registerObject(o->objectName(), o, QDBusConnection::ExportAllSlots);
    }
    return QDBusObjectPath(o->objectName());
}

TModel *TAutomationServer::modelAt(const QDBusObjectPath &path) const
{
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        if (it.value()->objectName() == path.path())
            return m_host.Models().contains(it.key()) ? it.key() : nullptr;
    return nullptr;
}

QDBusObjectPath TAutomationServer::LoadFromFile(const QString &fileName)
{
    if (!CallerAllowed(*this))
        return QDBusObjectPath(QStringLiteral("/"));
    const QFileInfo info(fileName);
    if (fileName.trimmed().isEmpty() || !info.exists() || !info.isFile()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Soubor %1 neexistuje.").arg(fileName));
        return QDBusObjectPath(QStringLiteral("/"));
    }
    TAutomationPrompt prompt;
    TModel *model = nullptr;
    try {
        model = m_host.LoadModel(info.absoluteFilePath());
    } catch (const EBrindleError &e) {
        prompt.Messages << e.message();
    }
    if (!model) {
        sendErrorReply(QDBusError::Failed, prompt.Text().isEmpty() ? QStringLiteral("Model %1 se nepodařilo načíst").arg(fileName)
                                                                   : prompt.Text());
        return QDBusObjectPath(QStringLiteral("/"));
    }
    return PathOf(model);
}

QDBusObjectPath TAutomationServer::LoadModelFromFile(const QString &fileName) { return LoadFromFile(fileName); }

void TAutomationServer::Show()
{
    if (CallerAllowed(*this))
        m_host.ShowMain();
}

void TAutomationServer::Hide()
{
    if (CallerAllowed(*this))
        m_host.HideMain();
}

void TAutomationServer::Cascade()
{
    if (CallerAllowed(*this))
        m_host.CascadeWindows();
}

void TAutomationServer::Tile()
{
    if (CallerAllowed(*this))
        m_host.TileWindows();
}

void TAutomationServer::Exit()
{
    if (!CallerAllowed(*this))
        return;
    // The close question would wait for a user nobody may be watching for:
    // unsaved models refuse the exit instead, and nothing is closed.
    QStringList unsaved;
    for (TModel *m : m_host.Models())
        if (m->Changed)
            unsaved << (m->FileName.isEmpty() ? m->TitleBlock.ModelName : m->FileName);
    if (!unsaved.isEmpty()) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("Neuložené modely: %1").arg(unsaved.join(QStringLiteral(", "))));
        return;
    }
    m_host.ExitProgram();
}

int TAutomationServer::ModelCount() { return CallerAllowed(*this) ? int(m_host.Models().size()) : 0; }

QDBusObjectPath TAutomationServer::Model(int index)
{
    if (!CallerAllowed(*this))
        return QDBusObjectPath(QStringLiteral("/"));
    const QList<TModel *> models = m_host.Models();
    if (index == -1)
        return QDBusObjectPath(QStringLiteral("/"));
    if (index < 0 || index >= models.size()) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(models.size() - 1));
        return QDBusObjectPath(QStringLiteral("/"));
    }
    return PathOf(models[index]);
}

void TAutomationServer::ModelClose(const QDBusObjectPath &path)
{
    if (!CallerAllowed(*this))
        return;
    if (TModel *model = modelAt(path))
        m_host.CloseModel(model);
}
