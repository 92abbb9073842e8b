#pragma once
// Readable GoogleTest failure output for Qt value types: one set of PrintTo
// overloads for every test program, so that two files of one program never
// define the same printer twice.
#include "qt_gtest_print.h"
