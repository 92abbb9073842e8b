#pragma once
// Which reader and writer a model file takes, by its extension: ".dmx"
// (any letter case) is the XML form, everything else the binary form.

#include <QString>

class TModel;

bool IsXmlModelFile(const QString &fileName);
// Reads the file into the model; a failure has been shown and is raised.
void LoadModelFile(TModel &model, const QString &fileName);
// Writes the model in the form the name asks for; false when the user
// declined, a failure is raised.
bool SaveModelFile(TModel &model, const QString &fileName);
