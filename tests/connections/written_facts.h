#pragma once
// What a schema written by hand holds beyond the facts of the end-to-end
// catalog readers (catalog.h), as plain facts, one a line, for comparing
// two databases with each other:
//
// PostgreSQL (schema public):
//   extension X
//   enum T: a,b,c        range T: <subtype> diff <function> multi <name>
//   composite T: <column type, ...>
//   domain D not null
//   indexdef T.I: <the index as the server describes it>
//   constraint T.N: <the constraint as the server describes it>
//   function F(<arguments>) <kind> returns <result> <language> <volatility>: <body>
//   aggregate A(<arguments>) <state function> <state type> <initial value> <final function>
//   trigger T.N: <the trigger as the server describes it>
//   generated T.C
//   storage T: <options>
//   inherits T P
// Firebird:
//   domain D: <type/length/precision/scale> default <text> check <text> null <flag>
//   check T.N: <the check as the server keeps it>
//   indexdef T.I: UNIQUE|DESCENDING <columns> COMPUTED <text>
//   trigger T.N <type> <position> <inactive>: <source>
//   procedure P: <source>     parameter P.N <in/out> <number> <type>
//   exception E: <message>
// Texts are given with their runs of blanks and line ends as one blank; a
// check begins with its keyword in capitals; names the server made up
// ("INTEG_12") read "INTEG_n".

#include "catalog.h"

TCatalogFacts ReadWrittenFacts(const TScratchDatabase &db);
