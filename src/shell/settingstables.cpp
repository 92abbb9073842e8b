/*
 * Maps stored codes to list positions and back by the order of two arrays: parent code 3 is at
 * position 2, and position 2 gives 3 again.
 */
#include "shell/settingstables.h"

namespace {

constexpr int kParentCodes[] = {0, 2, 3, 1, 4};
constexpr int kChildCodes[] = {0, 2};

template <size_t N> int positionOf(const int (&codes)[N], int code)
{
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == code)
            return int(i);
    return 0;
}

template <size_t N> int codeAt(const int (&codes)[N], int position)
{
    // A position outside the list, such as -1, gives code 0.
    return position >= 0 && size_t(position) < N ? codes[position] : 0;
}

} // namespace

int ParentIntegrityPosition(int code) { return positionOf(kParentCodes, code); }
int ParentIntegrityCode(int position) { return codeAt(kParentCodes, position); }
int ChildIntegrityPosition(int code) { return positionOf(kChildCodes, code); }
int ChildIntegrityCode(int position) { return codeAt(kChildCodes, position); }

TAskSaveTypeState AskSaveTypeState(int saveType, bool asked)
{
    // Save type 0 overrides the `asked` value: the box is checked and disabled.
    if (saveType == 0)
        return {true, false};
    return {asked, true};
}
