SQLNAME(COLNAME, '`') + IFF(EMPTY(PrefixLength), '', '(' + TRIM(PrefixLength) + ')')
