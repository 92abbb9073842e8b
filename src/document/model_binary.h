#pragma once
// Opening and saving binary model files outside the model class, and the
// hook through which tests make a save fail at a chosen step.

#include <QString>
#include <functional>
#include <memory>

class IDocumentSettings;
class TListModels;
class TModel;

// A model read from the file, or nullptr when the file cannot be read or is
// damaged (the user has then been told why).
std::unique_ptr<TModel> OpenModelFile(const QString &fileName, TListModels *openModels = nullptr,
                                      IDocumentSettings *settings = nullptr);

// The steps of a save at which a test may inject a failure (the hook
// raises).  Written: the new content is in the temporary file; BackedUp:
// the previous file has been copied beside its backup name.
enum class TModelSaveStep { Written, BackedUp };
void SetModelSaveFaultHook(std::function<void(TModelSaveStep)> hook);
