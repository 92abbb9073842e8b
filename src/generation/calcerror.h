#pragma once
// The exception of the template language: the calculator's own errors, the
// errors of its built-in functions and, later, those of the generator.

#include "model/errors.h"

class ECalcError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};
