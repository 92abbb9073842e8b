#pragma once
// The model's service tests: a fixed set of consistency tests and repairs
// run over one model, each writing its lines to a log.  The service window
// (ui/service.h) lists them with check boxes and shows the log.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TModel;
class TTest;

using TServiceLog = std::function<void(TTest &test, const QString &text)>;

class TTest
{
public:
    TTest(TModel &model, TServiceLog log);
    virtual ~TTest() = default;

    virtual void Run() = 0;
    virtual QString GetName() const = 0;
    virtual int GetNumber() const = 0;
    virtual bool DefaultEnabled() const { return true; }

    // Finishes what the constructor cannot: the enabled flag from the
    // test's own default (the manager calls it once made).
    void Init() { m_enabled = DefaultEnabled(); }
    void Log(const QString &text);
    // "Začátek - %s", the work, "Konec - %s".
    void Execute();
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    // "%d - %s" of number and name.
    QString GetCaption() const;

protected:
    TModel &m_model;

private:
    TServiceLog m_log;
    bool m_enabled = true;
};

class TServiceManager
{
public:
    TServiceManager(TModel &model, TServiceLog log);
    ~TServiceManager();

    int Count() const { return int(m_tests.size()); }
    TTest &Test(int index) const { return *m_tests.at(size_t(index)); }
    // Every enabled test in list order.
    void RunEnabled();

private:
    std::vector<std::unique_ptr<TTest>> m_tests;
};
