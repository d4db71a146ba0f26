/*
 * Implements the test document helpers and the motion-file writer. Take copies a built map into
 * the document and marks it loaded, At reaches objects by row and then column, and GiveCharacters
 * swaps the document's character instances for ones read from files that WriteMotions can produce.
 */
#include "TslDx8MapFixture.h"

namespace maptest {

void Document::Take(const fixture::OwnedMap& map)
{
    // The ASSERT returns from this void function on a failed copy, so loaded is then left as it
    // was.
    ASSERT_TRUE(Tsl_Func_Copy(&doc_, map.get()));
    // The tick checks this flag, and a document with loaded 0 only flips the flash phase.
    doc_.loaded = 1;
}

TslBlockObject& Document::At(int col, int row, int k)
{
    // The grid is indexed row first, so callers pass (col, row) and get grid[row][col].
    return doc_.grid[row][col].objects[k];
}

void Document::GiveCharacters(const std::vector<std::string>& paths)
{
    // Whatever instances the document held are released first, so the new array replaces them.
    r_.TslDx8_Map_ReleaseCharas(&doc_);
    // The () value-initialises every instance before TslDx8_Chara_Init runs on it, and
    // charaSlotCount matches the array's length.
    doc_.charaInstances = new TslDx8CharaInstance[paths.size()]();
    doc_.charaSlotCount = static_cast<int32_t>(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        r_.TslDx8_Chara_Init(&doc_.charaInstances[i]);
        // The empty user code is used. A failing file stops the loop, and later instances stay
        // initialised but unread.
        ASSERT_EQ(Mrl_Func_Load(&doc_.charaInstances[i], paths[i].c_str(), ""), 0) << paths[i];
    }
}

std::string WriteMotions(const fixture::TempFolder& folder, const std::string& name,
                         const std::vector<std::pair<std::string, int>>& motions)
{
    fixture::CharaDesc chara;
    for (const auto& [motionName, frames] : motions) {
        fixture::CharaMotionDesc motion = fixture::CharaMotion(motionName);
        // Each frame gets a name f0, f1, … and no parts, so the character has motion lengths but
        // nothing to draw.
        for (int f = 0; f < frames; ++f) motion.frames.push_back(fixture::CharaFrame("f" + std::to_string(f)));
        chara.motions.push_back(motion);
    }
    return fixture::WriteChara(folder, name + ".mrl", chara);
}

}  // namespace maptest
