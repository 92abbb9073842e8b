#include "modelfiles.h"

#include "document/model.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QFileInfo>

namespace {

// The XML form of the model file is read and written by the document's XML
// model file support, which this program does not have yet; until then
// such a file is refused with a message instead of being misread as the
// binary form.
[[noreturn]] void refuseXml(const QString &fileName)
{
    throw EFileError(QStringLiteral("Soubor %1: formát XML modelu není v této verzi podporován.").arg(fileName));
}

} // namespace

bool IsXmlModelFile(const QString &fileName)
{
    return QFileInfo(fileName.trimmed()).suffix().compare(QLatin1String("dmx"), Qt::CaseInsensitive) == 0;
}

void LoadModelFile(TModel &model, const QString &fileName)
{
    if (IsXmlModelFile(fileName)) {
        try {
            refuseXml(fileName);
        } catch (const EBrindleError &e) {
            ShowErrorMessage(e.message());
            throw;
        }
    }
    model.LoadFromFile(fileName);
}

bool SaveModelFile(TModel &model, const QString &fileName)
{
    if (IsXmlModelFile(fileName))
        refuseXml(fileName);
    return model.SaveModelToFile(fileName);
}
