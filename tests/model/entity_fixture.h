#pragma once
// Helpers of the entity and attribute tests: objects with a value in every
// field, the exact text of a described field, and reading a record or an
// element back.

#include "model/struct_attribute.h"
#include "model/struct_entity.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

class IModelOwner;
class TXmlElement;

// Every stored field set to a value other than the constructor's.
std::unique_ptr<TEntity> FilledEntity(IModelOwner *model);
std::unique_ptr<TAttribute> FilledAttribute(IModelOwner *model);

// The field's value as an exact text (no trimming), for field-by-field
// comparison through the tables.
QString FieldText(const TFieldDesc &field, TBase &object);
// The attribute's further sources as one text.
QString FkSourcesText(const TAttribute &attribute);

// True for a field that either storage form carries.
bool IsStoredField(const TFieldDesc &field);

// The record's bytes read back into target: the kind code must be the
// class's; every tag up to 501 goes to ReadSstField.
void ReadRecord(const QByteArray &bytes, TBase &target);
// The only element of the lines.
std::unique_ptr<TXmlElement> ParseOneElement(const QStringList &lines);
std::unique_ptr<TXmlElement> ParseOneElement(const QString &text);
