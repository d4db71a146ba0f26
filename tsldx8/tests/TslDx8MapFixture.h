#pragma once
// Map documents for the field renderer's tests: a document that deletes itself through its renderer, built from a
// fixture map, with characters read straight into its instances when a test needs motions but no meshes.

#include "TslDx8Map.h"

#include "CharaFile.h"
#include "MapFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace maptest {

// A document initialised for renderer r and deleted through it when it goes: declare it after r (and after
// whatever r's device needs).
class Document {
public:
    explicit Document(TslDx8Map& r) : r_(r) { r_.TslDx8_Map_Init(&doc_); }
    ~Document() { r_.TslDx8_Map_Delete(&doc_); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    TslDx8MapRecord* get() { return &doc_; }
    TslDx8MapRecord* operator->() { return &doc_; }
    TslMapHeader& header() { return doc_.header; }
    // Takes a copy of map (header, tables, grid; no assets) and marks the document loaded.
    void Take(const fixture::OwnedMap& map);
    // Object k of cell (col, row).
    TslBlockObject& At(int col, int row, int k = 0);
    // One character instance per character file (its motions, no meshes), read with the empty user code.
    void GiveCharacters(const std::vector<std::string>& paths);

private:
    TslDx8Map& r_;
    TslDx8MapRecord doc_{};
};

// A character file "<name>.mrl" in folder with one motion per (name, frame count), no meshes.
std::string WriteMotions(const fixture::TempFolder& folder, const std::string& name,
                         const std::vector<std::pair<std::string, int>>& motions);

}  // namespace maptest
