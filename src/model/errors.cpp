/*
 * Prefixes a template error with its group's caption; a group outside the table takes the last
 * caption.
 */
#include "errors.h"

#include "konstanty.h"

ECalcError ECalcError::CreateGroupFmt(int group, const QString &text)
{
    const QStringList &captions = TemplateGroupCaptions();
    const QString &caption = group >= 0 && group < captions.size() ? captions.at(group) : captions.last();
    return ECalcError(caption + u'.' + text);
}
