#pragma once
// The model fixture of the editor tests with a fixed clock (so that a
// model saves to the same bytes twice) and two attributes on the entity.

#include "editors_fixture.h"

#include "model/modelclock.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TEditorsUiFixture : public TEditorsFixture
{
public:
    TFixedModelClock Clock{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
    TAttribute *Id = nullptr, *Label = nullptr;

    TEditorsUiFixture()
    {
        Id = build::Attribute(*Model, *Customer, QStringLiteral("ID"), true);
        Id->Ord = 0;
        Label = build::Attribute(*Model, *Customer, QStringLiteral("LABEL"));
        Label->DATATYPEID = TDocFixture::TypeVarchar;
        Label->LENGTH = 30;
        Label->Ord = 1;
        Model->SetModified(false);
    }

    QByteArray Bytes() { return SaveBinary(*Model); }
};
