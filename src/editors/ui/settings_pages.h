#pragma once
// Pages that other parts of the program add to the settings dialog
// ("Nastavení"). The dialog lives in the shell, above every other folder;
// a page about, say, the database definitions lives with the code that
// knows them. So the page's folder registers a factory here when the
// program starts, and the dialog asks every factory for its page.

#include <functional>
#include <memory>
#include <vector>

#include <QString>

class QWidget;

class ISettingsPage
{
public:
    virtual ~ISettingsPage() = default;
    // The tab caption.
    virtual QString Caption() const = 0;
    // The page's widget, made on first call with the given parent and
    // owned by that parent from then on.
    virtual QWidget *Widget(QWidget *parent) = 0;
    // Fills the controls from the current settings and definitions; the
    // dialog calls it once, after the widget is made.
    virtual void Load() = 0;
    // OK: stores what the user changed. The dialog applies every page
    // before it switches the user definitions file, so a page still sees
    // the definitions it was loaded from. False stops the OK with `error`
    // shown to the user; nothing the page holds is claimed saved then.
    virtual bool Apply(QString *error) = 0;
    // Cancel: forgets what the user changed.
    virtual void Cancel() {}
};

using TSettingsPageFactory = std::function<std::unique_ptr<ISettingsPage>()>;

// The registered factories, in the order of registration (the dialog's
// tab order after its own pages).
std::vector<TSettingsPageFactory> &settingsPageFactories();
