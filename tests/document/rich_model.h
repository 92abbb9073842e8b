#pragma once
// A model holding every kind of object, each field given a value unlike
// its default (walked from the field tables, so a field added to a class
// takes part without a change here), and a comparison of two models that
// walks the same tables and names the field that differs.

#include "docmodel_fixture.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The texts the filler writes: accents, markup, "]]>" and, with wide, also
// characters windows-1250 cannot hold (which the binary file refuses).
struct TRichTexts
{
    bool Wide = false;
    QString Sample() const;
};

// Every stored field of the object's own classes (not the identity fields
// of the base) gets a value told apart by the seed; the name and the GUID
// are set through their setters.
void FillFields(TBase &object, int seed, const TRichTexts &texts);

// Two entities with attributes, a foreign key, a relation of each kind and a
// self relation with bend points, an index and an alternate key with their
// items, triggers, procedures and views of an entity and of none, a
// dictionary type, a submodel placing every kind of placed object, title
// items, notes, text objects, users, roles, memberships and permissions,
// templates, named checks and defaults, user editors, to-do items, and two
// levels of data-flow diagram.  Objects are created in the order a file
// read back lists them.  Model-wide settings are away from their defaults.
std::unique_ptr<TModel> RichModel(TDocFixture &f, const TRichTexts &texts = {});

// Every list of the model with its name.
std::vector<std::pair<const char *, TListCleared *>> ModelLists(TModel &m);

// The same objects (matched by ID, list by list) with equal fields, and the
// same model-wide settings and title block.
void ExpectSameModel(TModel &expected, TModel &actual);
