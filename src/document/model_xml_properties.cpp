// The model's own settings in its XML file: the PROPERTIES element, written
// and read by the header table (model_header.cpp).

#include "document/model.h"
#include "model/XmlParser.h"

void TModel::WriteXmlProperties(QStringList &lines)
{
    UserVars.SaveToLines();
    lines << QStringLiteral("<PROPERTIES>");
    for (const TFieldDesc *field : HeaderLayout().XmlFields())
        if (field->IsWritten(*this))
            lines << FieldXmlLine(*field, *this);
    lines << QStringLiteral("</PROPERTIES>");
}

void TModel::ReadXmlProperties(const TXmlElement &properties)
{
    const TClassLayout &header = HeaderLayout();
    for (const auto &child : properties.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        // A key of a later program is passed over.
        if (const TFieldDesc *field = header.FieldByXml(child->Name))
            ReadFieldXml(*field, *this, *child);
    }
}
