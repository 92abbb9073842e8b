'CREATE ' + IFF(UNIQUE, 'UNIQUE ', '') + IFF(DESC, 'DESCENDING ', '') + 'INDEX ' + SQLNAME(INDEXNAME, NameQuote)
+ ' ON ' + SQLNAME(TABLENAME, NameQuote) + ' (' + FORINDEXCOL('', '', SQLNAME(COLNAME, NameQuote), ', ', '') + ');'
