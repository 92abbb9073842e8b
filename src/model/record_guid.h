#pragma once
// A list reading a binary record makes the record's object first and reads
// its fields into it after; the record carries the object's GUID, so a
// random one made with the object would be thrown away at once.  The list
// asks for the object to be made without one and gives it one at the
// record's end only when the record had none.

class QUuid;

namespace RecordGuid {

// While one lives, the next model object made on this thread takes no GUID
// (the null GUID) instead of a random one; only that one object.
class TSkipNext
{
public:
    TSkipNext();
    ~TSkipNext();
    TSkipNext(const TSkipNext &) = delete;
    TSkipNext &operator=(const TSkipNext &) = delete;
};

// True, once, when a TSkipNext asked for the object being made to take no
// GUID.  Asked by the model object's constructor.
bool TakeSkip();

// A reader of a form without record tags (XML) fills an object made
// without a GUID field by field and learns only at its end whether the
// GUID came.  While one lives, the readers that set a GUID (FieldSet) tell
// it when they set the one it waits for; Pending() is then false.  They
// nest: one made inside another waits for its own object and gives the
// outer one back its state when it ends.
class TAwaitGuid
{
public:
    explicit TAwaitGuid(const QUuid &guid);
    ~TAwaitGuid();
    TAwaitGuid(const TAwaitGuid &) = delete;
    TAwaitGuid &operator=(const TAwaitGuid &) = delete;

    bool Pending() const;

private:
    const void *m_guid;
    const void *m_outer;
};

// Called by whatever sets the GUID at guid while reading.
void FieldSet(const void *guid);

} // namespace RecordGuid
