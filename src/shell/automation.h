#pragma once
// The automation server: other programs open, inspect, save and close
// models and drive the main window over the D-Bus session bus.
//
//   service   net.brindle2.Brindle
//   /Command2 interface net.brindle2.Command2: LoadFromFile, LoadModelFromFile,
//             Show, Hide, Cascade, Tile, Exit, ModelCount, Model, ModelClose
//   /Models/N interface net.brindle2.Model, one object per open model: the
//             model's own members (EntityCount, ModelName, SaveToFile, ...),
//             Call (a late-bound call of any registered member by name with
//             arguments as variants) and Evaluate ("Entities(2).Name").
//
// A method that gives a model answers its object path, "/" for none.
// Nothing here ever waits for the user: what would be a message box becomes
// the D-Bus error of the call, a question gets the answer that changes
// nothing.  Only callers running as the same user as the program are
// served.  Calls arrive on the GUI thread, between other work.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QVariantList>

class TBRAO;
class TModel;

inline constexpr char kAutomationService[] = "net.brindle2.Brindle";
inline constexpr char kAutomationPath[] = "/Command2";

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

class TAutomationServer;

// One open model on the bus.
class TAutomationModel : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.brindle2.Model")
public:
    TAutomationModel(TAutomationServer &server, TModel *model, QObject *parent);
    TModel *Model() const { return m_model; }
    void Forget() { m_model = nullptr; }

public slots:
    int AttribCount();
    int EntityCount();
    int RelCount();
    bool Changed();
    QString ModelFileName();
    QString ModelName();
    // Title-block and script texts change what the model saves: they mark it.
    void SetModelName(const QString &value);
    QString ScriptBefore();
    void SetScriptBefore(const QString &text);
    void SaveToFile(const QString &fileName);
    void Save();
    void ModelClose();
    QString Members();
    // A registered member of the model by name.
    QDBusVariant Call(const QString &member, const QVariantList &arguments);
    // A chain of members from the model: "Entities(0).Name", "CountEntities".
    QDBusVariant Evaluate(const QString &path);

public:
    // The last failure's text (the error a D-Bus caller received).
    QString LastError;

private:
    void fail(QDBusError::ErrorType type, const QString &text);
    bool ready();
    QDBusVariant invoke(TBRAO *object, const QString &member, const QVariantList &arguments, TBRAO **objectResult);
    TAutomationServer &m_server;
    TModel *m_model;
    bool m_failed = false;
};

class TAutomationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.brindle2.Command2")
public:
    TAutomationServer(IAutomationHost &host, const QDBusConnection &connection, QObject *parent = nullptr);
    ~TAutomationServer() override;

    // Exports /Command2 and takes the service name; false with the reason
    // when the bus refused either.
    bool Register(QString *error = nullptr, bool takeServiceName = true);

    // The object path of a model ("/" for none), exporting it on first use.
    QDBusObjectPath PathOf(TModel *model);
    // Whether the call being served comes from a process of our own user;
    // otherwise the call gets an access-denied error.
    bool CallerAllowed(const QDBusContext &context);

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

private:
    void forget(TBRAO *freed);
    TModel *modelAt(const QDBusObjectPath &path) const;
    IAutomationHost &m_host;
    QDBusConnection m_connection;
    QHash<TModel *, TAutomationModel *> m_objects;
    quint64 m_nextId = 1;
    int m_listener = -1;
};
