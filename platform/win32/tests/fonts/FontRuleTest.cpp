/*
 * Checks that, once w32::LoadFontRule has run, fontconfig resolves the dialog font's full-width
 * name and its ASCII name, in either case, to IPAGothic. MatchedFamily runs fontconfig's usual
 * sequence (config substitution, default substitution, best match) and returns the matched family,
 * or "" when there is none.
 */
#include "win32/FontRule.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string MatchedFamily(const char* family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Substitution runs before FcFontMatch so that the rules loaded by LoadFontRule can rewrite
    // the requested family.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* name = nullptr;
    std::string matched = match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch
                              ? reinterpret_cast<const char*>(name)
                              : "";
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return matched;
}

} // namespace

TEST(FontRule, BothNamesOfTheDialogFontResolveToIpaGothic)
{
    // Font names are UTF-8 for fontconfig.
    const std::string fullWidth = reinterpret_cast<const char*>(u8"ＭＳ ゴシック");
    // IPAGothic must exist on its own first, so a failure here points to the missing package
    // rather than to the rule.
    ASSERT_NE(MatchedFamily("IPAGothic"), "") << "fonts-ipafont-gothic is missing (tools/setup installs it)";
    ASSERT_TRUE(w32::LoadFontRule());
    EXPECT_EQ(MatchedFamily(fullWidth.c_str()), "IPAGothic");
    EXPECT_EQ(MatchedFamily("MS Gothic"), "IPAGothic");
    EXPECT_EQ(MatchedFamily("ms gothic"), "IPAGothic");
}
