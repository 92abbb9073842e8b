#include "modelfiles.h"

#include "document/model.h"
#include "document/model_xml.h"

bool IsXmlModelFile(const QString &fileName)
{
    return IsXmlModelFileName(fileName);
}

void LoadModelFile(TModel &model, const QString &fileName)
{
    // The model's reader takes the form the extension names.
    model.LoadFromFile(fileName);
}

bool SaveModelFile(TModel &model, const QString &fileName)
{
    return model.SaveModelToFile(fileName);
}
