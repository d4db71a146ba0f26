#pragma once
// The library's own heap and the helpers that build a character aside and commit it only when it is complete.

#include "MrlLib.h"

#include <cstdlib>

namespace mrl {

// count > 0 records from the library heap (freed with std::free, as Mrl_Func_Ram_Release does); null when memory
// runs out.
template <class T> T* NewArray(size_t count) { return static_cast<T*>(std::malloc(count * sizeof(T))); }

// Frees every array of chara that exists (count above zero, pointer not null) and sets meshes and motions to null.
// The header is left as it is. Safe on a half-built character: the helpers that build one never leave an array
// whose records' pointers are unset.
void ReleaseArrays(MrlChara& chara);

// Frees what *target held and hands it built's arrays; built is left without arrays. Cannot fail.
void Commit(MrlChara& target, MrlChara& built);

// A default character that frees its arrays when it goes, unless they were committed.
struct LocalChara {
    LocalChara() { Mrl_Func_ObjectInit(&chara); }
    ~LocalChara() { ReleaseArrays(chara); }
    LocalChara(const LocalChara&) = delete;
    LocalChara& operator=(const LocalChara&) = delete;
    MrlChara chara;
};

}  // namespace mrl
