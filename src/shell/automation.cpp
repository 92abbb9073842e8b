/*
 * Answers D-Bus calls by running members of the server, of an open model or of a model object. The
 * gate passes each call to serve, which points m_current at a fresh outcome, lets dispatch pick
 * the target by path, and returns the outcome to the gate. Members report errors by marking that
 * outcome, not by throwing, so they must return right after doing so. Paths are handed out on
 * first use and kept in tables from which forget removes an object while it is being destroyed.
 */
#include "shell/automation.h"

#include "shell/automation_calls.h"
#include "shell/automation_gate.h"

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
#include <QFileInfo>

namespace {

// The prompt in force while a client's call runs: nothing waits for a
// user.  Messages are collected for the call's error; a question gets the
// answer that changes nothing.
class TAutomationPrompt : public IUserPrompt
{
public:
    // The prompt in force is remembered before this one replaces it, and the destructor puts it
    // back. Instances may therefore nest, as long as they end in reverse order, which local
    // variables guarantee.
    TAutomationPrompt() : m_previous(&userPrompt()) { setUserPrompt(this); }
    ~TAutomationPrompt() override { setUserPrompt(m_previous); }
    TAutomationPrompt(const TAutomationPrompt &) = delete;
    TAutomationPrompt &operator=(const TAutomationPrompt &) = delete;

    void showMessage(const QString &text, Icon) override { Messages << text; }
    Answer ask(const QString &text, Buttons buttons, Icon) override
    {
        Messages << text;
        // The least committal button on offer: Cancel where there is one, No for a plain yes/no
        // question, and Ok when the box has nothing to refuse.
        return buttons == YesNoCancel || buttons == YesNoCancelAll ? Cancel : buttons == YesNo ? No : Ok;
    }
    // Left empty so that a long operation asking for event processing does not let other work in
    // halfway through a client's call.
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
        // 64-bit integers become an int when they fit and a real otherwise: 5 stays the integer 5,
        // while 3000000000 is above the int maximum and becomes 3000000000.0.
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
    // A date travels as its plain number, the same form the date members of the model use.
    case BRST_DATE: return value.AsReal();
    case BRST_BOOL: return value.AsBool();
    case BRST_STRING: return value.AsString();
    // Types without a D-Bus counterpart here become an empty string, because an invalid QVariant
    // cannot be sent in a reply. Objects do not get this far: ToClient turns them into paths
    // first.
    default: return QString();
    }
}

} // namespace

// ---------------------------------------------------------------- a model

TAutomationModel::TAutomationModel(TCommand2 &server, TModel *model, QObject *parent)
    : QObject(parent), m_server(server), m_model(model)
{
}

void TAutomationModel::fail(QDBusError::ErrorType type, const QString &text) { m_server.FailCall(type, text); }

// Must be asked before m_model is used. Forget clears the pointer when the model is destroyed, but
// this object lives on until the event loop deletes it, so a slot can still run without a model.
// The error is already recorded when this returns false.
bool TAutomationModel::ready()
{
    if (!m_model) {
        fail(QDBusError::UnknownObject, QStringLiteral("Model už není otevřen"));
        return false;
    }
    return true;
}

// Turns an exception from the face into the call's error and returns a default value. That value
// does not reach the client, since dispatch drops the result of a failed call.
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

// These macros write the slots that merely forward to TModelFace, which is built afresh around the
// model for each call. The value given when ready() fails just satisfies the return type; the
// client receives the error.
#define FACE_COUNT(Name)                                                                                                \
    int TAutomationModel::Name() { return ready() ? TModelFace(*m_model).Name() : 0; }
// Serves lookups by position and by ID alike, since both take one int and give an object or none.
// An exception raised for a bad position is caught by guarded.
#define FACE_OBJECT(Name)                                                                                               \
    QDBusObjectPath TAutomationModel::Name(int i)                                                                       \
    {                                                                                                                   \
        if (!ready())                                                                                                   \
            return QDBusObjectPath(QStringLiteral("/"));                                                                \
        return guarded([&] { return objectPath(TModelFace(*m_model).Name(i)); });                                       \
    }
// Defines a reader and its Set counterpart, so one line below stands for two slots in the header.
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

// The names must match the slots declared in the header: the generated meta-object code refers to
// them, so a missing line shows up as a link error.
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
    // Refused before the face is touched, so a blank name or a directory leaves the model as it
    // was. Trimming serves the test alone; the name is passed on unchanged.
    if (fileName.trimmed().isEmpty() || QFileInfo(fileName).isDir()) {
        fail(QDBusError::InvalidArgs, QStringLiteral("Neplatný název souboru: \"%1\"").arg(fileName));
        return;
    }
    // A read-only question is answered "no" here: the save fails with the
    // question as its reason instead of waiting for somebody to answer.
    TAutomationPrompt prompt;
    // Success returns at once and drops collected messages. A false result and an exception both
    // fall through to the same failure below, which prefers the collected texts and uses the
    // general sentence if there are none.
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
    // Closing may destroy the model and so clear m_model through forget. The path is worked out
    // beforehand, and nothing here uses the model afterwards.
    m_server.ModelClose(m_server.PathOf(m_model));
}

QDBusVariant TAutomationModel::Call(const QString &member, const QVariantList &arguments)
{
    if (!ready())
        return {};
    const TLateBoundResult r = m_server.CallMember(m_model, member, arguments);
    if (!r.Ok) {
        fail(r.ErrorType, r.Error);
        return {};
    }
    return QDBusVariant(m_server.ToClient(r.Value));
}

// Walks the chain from the model, each result being the target of the next step.
// "Entities(2).Name" has two steps: the first calls Entities with 2 on the model, the second calls
// Name on the entity it gave and supplies the answer.
QDBusVariant TAutomationModel::Evaluate(const QString &path)
{
    if (!ready())
        return {};
    QList<TEvaluateStep> steps;
    QString error;
    if (!ParseEvaluatePath(path, steps, error)) {
        fail(QDBusError::InvalidArgs, error);
        return {};
    }
    TBRAO *object = m_model;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const TLateBoundResult r = m_server.CallMember(object, steps[i].Member, steps[i].Arguments);
        if (!r.Ok) {
            fail(r.ErrorType, r.Error);
            return {};
        }
        // Tested before the object check, so the last step may give a plain value, or an object,
        // which then goes out as its path.
        if (i + 1 == steps.size())
            return QDBusVariant(m_server.ToClient(r.Value));
        // A step in the middle has to give an object to go on with; a plain value or a null object
        // ends the chain with an error naming that member.
        if (r.Value.Type() != BRST_DISP || !r.Value.AsObject()) {
            fail(QDBusError::InvalidArgs, QStringLiteral("%1 není objekt").arg(steps[i].Member));
            return {};
        }
        object = r.Value.AsObject();
    }
    return {};
}

// ---------------------------------------------------------------- the server

namespace {

const QString kObjectInterface = QStringLiteral("net.brindle2.Object");

// Reads the name from the class's Q_CLASSINFO entry, so the introspection text and the check in
// dispatch cannot drift apart.
QString InterfaceOf(const QMetaObject &meta)
{
    return QString::fromLatin1(meta.classInfo(meta.indexOfClassInfo("D-Bus Interface")).value());
}

// Written by hand because model objects are served by callObject and not through slots. It has to
// agree with what callObject accepts: "s" and "av" here are the "sav" signature tested there.
QString ObjectIntrospection()
{
    return QStringLiteral("  <interface name=\"net.brindle2.Object\">\n"
                          "    <method name=\"Call\"><arg name=\"member\" type=\"s\" direction=\"in\"/>"
                          "<arg name=\"arguments\" type=\"av\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>\n"
                          "    <method name=\"InterfaceName\"><arg type=\"s\" direction=\"out\"/></method>\n"
                          "    <method name=\"Members\"><arg type=\"s\" direction=\"out\"/></method>\n"
                          "  </interface>\n");
}

} // namespace

TCommand2::TCommand2(IAutomationHost &host, const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_connection(connection)
    , m_live(std::make_shared<TLivePaths>())
    , m_commandMethods(std::make_unique<QList<TBusMethod>>(BusMethodsOf(staticMetaObject)))
    , m_modelMethods(std::make_unique<QList<TBusMethod>>(BusMethodsOf(TAutomationModel::staticMetaObject)))
{
    // The listener hears of objects that have no path here too; forget finds nothing in its tables
    // for those and does nothing.
    m_listener = TBraoLifetime::AddListener([this](TBRAO *freed) { forget(freed); });
    TGateInterfaces interfaces;
    interfaces.Command = IntrospectionOf(InterfaceOf(staticMetaObject), *m_commandMethods);
    interfaces.Model = IntrospectionOf(InterfaceOf(TAutomationModel::staticMetaObject), *m_modelMethods);
    interfaces.Object = ObjectIntrospection();
    // Created last, since it takes the finished introspection texts. It shares the set of live
    // paths, which this class updates as paths are given out and withdrawn.
    m_gate = new TAutomationGate(
        m_connection, this, [this](quint64 id, const TBusCall &call) { serve(id, call); }, interfaces, m_live);
}

// The listener captures this and has to go before the tables do. The gate is a child object,
// deleted only by the QObject base destructor after this class's members are gone, so it is closed
// here while they still exist.
TCommand2::~TCommand2()
{
    TBraoLifetime::RemoveListener(m_listener);
    m_gate->Close();
}

// The paths are opened before the service name is taken, so a client that sees the name appear
// finds them already there. With takeServiceName false the server can be reached only through the
// connection's own unique name.
bool TCommand2::Register(QString *error, bool takeServiceName)
{
    const auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_connection.isConnected())
        return failed(m_connection.lastError().message());
    if (!m_gate->Register(error))
        return false;
    // The end of the bus comes as a signal of the connection itself.
    m_connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                         QStringLiteral("Disconnected"), this, SLOT(busDisconnected()));
    if (takeServiceName && !m_connection.registerService(QString::fromLatin1(kAutomationService)))
        return failed(m_connection.lastError().message());
    return true;
}

void TCommand2::SetServedUser(uint uid) { m_gate->SetServedUser(uid); }

void TCommand2::busDisconnected() { emit BusLost(); }

// Marks the outcome of the call being served and returns normally. A second failure in the same
// call replaces the first, and outside a call there is nobody to tell, so nothing happens.
void TCommand2::FailCall(QDBusError::ErrorType type, const QString &text)
{
    if (!m_current)
        return;
    m_current->Ok = false;
    m_current->Failure = {type, text};
}

// Holds one action per call, a later one replacing an earlier one. With no call being served there
// is no reply to wait for, so the action runs at once.
void TCommand2::AfterReply(std::function<void()> action)
{
    if (m_current)
        m_current->AfterReply = std::move(action);
    else if (action)
        action();
}

void TCommand2::serve(quint64 id, const TBusCall &call)
{
    TCallOutcome outcome;
    // Calls can nest if a member lets events run. Each level keeps its own outcome on the stack
    // and restores the outer one, so an inner failure is not charged to the outer call.
    TCallOutcome *const outer = m_current;
    m_current = &outcome;
    try {
        dispatch(call, outcome);
    } catch (const EBrindleError &e) {
        // A member that raises fails its call; the program goes on.
        outcome.Ok = false;
        outcome.Failure = {QDBusError::Failed, e.message()};
    }
    // Restored before the outcome is moved away, so that nothing set off by Finish writes into it
    // through m_current.
    m_current = outer;
    m_gate->Finish(id, std::move(outcome));
}

// Tries the server's own path, then the model paths, then the object paths. A call may leave out
// its interface, as D-Bus allows; one that is named has to match the target. The last branch also
// covers an object that went away between the call's arrival and its turn here.
void TCommand2::dispatch(const TBusCall &call, TCallOutcome &outcome)
{
    const auto unknownInterface = [&] {
        outcome.Ok = false;
        outcome.Failure = {QDBusError::UnknownInterface, QStringLiteral("Neznámé rozhraní %1").arg(call.Interface)};
    };
    QObject *target = nullptr;
    const QList<TBusMethod> *methods = nullptr;
    if (call.Path == QLatin1String(kAutomationPath)) {
        if (!call.Interface.isEmpty() && call.Interface != InterfaceOf(staticMetaObject))
            return unknownInterface();
        target = this;
        methods = m_commandMethods.get();
    } else if (TAutomationModel *model = m_modelPaths.value(call.Path)) {
        if (!call.Interface.isEmpty() && call.Interface != InterfaceOf(TAutomationModel::staticMetaObject))
            return unknownInterface();
        target = model;
        methods = m_modelMethods.get();
    } else if (TBRAO *object = objectAt(call.Path)) {
        if (!call.Interface.isEmpty() && call.Interface != kObjectInterface)
            return unknownInterface();
        return callObject(object, call, outcome);
    } else {
        outcome.Ok = false;
        outcome.Failure = {QDBusError::UnknownObject, QStringLiteral("Objekt %1 už neexistuje").arg(call.Path)};
        return;
    }
    // On failure the lookup fills in the reason itself, so just the flag is left to set.
    const TBusMethod *method = FindBusMethod(*methods, call.Member, call.Signature, outcome.Failure);
    if (!method) {
        outcome.Ok = false;
        return;
    }
    const QVariant value = InvokeBusMethod(target, *method, call.Arguments);
    // The member may have failed through FailCall, which writes to this same outcome. Model(9)
    // with two models open returns "/", but the client gets the range error and not that path.
    if (outcome.Ok)
        outcome.Value = value;
}

void TCommand2::callObject(TBRAO *object, const TBusCall &call, TCallOutcome &outcome)
{
    const auto fail = [&](QDBusError::ErrorType type, const QString &text) {
        outcome.Ok = false;
        outcome.Failure = {type, text};
    };
    if (call.Member == QLatin1String("InterfaceName") && call.Arguments.isEmpty()) {
        outcome.Value = object->GetInterfaceName();
        return;
    }
    if (call.Member == QLatin1String("Members") && call.Arguments.isEmpty()) {
        outcome.Value = object->MembersText();
        return;
    }
    // "sav" is a string followed by an array of variants: the member's name and its arguments.
    if (call.Member != QLatin1String("Call") || call.Signature != QLatin1String("sav"))
        return fail(QDBusError::UnknownMethod, QStringLiteral("Neznámá metoda %1 (%2)").arg(call.Member, call.Signature));
    const TLateBoundResult r = CallMember(object, call.Arguments.value(0).toString(), call.Arguments.value(1).toList());
    if (!r.Ok)
        return fail(r.ErrorType, r.Error);
    // Wrapped once more because the method is declared to return a variant; the plain value would
    // go out under its own type.
    outcome.Value = QVariant::fromValue(QDBusVariant(ToClient(r.Value)));
}

QDBusObjectPath TCommand2::PathOfObject(TBRAO *object)
{
    if (!object)
        return QDBusObjectPath(QStringLiteral("/"));
    // Open models are looked for first, so a model reached through a late-bound call gets its
    // /Models path and not a second one under /Objects.
    for (TModel *m : m_host.Models())
        if (static_cast<TBRAO *>(m) == object)
            return PathOf(m);
    // Looking up an unknown object inserts 0, which means "no path yet" because numbering starts
    // at 1. Asking again gives the same path. Numbers are not reused, so an old path cannot come
    // to mean a newer object.
    quint64 &id = m_objectIds[object];
    if (id == 0) {
        id = m_nextObjectId++;
        m_objects.insert(id, object);
        m_live->Add(QStringLiteral("%1/%2").arg(QString::fromLatin1(kObjectsPath)).arg(id));
    }
    return QDBusObjectPath(QStringLiteral("%1/%2").arg(QString::fromLatin1(kObjectsPath)).arg(id));
}

TBRAO *TCommand2::objectAt(const QString &path) const
{
    // The slash belongs to the prefix, so a path that merely begins with the same letters is not
    // taken for an object. "/Objects/12" leaves "12", which is looked up as number 12; text that
    // is no number gives null.
    const QString prefix = QString::fromLatin1(kObjectsPath) + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return nullptr;
    bool ok = false;
    const quint64 id = QStringView(path).mid(prefix.size()).toULongLong(&ok);
    return ok ? m_objects.value(id) : nullptr;
}

QVariant TCommand2::ToClient(const TVariant &value)
{
    if (value.Type() == BRST_DISP)
        return QVariant::fromValue(PathOfObject(value.AsObject()));
    return fromVariant(value);
}

// Finds the member's number by name, converts the arguments, then invokes it. Ok stays false until
// the very end, so each early return is a failure, of type Failed unless another is set.
TLateBoundResult TCommand2::CallMember(TBRAO *object, const QString &member, const QVariantList &arguments)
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
        // Elements of an "av" array arrive wrapped in a QDBusVariant and have to be unwrapped
        // before their real type can be seen.
        const QVariant v = a.canConvert<QDBusVariant>() ? a.value<QDBusVariant>().variant() : a;
        if (v.userType() == qMetaTypeId<QDBusObjectPath>()) {
            // An object the client was given, passed back by its path.
            const QString path = v.value<QDBusObjectPath>().path();
            TBRAO *o = objectAt(path);
            if (!o)
                o = modelAt(QDBusObjectPath(path));
            // "/" stands for no object and is passed on as a null one. Any other path that leads
            // to neither an object nor an open model fails the call before anything is invoked.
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
        // Both flags are given because a client does not say whether it means a method or a
        // property: Entities with an argument and Name without one take the same route.
        const HRESULT hr = object->Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &r.Value);
        if (hr != S_OK) {
            r.ErrorType = QDBusError::NotSupported;
            r.Error = QStringLiteral("Člen %1 nelze zavolat").arg(member);
            return r;
        }
    } catch (const BRAO_Exception &e) {
        // The source, if there is one, is put in front of the message as "source: message".
        r.Error = e.Source.isEmpty() ? e.message() : QStringLiteral("%1: %2").arg(e.Source, e.message());
        return r;
    } catch (const EBrindleError &e) {
        r.Error = e.message();
        return r;
    }
    r.Ok = true;
    return r;
}

// Runs while the object is being destroyed, so the pointer serves purely as a key and must not be
// used to call anything.
void TCommand2::forget(TBRAO *freed)
{
    if (const auto it = m_objectIds.constFind(freed); it != m_objectIds.cend()) {
        m_live->Remove(QStringLiteral("%1/%2").arg(QString::fromLatin1(kObjectsPath)).arg(*it));
        m_objects.remove(*it);
        // Erased last: the lines above still read the number through this iterator.
        m_objectIds.erase(it);
    }
    // Called from the object's destructor: its dynamic type is gone, so the
    // model is found by address.
    for (auto it = m_models.begin(); it != m_models.end(); ++it) {
        if (static_cast<TBRAO *>(it.key()) != freed)
            continue;
        TAutomationModel *o = it.value();
        m_models.erase(it);
        // The object name is the path, so it is also the key to remove here.
        m_modelPaths.remove(o->objectName());
        m_live->Remove(o->objectName());
        o->Forget();
        // Not deleted directly, because the model may be closing from within this object's own
        // ModelClose slot, which still has to return. Until then ready() reports the missing
        // model.
        o->deleteLater();
        return;
    }
}

QDBusObjectPath TCommand2::PathOf(TModel *model)
{
    if (!model)
        return QDBusObjectPath(QStringLiteral("/"));
    // A reference into the table, so the new object assigned below is stored under its model
    // straight away. The object's name doubles as its bus path and as its key in m_modelPaths. A
    // model closed and opened again gets a new number: /Models/1 may come back as /Models/2.
    TAutomationModel *&o = m_models[model];
    if (!o) {
        o = new TAutomationModel(*this, model, this);
        o->setObjectName(QStringLiteral("%1/%2").arg(QString::fromLatin1(kModelsPath)).arg(m_nextModelId++));
        m_modelPaths.insert(o->objectName(), o);
        m_live->Add(o->objectName());
    }
    return QDBusObjectPath(o->objectName());
}

TModel *TCommand2::modelAt(const QDBusObjectPath &path) const
{
    const TAutomationModel *o = m_modelPaths.value(path.path());
    // The host's list has the last word: a model that still has a path but is no longer among the
    // open ones counts as absent.
    return o && m_host.Models().contains(o->Model()) ? o->Model() : nullptr;
}

QDBusObjectPath TCommand2::LoadFromFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (fileName.trimmed().isEmpty() || !info.exists() || !info.isFile()) {
        FailCall(QDBusError::InvalidArgs, QStringLiteral("Soubor %1 neexistuje.").arg(fileName));
        return QDBusObjectPath(QStringLiteral("/"));
    }
    // Has to be in place before the load, since the host reports the reason for a failure to the
    // user prompt. The collected text then becomes the call's error.
    TAutomationPrompt prompt;
    TModel *model = nullptr;
    try {
        // A relative name is resolved against this program's working directory, not the client's.
        model = m_host.LoadModel(info.absoluteFilePath());
    } catch (const EBrindleError &e) {
        prompt.Messages << e.message();
    }
    if (!model) {
        FailCall(QDBusError::Failed, prompt.Text().isEmpty() ? QStringLiteral("Model %1 se nepodařilo načíst").arg(fileName)
                                                             : prompt.Text());
        return QDBusObjectPath(QStringLiteral("/"));
    }
    return PathOf(model);
}

QDBusObjectPath TCommand2::LoadModelFromFile(const QString &fileName) { return LoadFromFile(fileName); }

void TCommand2::Show() { m_host.ShowMain(); }

void TCommand2::Hide() { m_host.HideMain(); }

void TCommand2::Cascade() { m_host.CascadeWindows(); }

void TCommand2::Tile() { m_host.TileWindows(); }

void TCommand2::Exit()
{
    // The close question would wait for a user nobody may be watching for:
    // unsaved models refuse the exit instead, and nothing is closed.
    QStringList unsaved;
    for (TModel *m : m_host.Models())
        if (m->Changed)
            unsaved << (m->FileName.isEmpty() ? m->TitleBlock.ModelName : m->FileName);
    if (!unsaved.isEmpty()) {
        FailCall(QDBusError::Failed, QStringLiteral("Neuložené modely: %1").arg(unsaved.join(QStringLiteral(", "))));
        return;
    }
    // The client hears that the call succeeded before the program ends.
    AfterReply([this] { m_host.ExitProgram(); });
}

int TCommand2::ModelCount() { return int(m_host.Models().size()); }

QDBusObjectPath TCommand2::Model(int index)
{
    const QList<TModel *> models = m_host.Models();
    // -1 means "no model" and is answered without an error, unlike other positions outside the
    // list. With two models open, 0 and 1 give paths and 2 fails with the range 0..1.
    if (index == -1)
        return QDBusObjectPath(QStringLiteral("/"));
    if (index < 0 || index >= models.size()) {
        FailCall(QDBusError::InvalidArgs, QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(models.size() - 1));
        return QDBusObjectPath(QStringLiteral("/"));
    }
    return PathOf(models[index]);
}

// Closing twice is harmless to the client: a path under /Models/ that leads to no open model
// succeeds without doing anything, even if it was not given out before.
void TCommand2::ModelClose(const QDBusObjectPath &path)
{
    if (TModel *model = modelAt(path)) {
        m_host.CloseModel(model);
        return;
    }
    // A model closed before is closed; anything else is no model at all.
    if (!path.path().startsWith(QString::fromLatin1(kModelsPath) + QLatin1Char('/')))
        FailCall(QDBusError::InvalidArgs, QStringLiteral("Cesta %1 neoznačuje model").arg(path.path()));
}
