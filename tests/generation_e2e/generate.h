#pragma once
// Generation as the generation dialog runs it, without the dialog: one
// generator over the model, every switch the definition can serve turned on
// (the drops too, unless asked otherwise), every entity selected in model
// order, "template(createdatabase)" evaluated.  The text comes back with
// plain line feeds.

#include <QString>
#include <QStringList>

class TModel;

struct TGenerateOptions
{
    bool Drops = true;
    QString Template = QStringLiteral("createdatabase");
    // The tables to generate; empty: every entity of the model.
    QStringList Tables{};
    // Generation switches turned off after the defaults (e.g. "LINDEXGENER").
    QStringList SwitchesOff{};
};

QString GenerateScript(TModel &model, const TGenerateOptions &options = {});
