FORCOL('', '', MACRO(Column), ',' + CR, '')
+ IFF(LPKGENER, FORPKCOL(',' + CR + IFF(LPKASCONSTRAINT AND NOT EMPTY(CONSTRAINTPKNAME), 'CONSTRAINT ' + SQLNAME(CONSTRAINTPKNAME, NameQuote) + ' ', '') + 'PRIMARY KEY (', ', ', SQLNAME(COLNAME, NameQuote), '', ')'), '')
+ IFF(LALTERKEYSGENER, FORALTERKEY(',' + CR, ',' + CR, MACRO(AlterKey), '', ''), '')
+ IFF(LREFINTEGGENER, FORPARENT('', '', ',' + CR + MACRO(ForeignKey), '', ''), '')
