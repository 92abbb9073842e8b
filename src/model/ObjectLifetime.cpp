#include "model/ObjectLifetime.h"

#include <map>

namespace {

// Handles grow; a map keeps the calling order stable and lets a listener
// remove itself (or another) while a notification runs.  Never destroyed:
// objects that live until the program ends still announce their end, and
// listeners still leave, while other static objects are being destroyed.
std::map<int, TBraoLifetime::Listener> &listeners()
{
    static auto *all = new std::map<int, TBraoLifetime::Listener>;
    return *all;
}
int nextHandle = 1;

} // namespace

void TBraoLifetime::ObjectFreed(TBRAO *object)
{
    auto &all = listeners();
    for (auto it = all.begin(); it != all.end();) {
        const int handle = it->first;
        const Listener listener = it->second;  // a copy: the entry may go away
        listener(object);
        it = all.upper_bound(handle);
    }
}

int TBraoLifetime::AddListener(Listener listener)
{
    const int handle = nextHandle++;
    listeners().emplace(handle, std::move(listener));
    return handle;
}

void TBraoLifetime::RemoveListener(int handle)
{
    listeners().erase(handle);
}
