#pragma once
// The automation server: other programs open, inspect, save and close
// models and drive the main window over the D-Bus session bus.
//
//   service   net.brindle2.Brindle
//   /Command2 interface net.brindle2.Command2: LoadFromFile, LoadModelFromFile,
//             Show, Hide, Cascade, Tile, Exit, ModelCount, Model, ModelClose
//   /Models/N interface net.brindle2.Model, one object per open model: the
//             members of the model's automation face (EntityCount,
//             Entities(i), FindEntOid(id), ModelName, SaveToFile, ...),
//             Call (a late-bound call of any member by name with
//             arguments as variants) and Evaluate ("Entities(2).Name").
//   /Objects/N interface net.brindle2.Object, one path per model object a
//             client was given (an entity, an attribute, ...): Call,
//             InterfaceName and Members.  The path answers "unknown object"
//             once the object is gone (deleted, or its model closed).
//
// A method that gives a model or a model object answers its object path,
// "/" for none; a late-bound call that gives one answers the path inside
// its variant.
// Nothing here ever waits for the user: what would be a message box becomes
// the D-Bus error of the call, a question gets the answer that changes
// nothing.  Only callers running as the same user as the program are
// served, and no argument may hold more than a member needs
// (kMaxCallTextUnits): the gate (automation_gate.h) checks both on the
// connection's thread before a call reaches the server.  Calls are served
// on the GUI thread, between other work.

#include "model/variant.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>

class TAutomationGate;
class TBRAO;
class TLivePaths;
class TModel;
struct TBusCall;
struct TBusMethod;
struct TCallOutcome;

inline constexpr char kAutomationService[] = "net.brindle2.Brindle";
inline constexpr char kAutomationPath[] = "/Command2";
inline constexpr char kModelsPath[] = "/Models";
inline constexpr char kObjectsPath[] = "/Objects";

// What the server needs of the program's windows.
class IAutomationHost
{
public:
    virtual ~IAutomationHost() = default;
    // Opens the model file in a new model window; null when it could not
    // be read (the reason went to the user prompt).
    virtual TModel *LoadModel(const QString &fileName) = 0;
    // The open models in window order.
    virtual QList<TModel *> Models() const = 0;
    // Closes the model's window without asking; the model goes with it.
    virtual void CloseModel(TModel *model) = 0;
    virtual void ShowMain() = 0;
    virtual void HideMain() = 0;
    virtual void TileWindows() = 0;
    virtual void CascadeWindows() = 0;
    // Closes the main window (every model saved: the server checked).
    virtual void ExitProgram() = 0;
};

class TCommand2;

// One open model on the bus: its public slots are the members of
// net.brindle2.Model.
class TAutomationModel : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.brindle2.Model")
public:
    TAutomationModel(TCommand2 &server, TModel *model, QObject *parent);
    TModel *Model() const { return m_model; }
    void Forget() { m_model = nullptr; }

public slots:
    // The automation face, in its order.  Objects by position answer "/"
    // for -1 and fail with the range message for any other position
    // outside the list; objects by ID answer "/" when no object has it.
    int AttribCount();
    QDBusObjectPath Attrib(int i);
    void ModelClose();
    int EntityCount();
    QDBusObjectPath Entities(int i);
    int RelCount();
    QDBusObjectPath Rel(int i);
    int DictCount();
    QDBusObjectPath DictIt(int i);
    int TypeCount();
    QDBusObjectPath TypeIt(int i);
    int IndexCount();
    QDBusObjectPath Index(int i);
    int IndexItemsCount();
    QDBusObjectPath IndexItem(int i);
    int TriggersCount();
    QDBusObjectPath Trigger(int i);
    QString ModelFileName();
    // Where the model would be saved: nothing is written or marked.
    void SetModelFileName(const QString &name);
    void SaveToFile(const QString &fileName);
    void Save();
    bool Changed();
    QDBusObjectPath FindEntOid(int id);
    QDBusObjectPath FindAttrOid(int id);
    QDBusObjectPath FindRelOid(int id);
    QDBusObjectPath FindDictItOid(int id);
    QDBusObjectPath FindTypeItOID(int id);
    QDBusObjectPath FindIndexOid(int id);
    QDBusObjectPath FindIndexItOid(int id);
    int AlterKeysCount();
    QDBusObjectPath AlterKey(int i);
    int AlterKeyItemsCount(int unused);
    QDBusObjectPath AlterKeyItem(int i);
    // Title-block and script texts change what the model saves: they mark it.
    QString ScriptBefore();
    void SetScriptBefore(const QString &text);
    QString ScriptAfter();
    void SetScriptAfter(const QString &text);
    void RedrawDesign();
    QString DatType(int attributeId);
    QString ModelName();
    void SetModelName(const QString &value);
    QString ProjectName();
    void SetProjectName(const QString &value);
    QString Version();
    void SetVersion(const QString &value);
    QString Author();
    void SetAuthor(const QString &value);
    QString Company();
    void SetCompany(const QString &value);
    double ModelCreated();
    void SetModelCreated(double value);
    double ModelModified();
    void SetModelModified(double value);

    QString Members();
    // A member of the model by name.
    QDBusVariant Call(const QString &member, const QVariantList &arguments);
    // A chain of members from the model: "Entities(0).Name", "CountEntities".
    QDBusVariant Evaluate(const QString &path);

private:
    void fail(QDBusError::ErrorType type, const QString &text);
    bool ready();
    // A member of the face that may raise: the failure is the call's error.
    template <class Get>
    auto guarded(Get get) -> decltype(get());
    QDBusObjectPath objectPath(TBRAO *object);
    TCommand2 &m_server;
    TModel *m_model;
};

// The outcome of one late-bound call.
struct TLateBoundResult
{
    bool Ok = false;
    QDBusError::ErrorType ErrorType = QDBusError::Failed;
    QString Error;
    TVariant Value;
};

// The server: its public slots are the members of net.brindle2.Command2.
class TCommand2 : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.brindle2.Command2")
public:
    TCommand2(IAutomationHost &host, const QDBusConnection &connection, QObject *parent = nullptr);
    ~TCommand2() override;

    // Opens the paths and takes the service name; false with the reason
    // when the bus refused either.
    bool Register(QString *error = nullptr, bool takeServiceName = true);
    // The user whose calls are served: the program's own unless a test
    // says otherwise.
    void SetServedUser(uint uid);

    // The object path of a model ("/" for none), giving it one on first use.
    QDBusObjectPath PathOf(TModel *model);
    // The path of a model or model object ("/" for none).
    QDBusObjectPath PathOfObject(TBRAO *object);

    // A member of the object by name, arguments converted from D-Bus
    // values; what would wait for a user fails the call instead.
    TLateBoundResult CallMember(TBRAO *object, const QString &member, const QVariantList &arguments);
    // The value as a client receives it: an object as its path.
    QVariant ToClient(const TVariant &value);

    // For the members: the call being served fails with this error.
    void FailCall(QDBusError::ErrorType type, const QString &text);
    // For the members: runs once the answer to the call has gone out.
    void AfterReply(std::function<void()> action);

signals:
    // The connection to the bus ended: no client can reach the program
    // any more.
    void BusLost();

public slots:
    QDBusObjectPath LoadFromFile(const QString &fileName);
    QDBusObjectPath LoadModelFromFile(const QString &fileName);
    void Show();
    void Hide();
    void Cascade();
    void Tile();
    void Exit();
    int ModelCount();
    QDBusObjectPath Model(int index);
    void ModelClose(const QDBusObjectPath &model);

private slots:
    void busDisconnected();

private:
    void serve(quint64 id, const TBusCall &call);
    void dispatch(const TBusCall &call, TCallOutcome &outcome);
    void callObject(TBRAO *object, const TBusCall &call, TCallOutcome &outcome);
    void forget(TBRAO *freed);
    TModel *modelAt(const QDBusObjectPath &path) const;
    TBRAO *objectAt(const QString &path) const;
    IAutomationHost &m_host;
    QDBusConnection m_connection;
    std::shared_ptr<TLivePaths> m_live;
    TAutomationGate *m_gate = nullptr;
    std::unique_ptr<QList<TBusMethod>> m_commandMethods, m_modelMethods;
    // The call being served, while a member runs.
    TCallOutcome *m_current = nullptr;
    QHash<TModel *, TAutomationModel *> m_models;
    QHash<QString, TAutomationModel *> m_modelPaths;
    QHash<TBRAO *, quint64> m_objectIds;
    QHash<quint64, TBRAO *> m_objects;
    quint64 m_nextModelId = 1;
    quint64 m_nextObjectId = 1;
    int m_listener = -1;
};
