#pragma once
// What a new printed object holds before anything is copied into it: copies
// and unpacked trees leave out the plain properties that equal it.

#include "host/core/PlainValue.h"
#include <vector>

class TfrxComponent;

// By published-property index, the values of a new instance of Object's
// class for the plain properties (numbers, enumerations, sets, texts,
// binaries) that are written with one setter call, values of no type for
// the others; nullptr for objects that are not printed views (data sets,
// pages, the report: copied whole, and some register themselves when made).
// Made once per class from an instance without owner.
const std::vector<TPlainValue>* NewObjectValues(const TfrxComponent& object);

// True when Value equals Default, a value of its type; -0.0 is not 0.0
// (files write them differently) and NaN equals nothing.
bool SameAsNewObject(const TPlainValue& value, const TPlainValue& defaultValue);
