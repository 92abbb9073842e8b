SQLNAME(COLNAME, '`') + IFF(EMPTY(PrefixLength), '', '(' + INTTOSTR(STRTOINT(PrefixLength)) + ')')
