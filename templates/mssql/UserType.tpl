'EXEC sp_addtype ' + SQLNAME(DICTNAME, NameQuote) + ', ' + C6 + SQLSTR(TYPSQL) + C6 + ', ' + C6 + IFF(lnulltype, 'NULL', 'NOT NULL') + C6 + CR + 'go'
+ IFF(EMPTY(utypedefobject), '', CR + 'EXEC sp_bindefault ' + C6 + SQLSTR(utypedefobject) + C6 + ', ' + C6 + SQLSTR(DICTNAME) + C6 + CR + 'go')
+ IFF(EMPTY(utyperuleobject), '', CR + 'EXEC sp_bindrule ' + C6 + SQLSTR(utyperuleobject) + C6 + ', ' + C6 + SQLSTR(DICTNAME) + C6 + CR + 'go')
