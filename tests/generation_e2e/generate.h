#pragma once
// Generation as the generation dialog runs it, through the program's own
// generation run: every switch the definition can serve turned on (the
// drops too, unless asked otherwise), every entity selected in model order,
// "template(createdatabase)" evaluated.  The text comes back with plain
// line feeds.

#include <QString>
#include <QStringList>

class TModel;
class TRelace;

struct TGenerateOptions
{
    bool Drops = true;
    // The switch of the referential-integrity triggers.
    bool RiTriggers = true;
    QString Template = QStringLiteral("createdatabase");
    // The tables to generate; empty: every entity of the model.
    QStringList Tables{};
    // Generation switches turned off after the defaults (e.g. "LINDEXGENER").
    QStringList SwitchesOff{};
    // Receives the texts the templates show as messages (SHOWMESSAGE).
    QStringList *Messages = nullptr;
};

QString GenerateScript(TModel &model, const TGenerateOptions &options = {});

// Whether GenerateScript, with its RI-trigger switch on, has the relation's
// referential integrity carried out by triggers: the server has triggers and some action the relation
// asks for is by trigger, by the relation's own choice or because the
// server cannot declare it.  Such a relation declares no foreign key; its
// triggers carry out all of its actions.
bool RelationByTrigger(const TModel &model, const TRelace &relation);
