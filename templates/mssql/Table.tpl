CREATE TABLE %SQLNAME(TABLENAME, NameQuote)% (
  @MACRO(TableBody)
)
go
@FORCOL('', '', MACRO(Bindings), '', '')
