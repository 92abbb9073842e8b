FORCOL('', '', MACRO(Column), ',' + CR, '')
+ IFF(LPKGENER, FORPKCOL(',' + CR + 'PRIMARY KEY (', ', ', SQLNAME(COLNAME, '`'), '', ')'), '')
+ IFF(LALTERKEYSGENER, FORALTERKEY(',' + CR, ',' + CR, MACRO(AlterKey), '', ''), '')
