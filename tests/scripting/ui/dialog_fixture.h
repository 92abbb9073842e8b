#pragma once
// The script dialogs over fixture templates: a model made active through a
// design host of the test, prompts answered from a script (with pending
// events processed where a script writes, as the real prompt does).

#include "../template_fixture.h"

#include "diagram/ui/designhost.h"
#include "editors/editor_env.h"
#include "scripting/ui/ExecScript.h"
#include "scripting/ui/TemplateVariableEditor.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

// Pending events run at every script write, so a click queued for the
// middle of a run reaches the dialog while its script works.
class EventPrompt : public ScriptedPrompt
{
public:
    void processEvents() override
    {
        ScriptedPrompt::processEvents();
        QCoreApplication::processEvents();
    }
};

// The dialogs keep their placements (and the reports their last template)
// in a settings file of the test's own.
class PlacementSettings : public IEditorEnvironment
{
public:
    PlacementSettings() { setEditorEnvironment(this); }
    ~PlacementSettings() override { setEditorEnvironment(nullptr); }
    PlacementSettings(const PlacementSettings &) = delete;
    PlacementSettings &operator=(const PlacementSettings &) = delete;
    std::unique_ptr<QSettings> OpenSettings() const override
    {
        return std::make_unique<QSettings>(dir.filePath(QStringLiteral("brindle2.ini")), QSettings::IniFormat);
    }
    QTemporaryDir dir;
};

class DialogFixture : public TemplateFixture
{
public:
    DialogFixture() : model(NewModel())
    {
        setUserPrompt(&events);
        design.SetActiveModel(model.get());
        setDesignHost(&design);
    }
    ~DialogFixture()
    {
        setDesignHost(nullptr);
        setUserPrompt(&prompt);
    }

    TTemplate *MainScript(TTemplateList &list, const QString &name, qint32 category, const QString &text,
                          const QString &code = QStringLiteral("---"), quint8 level = tlSystem)
    {
        TTemplate *t = Script(list, name, level, text, code);
        t->MainScript = true;
        t->Category = category;
        t->Caption = name;
        return t;
    }

    static QStringList logLines(const Tf_ExecScript &dialog)
    {
        QString text = dialog.MeLog->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    PlacementSettings placements;
    EventPrompt events;
    IDesignHost design;
    std::unique_ptr<TModel> model;
};
