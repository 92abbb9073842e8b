#include "scripting/ObjectLifetime.h"

#include <map>

namespace {

// Handles grow; a map keeps the calling order stable and lets a listener
// remove itself (or another) while a notification runs.
std::map<int, TBraoLifetime::Listener> &listeners()
{
    static std::map<int, TBraoLifetime::Listener> all;
    return all;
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
