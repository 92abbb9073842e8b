#pragma once
// A list reading a binary record makes the record's object first and reads
// its fields into it after; the record carries the object's GUID, so a
// random one made with the object would be thrown away at once.  The list
// asks for the object to be made without one and gives it one at the
// record's end only when the record had none.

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

} // namespace RecordGuid
